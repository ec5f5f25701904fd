// Replays of human matches: two game programs meet through the real relay on loopback and play
// a whole match by their autopilots, each saving its own replay. Each file, played back by the
// program alone (no relay, no opponent), reaches the end its client recorded: the same log,
// winner and board; and the two replays end on one board, each seen from its own side.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "apps/common/replay.hpp"
#include "servers/profile/tests/server_process.hpp"
#include "servers/relay/tests/relay_harness.hpp"
#include "tests/game_process.hpp"
#include "tests/human_match_fixture.hpp"
#include "tests/net_link_proxy.hpp"

namespace {

using namespace humantest;
using namespace std::chrono_literals;
using gametest::GameProcess;

constexpr double kFrame = 1.0 / 60.0;

// How a recorded human match goes.
struct MatchPlan {
  int seed = 3;
  // The players have social identifiers, so each downloads the other's picture from the real
  // profile server (binary bytes in the recorded web replies).
  bool pictures = false;
  // The second program is killed this many frames into the match (0: both play it out), so the
  // first sees its opponent vanish and ends on the disconnect dialog.
  int killSecondAfter = 0;
  // Both programs reach the relay through a proxy that delays each direction by 1 to 8 ms of
  // the wall clock and stalls it for 50 ms every 2 s: with the programs advanced in lockstep
  // some forty times as fast as real time, that is 0.04 s to 0.3 s of the game, and 2 s stalls.
  bool jittery = false;
};

std::vector<std::string> humanArgs(int port, int seed, const std::string& profileHost,
                                   const std::string& replay) {
  return {"--headless", "--seed", std::to_string(seed), "--quick-match", "human", "--autopilot",
          "A", "--relay", "127.0.0.1:" + std::to_string(port), "--prefs",
          gametest::tempPath("prefs.sqlite"), "--profile-host", profileHost, "--no-ads",
          "--save-replay", replay};
}

json state(GameProcess& g) { return g.send({{"cmd", "state"}})["state"]; }

bool logSaysSince(GameProcess& g, const std::string& part) {
  json r = g.send({{"cmd", "log"}});
  for (auto& l : r["lines"])
    if (l["text"].get<std::string>().find(part) != std::string::npos) return true;
  return false;
}

// One frame of a program. The pause after a frame of both lets the relay pass the calls on, so
// that a move reaches the other program a frame or two after it was made.
void frame(GameProcess& g) { g.send({{"cmd", "advance"}, {"seconds", kFrame}}); }

struct PlayedMatch {
  std::string fileA, fileB;
  json endA, endB;  // each program's board when it quit
  int frames = 0;
  double seconds = 0;  // the match's real time
};

// A whole human match of two programs, frame by frame in lockstep, each saving its replay.
PlayedMatch playAndSave(const MatchPlan& plan) {
  const auto t0 = std::chrono::steady_clock::now();
  relaytest::RelayProcess relay;
  std::unique_ptr<nettest::LinkProxy> proxy;
  if (plan.jittery)
    proxy = std::make_unique<nettest::LinkProxy>(relay.port(), nettest::LinkShape{0.001, 0.008, 2, 0.05},
                                                 nettest::LinkShape{0.001, 0.008, 2, 0.05}, plan.seed);
  const int port = proxy ? proxy->port() : relay.port();
  std::unique_ptr<servertest::ServerProcess> profiles;
  if (plan.pictures)
    profiles = std::make_unique<servertest::ServerProcess>(std::vector<std::string>{
        "--sqlite", gametest::tempPath("profiles.sqlite"), "--rate", "0"});
  const std::string host = profiles ? profiles->url() : "http://127.0.0.1:9";
  PlayedMatch m;
  m.fileA = gametest::tempPath("a.replay");
  m.fileB = gametest::tempPath("b.replay");
  auto player = [&](int seed, const std::string& file, const char* name, const char* id) {
    auto g = std::make_unique<GameProcess>(humanArgs(port, seed, host, file));
    g->send({{"cmd", "setpref"}, {"key", "playername"}, {"value", name}});
    if (plan.pictures) g->send({{"cmd", "setpref"}, {"key", "fbid"}, {"value", id}});
    return g;
  };
  auto a = player(plan.seed, m.fileA, "Ann", "1001");
  // The first player sits in its room before the second searches, so the search finds it.
  bool seated = false;
  for (int i = 0; i < 3000 && !seated; ++i) {
    frame(*a);
    std::this_thread::sleep_for(300us);
    seated = logSaysSince(*a, "in the room '");
  }
  EXPECT_TRUE(seated) << "the first player found no room";
  auto b = player(plan.seed + 100, m.fileB, "Bob", "1002");
  auto both = [&] {
    frame(*a);
    if (b) frame(*b);
    std::this_thread::sleep_for(300us);
    ++m.frames;
  };
  bool over = false;
  for (int i = 0; i < 60 * 1800 && !over; ++i) {
    both();
    if (b && plan.killSecondAfter && i == plan.killSecondAfter) {
      EXPECT_TRUE(state(*a).value("inMatch", false)) << "the match had not started";
      b->killHard();
      b.reset();
    }
    if (i % 30) continue;
    if (b)
      over = state(*a).value("ended", false) && state(*b).value("ended", false);
    else
      over = a->send({{"cmd", "dump"}, {"path", "DisconnectDialog"}})["object"].value("active", false);
  }
  EXPECT_TRUE(over) << "the match did not end within the limit";
  for (int i = 0; i < 720; ++i) both();  // the result sequences store the results
  m.endA = state(*a);
  EXPECT_EQ(a->send({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(a->wait(), 0);
  if (b) {
    m.endB = state(*b);
    EXPECT_EQ(b->send({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(b->wait(), 0);
  }
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return m;
}

// The program plays the file headless and says how it ended.
json replayed(const std::string& file, double* seconds = nullptr) {
  const auto t0 = std::chrono::steady_clock::now();
  GameProcess replay({"--headless", "--replay", file});
  const json verdict = json::parse(replay.sendLine("", 300000));
  EXPECT_EQ(replay.wait(), verdict.value("same", false) ? 0 : 1);
  if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return verdict;
}

// Each program's file replays to the end that program recorded.
void expectBothReplay(const PlayedMatch& m, json& va, json& vb) {
  double sa = 0, sb = 0;
  va = replayed(m.fileA, &sa);
  EXPECT_TRUE(va["same"].get<bool>()) << va.dump();
  EXPECT_EQ(va["state"], m.endA);
  if (!m.endB.is_null()) {
    vb = replayed(m.fileB, &sb);
    EXPECT_TRUE(vb["same"].get<bool>()) << vb.dump();
    EXPECT_EQ(vb["state"], m.endB);
  }
  std::printf("  %d frames of both, the match %.1f s; A's replay %.2f s", m.frames, m.seconds, sa);
  if (!m.endB.is_null()) std::printf(", B's %.2f s", sb);
  std::printf("\n");
}

TEST(HumanReplay, EachProgramsFileOfAHumanMatchReplaysToItsEndAndBothToOneBoard) {
  for (int seed : {3, 4, 5}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const PlayedMatch m = playAndSave({.seed = seed});
    if (HasFatalFailure()) return;
    json va, vb;
    expectBothReplay(m, va, vb);
    ASSERT_TRUE(va["state"].value("ended", false)) << va.dump();
    EXPECT_EQ(va["state"]["localSide"], "A");
    EXPECT_EQ(vb["state"]["localSide"], "B");
    EXPECT_EQ(va["winner"], vb["winner"]);
    // The board holds each side in absolute terms (A the room's first player), so the two views
    // agree as they stand; the opponent's hand is face down, only its size is compared.
    EXPECT_EQ(boardSignature(va["state"]), boardSignature(vb["state"]))
        << va["state"].dump() << "\n" << vb["state"].dump();
  }
}

TEST(HumanReplay, BothFilesOfAMatchOverAJitteryLinkReplayToOneBoard) {
  const PlayedMatch m = playAndSave({.seed = 8, .jittery = true});
  if (HasFatalFailure()) return;
  json va, vb;
  expectBothReplay(m, va, vb);
  ASSERT_TRUE(va["state"].value("ended", false)) << va.dump();
  EXPECT_EQ(va["winner"], vb["winner"]);
  EXPECT_EQ(boardSignature(va["state"]), boardSignature(vb["state"]))
      << va["state"].dump() << "\n" << vb["state"].dump();
}

json readJson(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(HumanReplay, AMatchWithThePlayersPicturesReplaysOnBothFiles) {
  const PlayedMatch m = playAndSave({.seed = 6, .pictures = true});
  for (const std::string& file : {m.fileA, m.fileB}) {
    // Each program downloaded both pictures; their bytes are in its file.
    int pictures = 0;
    const json replay = readJson(file);
    for (const json& w : replay["web"])
      pictures += w[4].is_object() && w[4].contains("base64") ? 1 : 0;
    EXPECT_GE(pictures, 2) << file;
  }
  json va, vb;
  expectBothReplay(m, va, vb);
  EXPECT_EQ(boardSignature(va["state"]), boardSignature(vb["state"]));
}

TEST(HumanReplay, AMatchWhoseOpponentVanishedReplaysToTheDisconnectDialog) {
  const PlayedMatch m = playAndSave({.seed = 7, .killSecondAfter = 60 * 40});
  json va, vb;
  expectBothReplay(m, va, vb);
  // The board made way for the dialog, in the recording as in the replay.
  EXPECT_FALSE(va["state"].value("inMatch", true)) << va.dump();
}

}  // namespace

namespace {

// --- files that must not replay -------------------------------------------------------------

// The program plays `file` headless; what it printed (output and errors) and its exit code.
gametest::CommandRun runReplay(const std::string& file) {
  return gametest::runCommand(std::string(EMBERKIN_BINARY) + " --headless --replay " + file +
                              " </dev/null 2>&1");
}

// The index of the first arrival that is a call whose method starts with `prefix` (and whose
// first argument is a number, with `numbered`), or -1.
int firstCall(const json& replay, const std::string& prefix, bool numbered = false) {
  const json& arrivals = replay["room"]["arrivals"];
  for (size_t i = 0; i < arrivals.size(); ++i) {
    const json& what = arrivals[i][1];
    if (what[0] == "call" && what[1].get<std::string>().rfind(prefix, 0) == 0 &&
        (!numbered || (!what[2].empty() && what[2][0][0] == "i")))
      return static_cast<int>(i);
  }
  return -1;
}

TEST(HumanReplay, AnotherPlayersOrATamperedFileFailsWithTheReason) {
  const PlayedMatch m = playAndSave({.seed = 3});
  if (HasFatalFailure()) return;
  const json mine = readJson(m.fileA), theirs = readJson(m.fileB);
  ASSERT_EQ(runReplay(m.fileA).status, 0) << "the untouched file replays";
  const int move = firstCall(mine, "do", true);
  const int deck = firstCall(mine, "writeDeck");
  ASSERT_GE(move, 0) << "the opponent made a move";
  ASSERT_GE(deck, 0) << "the opponent sent its deck";

  struct Case {
    std::string name;
    std::function<void(json&)> change;
    bool reseal;         // sealed again after the change, as a tool editing the file would
    int exitCode;        // 1: played and did not reach the recorded end; 2: refused
    std::string reason;  // a part of what the program says
  };
  const std::vector<Case> cases = {
      {"the other player's room journal",
       [&](json& r) { r["room"] = theirs["room"]; }, true, 1, "the board differs"},
      {"the other player's recorded end",
       [&](json& r) { r["end"] = theirs["end"]; }, true, 1,
       R"(the board differs: localSide \"A\" against \"B\" recorded)"},
      {"the other player's start (seed, preferences)",
       [&](json& r) { r["start"] = theirs["start"]; }, true, 1, "differs"},
      {"an opponent's move aimed at another slot",
       [&](json& r) {
         json& args = r["room"]["arrivals"][move][1][2];
         args[0][1] = (args[0][1].get<int>() + 3) % 8;
       },
       true, 1, "differs"},
      {"the opponent's deck left out",
       [&](json& r) { r["room"]["arrivals"].erase(static_cast<size_t>(deck)); }, true, 1,
       "differs"},
      {"an arrival moved past the last frame",
       [&](json& r) {
         json& arrivals = r["room"]["arrivals"];
         json moved = arrivals[move];
         moved[0] = r["end"]["frames"].get<uint64_t>() + 10;
         arrivals.erase(static_cast<size_t>(move));
         arrivals.push_back(moved);
       },
       true, 1, "were never handed over"},
      {"the room journal removed", [](json& r) { r.erase("room"); }, true, 2,
       "the replay of a human match has no room journal"},
      {"an arrival changed without a new check",
       [&](json& r) { r["room"]["arrivals"][move][1][2][0][1] = 7; }, false, 2,
       "its check does not match its contents"},
      {"arrivals out of frame order",
       [&](json& r) { r["room"]["arrivals"][move][0] = 0; },
       true, 2, "comes before the one ahead of it"},
      {"an arrival of no known kind",
       [&](json& r) { r["room"]["arrivals"][move][1][0] = "parcel"; }, true, 2,
       "neither a call nor an event"},
      {"a call's argument of no known kind",
       [&](json& r) { r["room"]["arrivals"][move][1][2][0][0] = "f"; }, true, 2,
       "argument of no known kind"},
      {"a room event of no known kind",
       [&](json& r) { r["room"]["arrivals"][0][1] = json{"event", "Exploded", ""}; }, true, 2,
       "unknown room event 'Exploded'"},
      {"a room state that is not one",
       [&](json& r) { r["room"]["arrivals"][move][2]["master"] = "yes"; }, true, 2,
       "master must be true or false"},
      {"a room operation's state that is not one",
       [&](json& r) { r["room"]["ops"][0][1]["players"] = -4; }, true, 2,
       "players must be a count"},
      {"a picture's bytes that are not base64",
       [&](json& r) {
         r["start"]["prefs"].push_back(json{"picture", "text", {{"base64", "@@@@"}}});
       },
       true, 2, "is not a stored preference"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json r = mine;
    c.change(r);
    if (c.reseal) sealReplay(r);
    const std::string file = gametest::tempPath("tampered.replay");
    std::ofstream(file, std::ios::binary) << r.dump();
    const gametest::CommandRun o = runReplay(file);
    EXPECT_EQ(o.status, c.exitCode) << o.output;
    EXPECT_NE(o.output.find(c.reason), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("\"same\":true"), std::string::npos) << o.output;
  }
}

}  // namespace

namespace {

// Nobody else searches: after the searching dialog's wait the search turns into a bot match
// presented as a human one, which the file replays like any other.
TEST(HumanReplay, ALonelySearchThatBecameABotMatchReplays) {
  relaytest::RelayProcess relay;
  const std::string file = gametest::tempPath("ghost.replay");
  json end;
  {
    GameProcess g(humanArgs(relay.port(), 11, "http://127.0.0.1:9", file));
    // Real time for the connection and the search, then the rest of the match at once.
    for (int i = 0; i < 120; ++i) {
      frame(g);
      std::this_thread::sleep_for(1ms);
    }
    g.send({{"cmd", "advance"}, {"seconds", 900}}, 120000);
    end = state(g);
    EXPECT_EQ(g.send({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(g.wait(), 0);
  }
  ASSERT_TRUE(end.value("ended", false)) << end.dump();
  EXPECT_TRUE(end["singlePlayer"].get<bool>()) << "the opponent was the bot";
  const json verdict = replayed(file);
  EXPECT_TRUE(verdict["same"].get<bool>()) << verdict.dump();
  EXPECT_EQ(verdict["state"], end);
}

}  // namespace
