// Human matches through the real emberkin-relay on loopback: two game programs driven through
// the automation interface play whole matches, and the faults a match must survive: the relay
// killed, a client killed, a client that floods or sends frames beyond the relay's limits.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/relay_room.hpp"
#include "servers/relay/tests/relay_harness.hpp"
#include "tests/game_process.hpp"
#include "tests/human_match_fixture.hpp"

namespace {

using namespace humantest;
using namespace std::chrono_literals;
using gametest::GameProcess;

std::vector<std::string> humanArgs(int port, int seed, const std::string& prefs) {
  return {"--headless", "--seed", std::to_string(seed), "--quick-match", "human", "--autopilot",
          "A", "--relay", "127.0.0.1:" + std::to_string(port), "--prefs", prefs, "--profile-host",
          "http://127.0.0.1:9"};
}

json state(GameProcess& g) { return g.send({{"cmd", "state"}})["state"]; }

// Every log line the game has written since the last call.
void collectLog(GameProcess& g, std::vector<std::string>& into) {
  json r = g.send({{"cmd", "log"}});
  for (auto& l : r["lines"]) into.push_back(l["text"].get<std::string>());
}

bool has(const std::vector<std::string>& lines, const std::string& part) {
  for (auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

void playOverRelay(int seed) {
  relaytest::RelayProcess relay;
  GameProcess a(humanArgs(relay.port(), seed, gametest::tempPath("a.sqlite")));
  for (auto* g : {&a}) g->send({{"cmd", "setpref"}, {"key", "playername"}, {"value", "Ann"}});
  a.send({{"cmd", "advance"}, {"seconds", 0.5}});
  std::this_thread::sleep_for(100ms);  // A's room is open before B asks for one
  a.send({{"cmd", "advance"}, {"seconds", 0.1}});
  GameProcess b(humanArgs(relay.port(), seed + 100, gametest::tempPath("b.sqlite")));
  b.send({{"cmd", "setpref"}, {"key", "playername"}, {"value", "Bob"}});
  // The meeting takes real time (connections, the room list, the join) while virtual time
  // only moves on command: small steps with real pauses until both are in the human match, so
  // that neither search reaches the 25 s of the ghost opponent first.
  for (int i = 0; i < 400; ++i) {
    const json sa = state(a), sb = state(b);
    if (sa.value("inMatch", false) && sb.value("inMatch", false)) break;
    a.send({{"cmd", "advance"}, {"seconds", 0.02}});
    b.send({{"cmd", "advance"}, {"seconds", 0.02}});
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_FALSE(state(a).value("singlePlayer", true)) << "A met B, not the ghost";
  ASSERT_FALSE(state(b).value("singlePlayer", true)) << "B met A, not the ghost";
  std::vector<std::string> logA, logB;
  constexpr double kStep = 0.1;
  double apartSince = -1, t = 0;
  std::string firstApart;
  bool endedBoth = false;
  for (int step = 0; t < 1800 && !endedBoth; ++step, t += kStep) {
    a.send({{"cmd", "advance"}, {"seconds", kStep}});
    b.send({{"cmd", "advance"}, {"seconds", kStep}});
    // Virtual time stands still between commands while the relay works in real time: a moment
    // for the calls just sent keeps a move's trip near one step.
    std::this_thread::sleep_for(1ms);
    const json sa = state(a), sb = state(b);
    if (step % 50 == 0) collectLog(a, logA), collectLog(b, logB);
    endedBoth = sa.value("ended", false) && sb.value("ended", false);
    if (!sa.value("inMatch", false) || !sb.value("inMatch", false)) continue;
    const json ga = boardSignature(sa), gb = boardSignature(sb);
    if (ga == gb) {
      apartSince = -1;
    } else if (apartSince < 0) {
      apartSince = t;
      firstApart = "A sees " + ga.dump() + "\nB sees " + gb.dump();
    } else {
      // A loaded machine may hold a call back for a few steps; boards that drifted apart stay
      // apart, so a generous window still catches them.
      ASSERT_LT(t - apartSince, 5.0) << relay.log() << "the boards differ from " << apartSince << " s on:\n"
                                     << firstApart;
    }
  }
  ASSERT_TRUE(endedBoth) << "no god died within the limit";
  for (int i = 0; i < 60; ++i) {
    a.send({{"cmd", "advance"}, {"seconds", 0.2}});
    b.send({{"cmd", "advance"}, {"seconds", 0.2}});
  }
  collectLog(a, logA);
  collectLog(b, logB);
  EXPECT_TRUE(has(logA, "Synced"));
  EXPECT_TRUE(has(logB, "Synced"));
  EXPECT_FALSE(has(logA, "Didnt sync"));
  EXPECT_FALSE(has(logB, "Didnt sync"));
  // Whoever reached the relay first is the room's master and plays side A.
  const json sa = state(a), sb = state(b);
  EXPECT_NE(sa["localSide"], sb["localSide"]);
  ASSERT_EQ(sa["winner"], sb["winner"]);
  const json pa = a.send({{"cmd", "prefs"}})["prefs"], pb = b.send({{"cmd", "prefs"}})["prefs"];
  const bool aWon = sa["winner"] == sa["localSide"];
  EXPECT_EQ(pa.value("Wins", 0), aWon ? 1 : 0);
  EXPECT_EQ(pb.value("Wins", 0), aWon ? 0 : 1);
  EXPECT_EQ(pa.value("PvPMatches", 0), 1);
  EXPECT_EQ(pb.value("PvPMatches", 0), 1);
  EXPECT_EQ(pa.value("BotMatches", 0), 0);
  EXPECT_EQ(a.send({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(b.send({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(a.wait(), 0);
  EXPECT_EQ(b.wait(), 0);
}

// The seeds one after the other in one test: six game programs at once would compete for the
// machine with the rest of the suite.
TEST(HumanMatchOverRelay, TwoProgramsPlayWholeMatchesOnBoardsThatAgree) {
  for (int seed : {3, 4, 5}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    playOverRelay(seed);
    if (HasFatalFailure()) return;
  }
}

// Two game clients of this process on relay rooms; frames leave the network threads a moment.
struct RelayPair {
  std::unique_ptr<ek::Client> a, b;
  RelayPair(int port, uint64_t seed) {
    a = makeTestClient(seed, std::make_unique<ek::RelayRoom>(ek::RelayAddress{"127.0.0.1", port}, "A"));
    b = makeTestClient(seed + 1, std::make_unique<ek::RelayRoom>(ek::RelayAddress{"127.0.0.1", port}, "B"));
    for (auto* c : {a.get(), b.get()}) {
      c->load();
      c->frame(0);
      c->ctx().prefs().setString("MyDeck", matchtest::twelveCardDeck());
    }
  }
  void run(double seconds, bool onlyA = false) {
    for (double t = 0; t < seconds; t += 1.0 / 60.0) {
      a->frame(1.0 / 60.0);
      if (!onlyA) b->frame(1.0 / 60.0);
      std::this_thread::sleep_for(200us);
    }
  }
  // A opens the room, B joins it; both have dealt their hands after `dealt` seconds.
  void meet(double dealt = 12) {
    startHumanSearch(*a);
    for (int i = 0; i < 200 && !a->ctx().room().inRoom(); ++i) run(0.05, true);
    startHumanSearch(*b);
    for (int i = 0; i < 200 && b->ctx().prefs().getInt("PvPMatches") == 0; ++i) run(0.05);
    run(dealt);
  }
};

bool shownIn(ek::Client& c, const char* name) {
  auto* o = c.scene().findIncludingInactive(name);
  return o && o->activeInHierarchy();
}

class RelayGone : public ::testing::TestWithParam<bool> {};

TEST_P(RelayGone, BothClientsLoseTheRoomAndStoreTheLostStreak) {
  auto relay = std::make_unique<relaytest::RelayProcess>();
  RelayPair p(relay->port(), 31);
  for (auto* c : {p.a.get(), p.b.get()}) c->ctx().prefs().setInt("WinStreak", 4);
  p.meet();
  ASSERT_TRUE(p.a->ctx().room().inRoom());
  ASSERT_TRUE(p.b->ctx().room().inRoom());
  ASSERT_TRUE(matchState(p.a->scene())["inMatch"].get<bool>());
  if (GetParam())
    relay->killHard();  // no last word: the connections simply break
  else
    EXPECT_EQ(relay->terminate(), 0);  // a stopping relay says "room lost" first
  for (int i = 0; i < 100 && (p.a->ctx().room().inRoom() || p.b->ctx().room().inRoom()); ++i)
    p.run(0.05);
  for (auto* c : {p.a.get(), p.b.get()}) {
    EXPECT_FALSE(c->ctx().room().inRoom());
    EXPECT_EQ(c->ctx().prefs().getInt("WinStreak"), 0) << "a lost room is a lost streak";
    EXPECT_EQ(c->ctx().prefs().getInt("Wins"), 0);
    EXPECT_TRUE(shownIn(*c, "DisconnectDialog"));
    EXPECT_FALSE(shownIn(*c, "Board"));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, RelayGone, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "Killed" : "Stopped"; });

TEST(HumanMatchFaults, AKilledOpponentIsSeenLeavingAndTheMatchCountsAsWon) {
  relaytest::RelayProcess relay;
  GameProcess a(humanArgs(relay.port(), 3, gametest::tempPath("a.sqlite")));
  a.send({{"cmd", "setpref"}, {"key", "playername"}, {"value", "Ann"}});
  a.send({{"cmd", "advance"}, {"seconds", 0.5}});
  std::this_thread::sleep_for(100ms);
  GameProcess b(humanArgs(relay.port(), 103, gametest::tempPath("b.sqlite")));
  b.send({{"cmd", "setpref"}, {"key", "playername"}, {"value", "Bob"}});
  // The meeting in small real-time steps, as in the whole matches above.
  for (int i = 0; i < 400 && !(state(a).value("inMatch", false) && state(b).value("inMatch", false)); ++i) {
    a.send({{"cmd", "advance"}, {"seconds", 0.02}});
    b.send({{"cmd", "advance"}, {"seconds", 0.02}});
    std::this_thread::sleep_for(5ms);
  }
  for (int i = 0; i < 40; ++i) {
    a.send({{"cmd", "advance"}, {"seconds", 0.25}});
    b.send({{"cmd", "advance"}, {"seconds", 0.25}});
  }
  ASSERT_TRUE(state(a)["inMatch"].get<bool>());
  b.killHard();
  json dialog;
  for (int i = 0; i < 100; ++i) {
    a.send({{"cmd", "advance"}, {"seconds", 0.1}});
    dialog = a.send({{"cmd", "dump"}, {"path", "DisconnectDialog"}});
    if (dialog["object"].value("active", false)) break;
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(dialog["object"].value("active", false)) << dialog.dump();
  EXPECT_EQ(a.send({{"cmd", "prefs"}})["prefs"].value("Wins", 0), 0) << "nothing stored yet";
  // The dialog's way out credits the forfeit.
  EXPECT_EQ(a.send({{"cmd", "tap"}, {"path", "DisconnectButton"}})["ok"], true);
  a.send({{"cmd", "advance"}, {"seconds", 0.1}});
  EXPECT_EQ(a.send({{"cmd", "prefs"}})["prefs"].value("Wins", 0), 1);
  EXPECT_EQ(a.send({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(a.wait(), 0);
}

TEST(HumanMatchFaults, TheRelayDropsAFlooderAndOversizedCallsAndTheHonestClientPlaysOn) {
  struct Case {
    const char* name;
    int calls;          // how many calls the modified client sends in one frame
    size_t textBytes;   // the size of each call's text argument (0: an index call)
    const char* reason;  // what the relay's log says of the drop
  };
  const Case cases[] = {
      {"flood", 400, 0, "reason=call_rate"},
      {"long text", 1, 6000, "reason=text_too_long"},
      {"oversized frame", 1, 20000, "reason=frame_too_long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    relaytest::RelayProcess relay;
    RelayPair p(relay.port(), 51);
    p.meet();
    ASSERT_TRUE(p.b->ctx().room().inRoom());
    const json before = heldCards(p.a->scene());
    for (int i = 0; i < c.calls; ++i) {
      if (c.textBytes)
        p.b->ctx().room().rpc("writeInfo", {std::string(c.textBytes, 'x'), std::string("0"), false}, true);
      else
        p.b->ctx().room().rpc("doBasicDmgMove", {99, 0, false}, true);
    }
    for (int i = 0; i < 200 && (p.b->ctx().room().connected() || p.a->ctx().room().inRoom()); ++i)
      p.run(0.05);
    EXPECT_TRUE(relay.logHas("event=drop")) << relay.log();
    EXPECT_TRUE(relay.logHas(c.reason)) << relay.log();
    EXPECT_FALSE(p.b->ctx().room().connected()) << "the relay dropped the modified client";
    // The honest client saw its opponent leave; its board took none of the calls.
    EXPECT_TRUE(shownIn(*p.a, "DisconnectDialog"));
    EXPECT_EQ(heldCards(p.a->scene()), before);
    for (auto& l : p.a->ctx().log.all()) EXPECT_NE(l.level, ek::LogLevel::Error) << l.text;
    // The relay is unharmed: two new players still meet and start a match.
    ASSERT_TRUE(relay.alive());
    RelayPair again(relay.port(), 52);
    again.meet(0.1);
    for (int i = 0; i < 200 && again.b->ctx().prefs().getInt("PvPMatches") == 0; ++i) again.run(0.05);
    EXPECT_EQ(again.a->ctx().room().playerCount(), 2);
    EXPECT_EQ(again.b->ctx().prefs().getInt("PvPMatches"), 1);
  }
}

}  // namespace
