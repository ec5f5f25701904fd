// emberkin_env: the match environment (apps/common/matchEnv.hpp) as a Python module, for search
// and learning programs: one bot match a Match, side A played by numbered actions.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <stdexcept>

#include "apps/common/duelEnv.hpp"
#include "apps/common/matchEnv.hpp"
#include "apps/common/snapshot.hpp"
#include "engine/client.hpp"

namespace py = pybind11;
using emberkin::MatchEnv;

namespace {

// JSON to Python through Python's own reader: the observation's shape stays the `state` command's.
py::object toPython(const nlohmann::json& j) {
  // Looked up once, on the first call, and kept for later ones. Holding and calling a Python
  // object needs the GIL, so the observation bindings that come through here carry no
  // gil_scoped_release.
  static py::object loads = py::module_::import("json").attr("loads");
  // Goes by way of text: objects come back as dicts, arrays as lists and null as None, with no
  // conversion code here to keep in step with the observation.
  return loads(j.dump());
}

// Shared by both classes' describe. A kind other than Tap is reported as "drag", so a further kind
// needs its own case here.
py::dict moveDict(const emberkin::LegalMove& m) {
  py::dict d;
  d["kind"] = m.kind == emberkin::LegalMove::Kind::Tap ? "tap" : "drag";
  d["from"] = m.from;
  d["to"] = m.to;
  d["effect"] = m.effect;
  d["card"] = m.card;
  d["target"] = m.target;
  return d;
}

}  // namespace

