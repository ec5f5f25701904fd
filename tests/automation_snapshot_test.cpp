// Snapshots and restores through the automation interface, and each player's view of the board:
// a restored match given the same input plays the same continuation, a snapshot that does not
// rebuild is refused with the match left as it was, and a player's view shows only what that
// player may know.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "apps/common/automation.hpp"
#include "apps/common/automationSession.hpp"
#include "apps/common/boardSetup.hpp"
#include "apps/common/game.hpp"
#include "apps/common/legalMoves.hpp"
#include "apps/common/replay.hpp"
#include "apps/common/snapshot.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/client.hpp"

namespace {

using nlohmann::json;
using namespace emberkin;

// A headless bot match as `emberkin --headless --quick-match bot` runs it, on the simulator's
// quick settings, recorded from its start.
std::unique_ptr<AutomationSession> botMatch(uint64_t seed) {
  auto client = makeTestClient(seed);
  client->ctx().settings.looks = false;
  client->ctx().settings.shortDrags = true;
  client->ctx().settings.matchOnly = true;
  Options o;
  o.quickMatch = "bot";
  auto recorder = std::make_unique<ReplayRecorder>(*client, o, seed);
  client->load();
  applyStartOptions(*client, o);
  recorder->start();
  return std::make_unique<AutomationSession>(
      std::move(client), std::move(recorder), "", [](Automation& a, ek::Client& c) {
        addStateCommand(a, c);
        addMovesCommand(a, c);
        addSetupCommand(a, c);
      });
}

json send(AutomationSession& s, const json& cmd) {
  json reply = json::parse(s.handle(cmd.dump()));
  return reply;
}

// One step of an outside player: a little time, then, on its turn, one of its legal moves chosen
// by `pick`. The trace is the board of the all-seeing viewer, the hidden parts beside it.
json step(AutomationSession& s, std::mt19937& pick) {
  send(s, {{"cmd", "advance"}, {"seconds", 1.5}});
  const json moves = send(s, {{"cmd", "moves"}})["moves"];
  if (!moves.empty()) {
    const json& m = moves[pick() % moves.size()];
    if (m["kind"] == "tap")
      send(s, {{"cmd", "tap"}, {"path", m["path"]}});
    else
      send(s, {{"cmd", "drag"}, {"from", m["from"]}, {"to", m["to"]}});
  }
  return hiddenState(s.client());
}

TEST(AutomationSnapshot, ARestoredMatchGivenTheSameInputPlaysTheSameContinuation) {
  constexpr int kSeeds = 16, kBefore = 20, kAfter = 300;
  int ended = 0;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto session = botMatch(seed);
    std::mt19937 pick(static_cast<uint32_t>(seed));
    send(*session, {{"cmd", "advance"}, {"seconds", 10}});  // the opening deal
    for (int i = 0; i < kBefore; ++i) step(*session, pick);
    const json reply = send(*session, {{"cmd", "snapshot"}});
    ASSERT_TRUE(reply["ok"].get<bool>()) << reply.dump();
    // Through text and back, as a tool keeps it.
    const json snapshot = json::parse(reply["snapshot"].dump());
    const std::mt19937 pickAtSnapshot = pick;
    std::vector<json> original;
    for (int i = 0; i < kAfter; ++i) original.push_back(step(*session, pick));
    const json originalEnd = send(*session, {{"cmd", "state"}});

    const json restored = send(*session, {{"cmd", "restore"}, {"snapshot", snapshot}});
    ASSERT_TRUE(restored["ok"].get<bool>()) << restored.dump();
    EXPECT_EQ(restored["state"], snapshot["state"]);
    pick = pickAtSnapshot;
    for (int i = 0; i < kAfter; ++i) ASSERT_EQ(step(*session, pick), original[i]) << "step " << i;
    EXPECT_EQ(send(*session, {{"cmd", "state"}}), originalEnd);
    ended += originalEnd["state"]["ended"].get<bool>() ? 1 : 0;
    // A snapshot of the restored match is again one replay from the seed: it plays to the same end.
    ReplayPlayer again(checkReplay(session->recorder().toJson(), ""), "");
    again.runToEnd();
    EXPECT_TRUE(again.verdict()["same"].get<bool>()) << again.verdict().dump();
  }
  // Enough steps that some continuations run through the end of the match.
  EXPECT_GT(ended, 0);
}

TEST(AutomationSnapshot, ACopyInTheProcessGoesOnAsTheOriginalAndApartFromIt) {
  auto session = botMatch(3);
  std::mt19937 pick(3);
  send(*session, {{"cmd", "advance"}, {"seconds", 10}});
  for (int i = 0; i < 6; ++i) step(*session, pick);
  RestoredMatch copy = copyMatch(session->recorder(), session->client());
  EXPECT_EQ(hiddenState(*copy.client), hiddenState(session->client()));
  // Time run on the copy leaves the original where it was.
  const json before = hiddenState(session->client());
  copy.client->advance(40);
  EXPECT_EQ(hiddenState(session->client()), before);
  EXPECT_NE(hiddenState(*copy.client), before);
}

