/*
 * Plays a series of seeded matches whose moves come from Python functions and sums them up in one
 * JSON line. runPythonPolicies starts the interpreter, loads the policies, then gives each seed a
 * fresh environment and steps it with what pick gets from the policy until it is done. readEnd
 * reduces the finished match to a Result. Matches that end in error are counted apart and stay out
 * of the wins and means.
 */
#include "apps/python/pythonPolicy.hpp"

#include <pybind11/embed.h>
#include <pybind11/stl.h>

#include <chrono>
#include <stdexcept>

#include "apps/common/duelEnv.hpp"
#include "apps/common/matchEnv.hpp"
#include "engine/client.hpp"
#include "match/countDown.hpp"
#include "match/ruleTerms.hpp"

namespace py = pybind11;

namespace emberkin {

namespace {

// A policy file's choose(), loaded as a module of its own.
py::object loadPolicy(const std::string& file) {
  // The module is not entered in sys.modules, so two policies loaded under this one name keep
  // separate globals.
  py::module_ util = py::module_::import("importlib.util");
  py::object located = util.attr("spec_from_file_location")("emberkin_policy", file);
  // The spec is None when the file's suffix has no loader, as with "policy.txt". A missing .py
  // file gets past this and fails in exec_module.
  if (located.is_none()) throw std::runtime_error(file + " is not a Python file");
  py::object module = util.attr("module_from_spec")(located);
  located.attr("loader").attr("exec_module")(module);
  if (!py::hasattr(module, "choose"))
    throw std::runtime_error(file + " defines no choose(observation, actions, side)");
  return module.attr("choose");
}

struct Result {
  std::string winner;
  bool error = false;
  int steps = 0, round = 0;
  double seconds = 0;
};

template <class Env>
int pick(const py::object& choose, const py::object& loads, const Env& env, const std::string& side,
         const std::vector<int>& actions) {
  py::object obs = loads(env.observation(side).dump());
  return choose(obs, actions, side).template cast<int>();
}

// A match without a winner is an error even when the log is clean. Without a turn clock in the
// scene, seconds stays 0.
Result readEnd(ek::Client& client, const std::string& winner, int steps) {
  Result r;
  r.winner = winner;
  r.steps = steps;
  if (countDown* clock = terms::turnClock(client.scene())) r.seconds = clock->matchTime();
  r.round = terms::clockStatics(client.ctx()).roundNum;
  r.error = winner.empty() || client.ctx().log.errorCount() > 0;
  return r;
}

}  // namespace

nlohmann::json runPythonPolicies(const SimOptions& o, const std::string& fileA,
                                 const std::string& fileB) {
  // Declared before every py::object here so that it is destroyed last: they release their
  // references while the interpreter still runs.
  py::scoped_interpreter python;
  const auto t0 = std::chrono::steady_clock::now();
  py::object loads = py::module_::import("json").attr("loads");
  py::object chooseA = fileA.empty() ? py::none() : loadPolicy(fileA);
  py::object chooseB = fileB.empty() ? py::none() : loadPolicy(fileB);
  int winsA = 0, winsB = 0, errors = 0, counted = 0;
  double rounds = 0, seconds = 0;
  int64_t steps = 0;
  std::string firstError;
  for (int i = 0; i < o.matches; ++i) {
    // With o.seed 100 the third match plays seed 102, so a failed one can be replayed alone from
    // the seed in firstError.
    const uint64_t seed = o.seed + static_cast<uint64_t>(i);
    Result r;
    try {
      if (fileB.empty()) {
        MatchEnv env;
        env.reset(seed, o.setup.deckA, o.setup.deckB);
        while (!env.done()) env.step(pick(chooseA, loads, env, "A", env.legalActions()));
        r = readEnd(env.client(), env.winner(), env.steps());
      } else {
        DuelEnv duel;
        duel.reset(seed, o.setup.deckA, o.setup.deckB, !fileA.empty(), true);
        while (!duel.done()) {
          const std::string side = duel.toMove();
          duel.step(pick(side == "A" ? chooseA : chooseB, loads, duel, side, duel.legalActions()));
        }
        r = readEnd(duel.client("A"), duel.winner(), duel.steps());
      }
    } catch (const std::invalid_argument& e) {
      // A policy's action that is not legal ends its match as an error, counted like others.
      r.error = true;
      if (firstError.empty()) firstError = "seed " + std::to_string(seed) + ": " + e.what();
    } catch (const py::error_already_set& e) {
      // An exception raised in the policy ends the whole run, unlike an illegal action, which
      // costs one match.
      throw std::runtime_error(std::string("the policy failed: ") + e.what());
    }
    steps += r.steps;
    if (r.error) {
      ++errors;
      if (firstError.empty()) firstError = "seed " + std::to_string(seed) + ": the match did not end cleanly";
      continue;
    }
    // Errors have gone by here, so the winner is not empty and anything but "A" counts for B.
    ++counted;
    (r.winner == "A" ? winsA : winsB) += 1;
    rounds += r.round;
    seconds += r.seconds;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  nlohmann::json line{{"matches", o.matches},
                      {"winsA", winsA},
                      {"winsB", winsB},
                      {"errors", errors},
                      {"meanRounds", counted ? rounds / counted : 0.0},
                      {"meanMatchSeconds", counted ? seconds / counted : 0.0},
                      {"steps", steps},
                      {"matchesPerSecond", wall > 0 ? o.matches / wall : 0.0},
                      {"wallSeconds", wall}};
  if (!firstError.empty()) line["firstError"] = firstError;
  return line;
}

}  // namespace emberkin
