#pragma once
// A watcher of a match: tools outside the game (the simulator's balance report) learn from the
// rules themselves which cards are played and what damage they do, so that no tally repeats a
// rule. With nothing attached, a report is a pointer test (a hit reads the target's numbers
// once more for it).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ek {
class ClientContext;
class GameObject;
}  // namespace ek

namespace emberkin {

struct Catalogue;

class MatchObserver {
 public:
  virtual ~MatchObserver() = default;
  /// A card of `side` ("A" or "B") left its hand into play: a card placed on the battlefield
  /// or a spell cast on a target.
  virtual void cardPlayed(std::string_view side, const std::string& cardName) = 0;
  /// A card of `side` took `points` of shield and health from an opponent's card, or from the
  /// opponent's god when `toGod` (what was there to take, so a killing blow counts only the
  /// health it removed).
  virtual void damageDone(std::string_view side, const std::string& cardName, int32_t points,
                          bool toGod) = 0;
};

/// What a tool sets on a client before its match: the watcher (none by default) and the deck
/// the bot deals instead of the one it draws from the catalogue ("" draws as always).
struct MatchTooling {
  MatchObserver* observer = nullptr;
  std::string botDeck;
  /// The cards the client's matches deal from; none reads the catalogue file as in play.
  std::shared_ptr<const Catalogue> catalogue;
};

namespace watch {

/// The client's watcher, or nullptr.
MatchObserver* observer(ek::ClientContext& ctx);
/// The side a card plays for, read from its tag as the mana rule reads it.
std::string_view sideOf(const ek::GameObject& card);
/// Reports that `card` was played; nothing without a watcher.
void played(ek::ClientContext& ctx, ek::GameObject& card);
/// Reports that `source` took `points` (clamped at 0) from an opponent's card or, when `toGod`,
/// its god; nothing without a watcher.
void damaged(ek::ClientContext& ctx, ek::GameObject& source, int32_t points, bool toGod);
/// The points an attack of `damage` takes from a target of `health` behind a shield of
/// `shield` (0 when none is shown): never more than was there, never less than 0.
int32_t pointsTaken(int32_t damage, int32_t health, int32_t shield);

}  // namespace watch
}  // namespace emberkin