// The name given here has to match the built module's file name, or Python's import does not find
// its entry point. A caller loops the same way on both classes: read the legal actions, step one
// of them, and stop when done is true.
PYBIND11_MODULE(emberkin_env, m) {
  m.doc() = "Emberkin bot matches as an environment: side A acts by numbered actions, the bot plays B";
  m.attr("NUM_ACTIONS") = MatchEnv::kActions;
  m.attr("END_TURN") = MatchEnv::kEndTurn;
  m.attr("OBSERVATION_LENGTH") = MatchEnv::kObservationLength;
  m.attr("__version__") = EMBERKIN_VERSION;
  // Applies to a std::invalid_argument leaving any bound call, not just step. This translator is
  // tried before pybind11's own, which would raise a plain ValueError.
  py::register_exception<std::invalid_argument>(m, "IllegalAction", PyExc_ValueError);

  // The GIL is released around calls that run or copy a match, so other Python threads can work
  // meanwhile. The guard covers just the C++ call: arguments are converted before it and the
  // result after it. Lambdas that build Python objects in their body must keep the GIL.
  py::class_<MatchEnv>(m, "Match")
      .def(py::init([](py::object seed, const std::string& deckA, const std::string& deckB) {
             // Without a seed the match is built but not started, and the caller has to call
             // reset. The test is for None, so seed 0 is an ordinary seed. A value that does not
             // fit uint64_t, such as -1, fails the cast and raises. This reset runs with the GIL
             // held, unlike the bound one.
             auto env = std::make_unique<MatchEnv>();
             if (!seed.is_none()) env->reset(seed.cast<uint64_t>(), deckA, deckB);
             return env;
           }),
           py::arg("seed") = py::none(), py::arg("deck_a") = "", py::arg("deck_b") = "",
           "A match; with a seed, reset(seed, deck_a, deck_b) at once")
      .def("reset", &MatchEnv::reset, py::arg("seed"), py::arg("deck_a") = "",
           py::arg("deck_b") = "",
           "starts a new bot match of this seed (decks: twelve card lines, '' for the defaults) "
           "and runs it to side A's first choice",
           py::call_guard<py::gil_scoped_release>())
      .def("legal_actions", &MatchEnv::legalActions, "side A's legal actions now, ascending")
      .def("action_mask", &MatchEnv::actionMask, "NUM_ACTIONS flags, True for each legal action")
      .def(
          "describe",
          [](const MatchEnv& e, int action) -> py::object {
            // An action with no move behind it gives None instead of raising, so describe can be
            // asked about any number.
            auto mv = e.move(action);
            return mv ? py::object(moveDict(*mv)) : py::object(py::none());
          },
          py::arg("action"), "the move behind a legal action, as the moves command lists it")
      .def("step", &MatchEnv::step, py::arg("action"),
           "takes a legal action and runs the match to side A's next choice or the end; "
           "IllegalAction (a ValueError) for one not legal now",
           py::call_guard<py::gil_scoped_release>())
      .def("clone", &MatchEnv::clone, "an independent copy of the match as it stands",
           py::call_guard<py::gil_scoped_release>())
      .def(
          "observation",
          [](const MatchEnv& e, const std::string& side) { return toPython(e.observation(side)); },
          py::arg("side"), "the board as that side's player may know it, as a dict")
      .def("observation_vector", &MatchEnv::observationVector, py::arg("side"),
           "the same as OBSERVATION_LENGTH numbers")
      .def("reward", &MatchEnv::reward, py::arg("side"),
           "+1 when that side won, -1 when it lost, 0 otherwise")
      .def(
          "snapshot", [](const MatchEnv& e) { return e.snapshot().dump(); },
          "the match as the snapshot command gives it (JSON text)")
      .def_property_readonly("done", &MatchEnv::done)
      .def_property_readonly("winner",
                             [](const MatchEnv& e) -> py::object {
                               // An empty string stands for no winner and becomes None. Both
                               // branches are wrapped in py::object because py::none and py::str
                               // share no type the conditional could take.
                               return e.winner().empty() ? py::object(py::none())
                                                         : py::object(py::str(e.winner()));
                             })
      .def_property_readonly("steps", &MatchEnv::steps)
      .def_property_readonly("time", [](const MatchEnv& e) { return e.client().ctx().clock.now(); });

  using emberkin::DuelEnv;
  // Differs from Match in that one caller acts for the side named by to_move, which has to be read
  // again after each step, since the legal actions belong to that side.
  py::class_<DuelEnv>(m, "Duel", "a human match of two outside players, each on its own client")
      .def(py::init([](py::object seed, const std::string& deckA, const std::string& deckB) {
             auto env = std::make_unique<DuelEnv>();
             if (!seed.is_none()) env->reset(seed.cast<uint64_t>(), deckA, deckB);
             return env;
           }),
           py::arg("seed") = py::none(), py::arg("deck_a") = "", py::arg("deck_b") = "")
      .def(
          "reset",
          [](DuelEnv& e, uint64_t seed, const std::string& deckA, const std::string& deckB) {
            // Wrapped in a lambda because DuelEnv::reset has two more parameters, which
            // runPythonPolicies fills in. A bare member pointer would lose their C++ defaults and
            // make Python pass them.
            e.reset(seed, deckA, deckB);
          },
          py::arg("seed"), py::arg("deck_a") = "", py::arg("deck_b") = "",
          py::call_guard<py::gil_scoped_release>())
      .def_property_readonly("to_move", [](const DuelEnv& e) -> py::object {
        // None when no side is to move, so a loop should test this or done before asking for an
        // observation of that side.
        return e.toMove().empty() ? py::object(py::none()) : py::object(py::str(e.toMove()));
      })
      .def("legal_actions", &DuelEnv::legalActions, "the side to move's legal actions")
      .def(
          "describe",
          [](const DuelEnv& e, int action) -> py::object {
            // The pointer is used within this call alone: moveDict turns the fields into Python
            // values before it returns.
            const auto* mv = e.move(action);
            return mv ? py::object(moveDict(*mv)) : py::object(py::none());
          },
          py::arg("action"))
      .def("step", &DuelEnv::step, py::arg("action"), py::call_guard<py::gil_scoped_release>())
      .def(
          "observation",
          [](const DuelEnv& e, const std::string& side) { return toPython(e.observation(side)); },
          py::arg("side"))
      .def("reward", &DuelEnv::reward, py::arg("side"))
      .def_property_readonly("done", &DuelEnv::done)
      .def_property_readonly("winner",
                             [](const DuelEnv& e) -> py::object {
                               return e.winner().empty() ? py::object(py::none())
                                                         : py::object(py::str(e.winner()));
                             })
      .def_property_readonly("steps", &DuelEnv::steps);
}
