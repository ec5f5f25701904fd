#pragma once
// A bot match as an environment for search and learning programs, in the process: side A is
// played from outside one numbered action at a time, side B by the game's bot. Each action is a
// legal move of the list `moves` gives, made by the same finger the simulator's players use, and
// the match then runs at the simulator's speed (idle frames skipped) until side A has its next
// choice or the match ends. A match can be copied (replayed from its seed on a client of its
// own), so that a search can try actions on the copy.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/common/legalMoves.hpp"

namespace ek {
class Client;
class Scene;
}

namespace emberkin {

class ReplayRecorder;

class MatchEnv {
 public:
  /// Drags from 6 hand slots and 8 battlefield slots onto 30 places (8 own and 8 enemy
  /// battlefield slots, the own and the enemy god, 6 own and 6 enemy hand slots), then the
  /// end-turn tap: action = source * kTargets + target, or kEndTurn.
  static constexpr int kHandSlots = 6, kFieldSlots = 8;
  static constexpr int kSources = kHandSlots + kFieldSlots;
  static constexpr int kTargets = 2 * kFieldSlots + 2 + 2 * kHandSlots;
  static constexpr int kEndTurn = kSources * kTargets;
  static constexpr int kActions = kEndTurn + 1;
  /// The length of observationVector().
  static constexpr int kObservationLength = 4 + 2 * (6 + kHandSlots * 7 + kFieldSlots * 5);
  /// Virtual seconds after which a match counts as drawn (the simulator's limit).
  static constexpr double kLimitSeconds = 2 * 3600;

  MatchEnv();
  ~MatchEnv();
  MatchEnv(MatchEnv&&) noexcept;
  MatchEnv& operator=(MatchEnv&&) noexcept;

  /// Starts a new bot match of this seed and runs it to side A's first choice. `deckA` and
  /// `deckB` are deck strings (twelve card lines); "" gives the random deck of a new player and
  /// the bot's deck drawn from the catalogue, as the simulator does.
  void reset(uint64_t seed, const std::string& deckA = {}, const std::string& deckB = {});

  /// The actions side A may take now, ascending; empty once the match is over.
  std::vector<int> legalActions() const;
  /// kActions flags, true for each legal action.
  std::vector<bool> actionMask() const;
  /// The move behind a legal action, as the `moves` command lists it; nullopt for another.
  std::optional<LegalMove> move(int action) const;
  /// Takes a legal action and runs the match to side A's next choice or the end. Throws
  /// std::invalid_argument for an action that is not legal now (nothing is changed then).
  void step(int action);
  /// A copy of the match as it stands, independent of this one.
  MatchEnv clone() const;

  bool done() const { return done_; }
  /// "A", "B", or "" while the match runs or when it ran out of time.
  const std::string& winner() const { return winner_; }
  /// +1 when `side` ("A" or "B") won, -1 when it lost, 0 otherwise.
  double reward(const std::string& side) const;
  /// The board as `side` may know it (the `state` command's view of that player).
  nlohmann::json observation(const std::string& side) const;
  /// The same as kObservationLength numbers: round, timer, whether it is `side`'s turn, ended;
  /// then for `side` and then the other: god, mana, taunts, block-draws, hand count, deck count,
  /// 6 hand slots of (present, face up, mana, health, damage, shield, spell) and 8 battlefield
  /// slots of (present, health, damage, shield, may act). Unknown numbers are 0.
  std::vector<float> observationVector(const std::string& side) const;
  /// Actions taken since reset.
  int steps() const { return steps_; }
  /// The match as a snapshot (see snapshot.hpp).
  nlohmann::json snapshot() const;
  ek::Client& client() const { return *client_; }

 private:
  void runToChoice();
  void refreshMoves();
  std::unique_ptr<ek::Client> client_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::vector<LegalMove> moves_;
  std::vector<int> actions_;  // the action of each of moves_, -1 for one without a number
  bool done_ = true;
  std::string winner_;
  int steps_ = 0;
};

/// Whether the match on this client is still dealing its decks, gods and opening hands (no
/// choice is offered before it is done), or has no match manager.
bool matchSettingUp(ek::Scene& scene);

/// The action number of the local player's legal move in `scene` (either side's client), -1
/// when it has none.
int actionOf(ek::Scene& scene, const LegalMove& m);

}  // namespace emberkin
