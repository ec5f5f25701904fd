#pragma once
// The automation interface's "state" command: a compact summary of the match as this client
// sees it, for bots, tools and tests.
#include <nlohmann/json_fwd.hpp>

namespace ek {
class Client;
class Scene;
}  // namespace ek

namespace emberkin {

class Automation;

/// The match summary of the scene; {"inMatch": false} while no clock runs. Never throws for
/// a missing part of the board: that part reads as null.
nlohmann::json matchState(ek::Scene& scene);

/// Adds {"cmd":"state"} to `automation`, answering {"state": matchState(...)}.
void addStateCommand(Automation& automation, ek::Client& client);

}  // namespace emberkin