TEST(AutomationSnapshot, ASnapshotThatCannotRebuildIsRefusedAndTheMatchStays) {
  auto session = botMatch(4);
  send(*session, {{"cmd", "advance"}, {"seconds", 20}});
  const json snapshot = send(*session, {{"cmd", "snapshot"}})["snapshot"];
  send(*session, {{"cmd", "advance"}, {"seconds", 5}});
  const json before = send(*session, {{"cmd", "state"}});

  json editedHidden = snapshot;
  editedHidden["hidden"]["decks"]["B"]["cards"][0] = "Some_Other_Card";
  json editedReplay = snapshot;
  editedReplay["replay"]["start"]["seed"] = 99;  // its check no longer matches
  const std::vector<std::pair<json, std::string>> cases = {
      {json{{"cmd", "restore"}}, "missing \"snapshot\""},
      {json{{"cmd", "restore"}, {"snapshot", json{{"format", "x"}}}}, "not an emberkin snapshot"},
      {json{{"cmd", "restore"}, {"snapshot", editedHidden}}, "does not rebuild its hidden parts"},
      {json{{"cmd", "restore"}, {"snapshot", editedReplay}}, "check does not match"},
  };
  for (const auto& [cmd, why] : cases) {
    const json reply = send(*session, cmd);
    EXPECT_FALSE(reply["ok"].get<bool>()) << cmd.dump().substr(0, 80);
    EXPECT_NE(reply.value("error", "").find(why), std::string::npos) << reply.dump();
    EXPECT_EQ(send(*session, {{"cmd", "state"}}), before);
  }
}

// The names of the cards a view shows in a side's hand (an empty text for a back).
std::vector<std::string> handNames(const json& view, const char* side) {
  std::vector<std::string> out;
  for (const json& c : view["sides"][side]["hand"])
    if (!c.is_null()) out.push_back(c.value("faceDown", false) ? "" : c.value("name", "?"));
  return out;
}

TEST(AutomationObservation, EachPlayerSeesItsOwnHandAndOnlyTheBacksOfTheOthers) {
  auto session = botMatch(6);
  send(*session, {{"cmd", "advance"}, {"seconds", 12}});
  const json all = hiddenState(session->client())["board"];
  const auto handA = handNames(all, "A"), handB = handNames(all, "B");
  ASSERT_FALSE(handA.empty());
  ASSERT_FALSE(handB.empty());
  struct Case {
    const char* viewer;
    std::vector<std::string> seesA, seesB;
  };
  const std::vector<std::string> backsA(handA.size(), ""), backsB(handB.size(), "");
  for (const Case& c : {Case{"A", handA, backsB}, Case{"B", backsA, handB}}) {
    SCOPED_TRACE(c.viewer);
    const json view = send(*session, {{"cmd", "state"}, {"side", c.viewer}})["state"];
    EXPECT_EQ(view["viewer"], c.viewer);
    EXPECT_EQ(handNames(view, "A"), c.seesA);
    EXPECT_EQ(handNames(view, "B"), c.seesB);
    EXPECT_EQ(view["sides"]["A"]["battlefield"], all["sides"]["A"]["battlefield"]);
    EXPECT_EQ(view["sides"]["A"]["deckCount"], 12);
    EXPECT_EQ(view["sides"]["B"]["deckCount"], 12);
    // The dump of every hand and pile holder names no card the viewer may not see.
    for (const char* holder : {"PlayerDeckA", "PlayerDeck_RemoteA", "Deck_A", "Deck_A_Remote"}) {
      const std::string dump =
          send(*session, {{"cmd", "dump"}, {"path", holder}, {"side", c.viewer}}).dump();
      const bool viewerA = std::string(c.viewer) == "A";
      const auto& hidden = viewerA ? handB : handA;
      const auto& own = viewerA ? handA : handB;
      for (const std::string& name : hidden) {
        if (std::find(own.begin(), own.end(), name) != own.end()) continue;  // seen in its own hand
        EXPECT_EQ(dump.find("\"" + name + "\""), std::string::npos) << holder << ": " << name;
      }
    }
  }
  // Without a side the dump is the scene as it stands, names and all.
  const std::string plain = send(*session, {{"cmd", "dump"}, {"path", "PlayerDeck_RemoteA"}}).dump();
  EXPECT_NE(plain.find("\"" + handB[0] + "\""), std::string::npos);
  EXPECT_FALSE(send(*session, {{"cmd", "state"}, {"side", "C"}})["ok"].get<bool>());
}

}  // namespace
