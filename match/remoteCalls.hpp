#pragma once
// Every remote call of the game in one table: its name, the types of its positional arguments,
// the view it travels through (the match manager's "NetworkManager" or the turn clock's "Clock")
// and whether the room keeps it for a client that joins later. The calls are the whole protocol
// between the two clients of a human match, and the other client is outside input: one check
// holds each received call against this table before any handler reads it, and the handlers
// read their arguments through CallArgs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/room.hpp"

namespace ek {
class Scene;
}

namespace emberkin::calls {

// --- the names, matched exactly
// Set-up of a human match.
inline constexpr std::string_view startGame = "StartGameRpc";
inline constexpr std::string_view writeInfo = "writeInfo";
inline constexpr std::string_view writeDeckA = "writeDeckA";
inline constexpr std::string_view writeDeckB = "writeDeckB";
inline constexpr std::string_view spawnTheGod = "spawnTheGod";
inline constexpr std::string_view playGodPlacementAnim = "playGodPlacementAnim";
inline constexpr std::string_view godStats = "godStats";
inline constexpr std::string_view spawnTheCard = "spawnTheCard";
// The turn clock.
inline constexpr std::string_view changeTurn = "changeTurnRPC";
inline constexpr std::string_view wakeupAllCards = "wakeupAllCards";
inline constexpr std::string_view checkSync = "checkSync";
inline constexpr std::string_view syncCheckA = "syncCheckA";
inline constexpr std::string_view syncCheckB = "syncCheckB";
// Moves, each ending with the sender's master flag.
inline constexpr std::string_view playCardPlacementAnimation = "playCardPlacementAnimation";
inline constexpr std::string_view doBasicDmgMove = "doBasicDmgMove";
inline constexpr std::string_view doBasicGodAttack = "doBasicGodAttack";
inline constexpr std::string_view doJokerMove = "doJokerMove";
inline constexpr std::string_view doKillOneCard = "doKillOneCard";
inline constexpr std::string_view doRemoveOneHandCard = "doRemoveOneHandCard";
inline constexpr std::string_view doSpellDmgMove = "doSpellDmgMove";
inline constexpr std::string_view doSpellGodAttack = "doSpellGodAttack";
inline constexpr std::string_view doSheepMove = "doSheepMove";
inline constexpr std::string_view doBasicHealMove = "doBasicHealMove";
inline constexpr std::string_view doAddHpMove = "doAddHpMove";
inline constexpr std::string_view doAddDmgMove = "doAddDmgMove";
inline constexpr std::string_view doAddShieldMove = "doAddShieldMove";

enum class Arg { Integer, Flag, Text };
enum class View { NetworkManager, Clock };
enum class Mode { All, Buffered };  // Buffered: the room also keeps it for a later joiner

/// One row of the table.
struct Call {
  static constexpr size_t kMaxArgs = 6;
  std::string_view name;
  std::array<Arg, kMaxArgs> argTypes{};
  size_t argCount = 0;
  View view = View::NetworkManager;
  Mode mode = Mode::Buffered;

  constexpr Call(std::string_view n, std::initializer_list<Arg> a, View v, Mode m)
      : name(n), argCount(a.size()), view(v), mode(m) {
    size_t i = 0;
    for (Arg t : a) argTypes[i++] = t;
  }
  std::span<const Arg> args() const { return {argTypes.data(), argCount}; }
  bool buffered() const { return mode == Mode::Buffered; }
};

/// Every remote call of the game, in the order of the match.
std::span<const Call> all();
/// The row of the call named `name`, or nullptr when the game has no such call.
const Call* find(std::string_view name);
/// "integer", "flag" or "text".
std::string_view argName(Arg a);

/// Why `call` does not fit the table (an unknown name, the wrong number of arguments, an
/// argument of the wrong type), or nothing when it fits.
std::optional<std::string> problem(const ek::RemoteCall& call);

/// Makes `scene` hold every remote call against the table before any handler sees it: a call
/// that does not fit is refused with a warning naming the problem; a call of the game that no
/// handler takes yet (the moves of a human match, in a bot match) is logged once per name for
/// the life of the client, not once per move.
void guard(ek::Scene& scene);

/// A handler's typed view of a call that passed the check. Reading an argument of another type
/// or past the end still throws (the handler's guard logs it) instead of reading nonsense.
class CallArgs {
 public:
  explicit CallArgs(const ek::RemoteCall& call) : call_(call) {}
  int32_t integer(size_t i) const;
  bool flag(size_t i) const;
  const std::string& text(size_t i) const;
  size_t size() const { return call_.args.size(); }

 private:
  template <class T>
  const T& at(size_t i, Arg expected) const;
  const ek::RemoteCall& call_;
};

}  // namespace emberkin::calls
