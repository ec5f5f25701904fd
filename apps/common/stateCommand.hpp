#pragma once
// The automation interface's "state" command: a compact summary of the match as this client
// sees it, for bots, tools and tests.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ek {
class Client;
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

class Automation;

/// The viewer that sees every card face up, the hidden ones included (snapshots, tests).
inline constexpr std::string_view kEverything = "all";

/// The match summary of the scene; {"inMatch": false} while no clock runs. Never throws for
/// a missing part of the board: that part reads as null. `viewer` "" gives the board as this
/// client shows it; "A" or "B" as that player may know it: its own hand face up, the other
/// hand as backs, both draw piles as their size (`deckCount`), and `viewer` named; kEverything
/// shows both hands face up.
nlohmann::json matchState(ek::Scene& scene, std::string_view viewer = {});

/// The side an automation command's optional "side" names ("" when none). Throws
/// std::runtime_error for anything but "A" or "B".
std::string viewerOf(const nlohmann::json& args);

/// The cards a dump for `viewer` ("A" or "B") shows as backs: those in the other side's hand
/// and on both draw piles. Holds the holders found now; valid while the scene stands.
std::function<bool(const ek::GameObject&)> hiddenFrom(ek::Scene& scene, std::string_view viewer);

/// Adds {"cmd":"state"} to `automation`, answering {"state": matchState(...)}; "side" gives
/// that player's view. Replaces "dump" with one that takes "side" too and then shows the cards
/// that player cannot see as backs.
void addStateCommand(Automation& automation, ek::Client& client);

}  // namespace emberkin
