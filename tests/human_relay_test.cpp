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
          "http://127.0.0.1:9", "--no-ads"};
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

// Advances the first player in small real-time steps until it sits in its room, so that the
// second player's search finds that room (two searches that ask for the room list at different
// moments name different rooms and never meet).
void waitUntilInRoom(GameProcess& g) {
  std::vector<std::string> lines;
  for (int i = 0; i < 500 && !has(lines, "in the room '"); ++i) {
    g.send({{"cmd", "advance"}, {"seconds", 0.02}});
    collectLog(g, lines);
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(has(lines, "in the room '")) << "the first player found no room";
}

// Two game clients of this process, each on its own relay room to the relay process, frame by
// frame with a real pause after each frame for the network: a whole match by two autopilots,
// the boards compared ten times a virtual second.
void playOverRelay(int seed) {
  relaytest::RelayProcess relay;
  auto a = makeTestClient(seed, std::make_unique<ek::RelayRoom>(ek::RelayAddress{"127.0.0.1", relay.port()}, "A"));
  auto b = makeTestClient(seed + 100, std::make_unique<ek::RelayRoom>(ek::RelayAddress{"127.0.0.1", relay.port()}, "B"));
  for (auto* c : {a.get(), b.get()}) {
    c->load();
    c->frame(0);
  }
  a->ctx().prefs().setString("playername", "Ann");
  b->ctx().prefs().setString("playername", "Bob");
  auto frame = [&](bool both) {
    a->frame(1.0 / 60.0);
    if (both) b->frame(1.0 / 60.0);
    std::this_thread::sleep_for(300us);
  };
  startHumanSearch(*a);
  for (int i = 0; i < 3000 && !a->ctx().room().inRoom(); ++i) frame(false);
  ASSERT_TRUE(a->ctx().room().inRoom()) << "the first player found no room";
  startHumanSearch(*b);
  a->scene().create("Autopilot").add<Autopilot>();
  b->scene().create("Autopilot").add<Autopilot>();
  auto ended = [](ek::Client& c) {
    auto* o = c.scene().findIncludingInactive(std::string(names::clock));
    auto* cd = o ? o->get<countDown>() : nullptr;
    return cd && cd->gameEnded;
  };
  double apartSince = -1;
  std::string firstApart;
  int n = 0;
  for (double t = 0; t < 1800 && !(ended(*a) && ended(*b)); t += 1.0 / 60.0) {
    frame(true);
    if (++n % 6) continue;
    const json sa = boardSignature(matchState(a->scene())), sb = boardSignature(matchState(b->scene()));
    if (!sa.value("inMatch", true) || !sb.value("inMatch", true)) continue;
    if (sa == sb) {
      apartSince = -1;
    } else if (apartSince < 0) {
      apartSince = t;
      firstApart = "A sees " + sa.dump() + "\nB sees " + sb.dump();
    } else {
      ASSERT_LT(t - apartSince, 3.0) << "the boards differ from " << apartSince << " s on:\n" << firstApart;
    }
  }
  ASSERT_TRUE(ended(*a) && ended(*b)) << "no god died within the limit";
  for (int i = 0; i < 720; ++i) frame(true);  // the result sequences store the results
  const json sa = matchState(a->scene()), sb = matchState(b->scene());
  EXPECT_EQ(sa["localSide"], "A");
  EXPECT_EQ(sb["localSide"], "B");
  ASSERT_EQ(sa["winner"], sb["winner"]);
  const bool aWon = sa["winner"] == "A";
  EXPECT_EQ(a->ctx().prefs().getInt("Wins"), aWon ? 1 : 0);
  EXPECT_EQ(b->ctx().prefs().getInt("Wins"), aWon ? 0 : 1);
  for (auto* c : {a.get(), b.get()}) {
    EXPECT_EQ(c->ctx().prefs().getInt("PvPMatches"), 1);
    EXPECT_EQ(c->ctx().prefs().getInt("BotMatches"), 0);
    EXPECT_TRUE(logHas(c->ctx(), "Synced"));
    EXPECT_FALSE(logHas(c->ctx(), "Didnt sync"));
    EXPECT_FALSE(logHas(c->ctx(), "dropped"));
    for (auto& l : c->ctx().log.all()) EXPECT_NE(l.level, ek::LogLevel::Error) << l.text;
  }
}

// The seeds one after the other in one test, each on a relay of its own.
TEST(HumanMatchOverRelay, TwoClientsPlayWholeMatchesOnBoardsThatAgree) {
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
    EXPECT_EQ(relay->terminate(std::chrono::milliseconds(5000), SIGINT), 0);  // "room lost" first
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
  waitUntilInRoom(a);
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
      {"flood", 400, 0, "\"reason\":\"call_rate\""},
      {"long text", 1, 6000, "\"reason\":\"text_too_long\""},
      {"oversized frame", 1, 20000, "\"reason\":\"frame_too_long\""},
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
      else  // a call the honest client takes without ending the match: only the relay acts
        p.b->ctx().room().rpc("writeInfo", {std::string("Bob"), std::string("0"), false}, true);
    }
    for (int i = 0; i < 200 && (p.b->ctx().room().connected() || p.a->ctx().room().inRoom()); ++i)
      p.run(0.05);
    EXPECT_TRUE(relay.logHas("\"event\":\"drop\"")) << relay.log();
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

TEST(HumanMatchFaults, ACardMissingFromOneMirrorIsCaughtOnBothClientsOverTheRelay) {
  relaytest::RelayProcess relay;
  RelayPair p(relay.port(), 61);
  p.meet();
  ASSERT_TRUE(p.b->ctx().room().inRoom());
  // B's mirror of A's hand loses a card that A still holds; the next turn change checks.
  const json sb = matchState(p.b->scene());
  const int card = firstCard(sb["sides"]["A"]["hand"]);
  ASSERT_GE(card, 0);
  p.b->scene().findIncludingInactive("PlayerDeck_RemoteB")->child(static_cast<size_t>(card)).child(0).destroy();
  p.a->scene().findIncludingInactive("Clock")->get<countDown>()->changeTurn();
  p.run(7.5);
  for (auto* c : {p.a.get(), p.b.get()}) {
    // The comparison call leaves before its sender disconnects, so both clients compare.
    EXPECT_TRUE(logHas(c->ctx(), "Didnt sync : Acard "));
    EXPECT_FALSE(c->ctx().room().inRoom());
    EXPECT_TRUE(shownIn(*c, "DisconnectDialog"));
  }
}

}  // namespace
