#pragma once
// Outside policies in bulk: emberkin-sim plays matches whose side A, side B or both are chosen
// by a function of a Python file, in the simulator's process (Python embedded), each match a
// MatchEnv (side B the bot) or a DuelEnv (side B from Python; side A then the autopilot or Python).
#include <string>

#include <nlohmann/json.hpp>

#include "apps/common/simulation.hpp"

namespace emberkin {

/// Plays o.matches matches from o.seed with the decks of o.setup. `fileA`/`fileB` are Python
/// files defining choose(observation, actions, side) -> action ("" = the side is not Python's:
/// the autopilot on A when B is Python's, the bot on B). Returns the summary line; throws
/// std::runtime_error with Python's message when a file cannot be loaded or a policy fails.
nlohmann::json runPythonPolicies(const SimOptions& o, const std::string& fileA,
                                 const std::string& fileB);

}  // namespace emberkin
