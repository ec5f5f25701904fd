// Replays: a match recorded in the test process (the autopilot against the bot, or an outside
// player making random legal moves through the automation interface) is played again from its
// saved form and ends with the same log, winner and board, over many seeds. A damaged replay,
// one of another version and one made with another card catalogue are refused with the reason.
#include <gtest/gtest.h>

#include <regex>

#include <filesystem>
#include <fstream>
#include <random>

#include "apps/common/automation.hpp"
#include "apps/common/boardSetup.hpp"
#include "apps/common/game.hpp"
#include "apps/common/legalMoves.hpp"
#include "apps/common/replay.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/client.hpp"
#include "match/countDown.hpp"
#include "match/ruleTerms.hpp"
#include "tests/game_process.hpp"

namespace {

using namespace emberkin;
using nlohmann::json;

struct Recorded {
  json replay;
  std::vector<std::string> log;  // the original's log from the recording's start
  json state;
};

std::vector<std::string> logFrom(ek::Client& c, size_t from) {
  std::vector<std::string> out;
  const auto& all = c.ctx().log.all();
  for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].text);
  return out;
}

bool ended(ek::Client& c) {
  auto* clock = terms::turnClock(c.scene());
  return clock && clock->gameEnded;
}

// The autopilot (side A) against the bot, skipping idle frames as the simulator does.
Recorded autopilotMatch(uint64_t seed) {
  auto client = makeTestClient(seed);
  Options o;
  o.quickMatch = "bot";
  o.autopilot = "A";
  ReplayRecorder rec(*client, o, seed);
  client->load();
  applyStartOptions(*client, o);
  rec.start();
  const size_t from = client->ctx().log.all().size();
  for (int i = 0; i < 1440 && !ended(*client); ++i) client->advanceFast(5.0);
  client->advanceFast(10.0);  // the result sequence
  return {rec.toJson(), logFrom(*client, from), matchState(client->scene())};
}

// An outside player: random legal moves through the automation interface, as a program would
// make them; its first command builds a board of its own on some seeds.
Recorded outsidePlayerMatch(uint64_t seed) {
  auto client = makeTestClient(seed);
  Options o;
  o.quickMatch = "bot";
  ReplayRecorder rec(*client, o, seed);
  client->load();
  applyStartOptions(*client, o);
  rec.start();
  const size_t from = client->ctx().log.all().size();
  Automation a(*client);
  addStateCommand(a, *client);
  addMovesCommand(a, *client);
  addSetupCommand(a, *client);
  rec.watch(a);
  auto send = [&](const json& cmd) { return json::parse(a.handle(cmd.dump())); };
  send({{"cmd", "advance"}, {"seconds", 12}});
  if (seed % 3 == 0)
    send({{"cmd", "setup"},
          {"board", {{"round", 3}, {"sides", {{"B", {{"god", 9}}}, {"A", {{"mana", 3}}}}}}}});
  std::mt19937 rng(static_cast<uint32_t>(seed));
  for (int step = 0; step < 4000 && !ended(*client); ++step) {
    json m = send({{"cmd", "moves"}});
    if (!m["myTurn"].get<bool>() || m["moves"].empty()) {
      send({{"cmd", "advance"}, {"seconds", 1}});
      continue;
    }
    const json& list = m["moves"];
    const json& move = list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(rng)];
    if (move["kind"] == "tap")
      send({{"cmd", "tap"}, {"path", move["path"]}});
    else
      send({{"cmd", "drag"}, {"from", move["from"]}, {"to", move["to"]}});
    send({{"cmd", "advance"}, {"seconds", 1.6}});
  }
  send({{"cmd", "advance"}, {"seconds", 10}});
  return {rec.toJson(), logFrom(*client, from), matchState(client->scene())};
}

// Plays the replay from its saved text, as a file would give it.
void expectSameEnd(const Recorded& r, uint64_t seed) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  ASSERT_TRUE(r.state["ended"].get<bool>()) << "the original match did not end";
  ReplayPlayer player(checkReplay(json::parse(r.replay.dump()), ""), "");
  player.runToEnd();
  const json verdict = player.verdict();
  EXPECT_TRUE(verdict["same"].get<bool>()) << verdict.dump();
  // Beside the fingerprints, the very lines and the board.
  EXPECT_EQ(logFrom(player.client(), player.client().ctx().log.all().size() - r.log.size()), r.log);
  EXPECT_EQ(matchState(player.client().scene()), r.state);
  EXPECT_EQ(verdict["winner"], r.state["winner"]);
}

TEST(Replay, AutopilotMatchesReplayToTheSameLogWinnerAndBoard) {
  for (uint64_t seed = 1; seed <= 40; ++seed) expectSameEnd(autopilotMatch(seed), seed);
}

TEST(Replay, MatchesPlayedFromOutsideReplayToTheSameLogWinnerAndBoard) {
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    const Recorded r = outsidePlayerMatch(seed);
    EXPECT_GT(r.replay["input"].size(), 20u) << "the player's drags and taps are the input";
    expectSameEnd(r, seed);
  }
}

TEST(Replay, AReplayWhoseInputWasChangedDoesNotReachTheRecordedEnd) {
  Recorded r = outsidePlayerMatch(4);
  // Every press lands in a corner of the board, where nothing can be pressed; sealed again, as
  // a tool editing the file on purpose would.
  for (auto& e : r.replay["input"])
    if (e[1] == "down" || e[1] == "move" || e[1] == "up") e[2] = e[3] = 1.0;
  sealReplay(r.replay);
  ReplayPlayer player(checkReplay(r.replay, ""), "");
  player.runToEnd();
  const json verdict = player.verdict();
  EXPECT_FALSE(verdict["same"].get<bool>()) << verdict.dump();
  EXPECT_FALSE(verdict["differences"].empty());
}

// --- refusals ---------------------------------------------------------------------------

std::string writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(Replay, ADamagedOrForeignFileIsRefusedWithTheReason) {
  const json good = autopilotMatch(2).replay;
  const std::string text = good.dump();
  json edited = good;
  edited["start"]["seed"] = 3;  // a change without a new check
  json notOurs = {{"format", "something-else"}};
  struct Bad {
    std::string name, text, reason;
  };
  std::vector<Bad> bad = {
      {"cut short", text.substr(0, text.size() / 2), "is not JSON"},
      {"edited", edited.dump(), "its check does not match"},
      {"not a replay", notOurs.dump(), "not an emberkin replay"},
      {"empty", "", "is not JSON"},
  };
  // Sealed again after the change, as a tool would: the check holds, the contents do not.
  auto sealed = [&](const std::function<void(json&)>& change) {
    json r = good;
    change(r);
    sealReplay(r);
    return r.dump();
  };
  bad.push_back({"no version", sealed([](json& r) { r.erase("version"); }),
                 "is of version null"});
  bad.push_back({"another version", sealed([](json& r) { r["version"] = 99; }),
                 "is of version 99"});
  bad.push_back({"a press without its place",
                 sealed([](json& r) { r["input"] = json::array({json{3, "down", "x"}}); }),
                 "is not a pointer event"});
  bad.push_back({"input out of order", sealed([](json& r) {
                   r["input"] = json::array({json{9, "key", "back"}, json{3, "key", "back"}});
                 }),
                 "comes before the entry ahead of it"});
  bad.push_back({"a command no run records",
                 sealed([](json& r) {
                   r["input"] = json::array({json{3, "command", {{"cmd", "quit"}}}});
                 }),
                 "is not a command a run records"});
  bad.push_back({"an endless run of frames",
                 sealed([](json& r) { r["frames"] = json::array({json{1.0 / 60, 1e15}}); }),
                 "a run of frames"});
  bad.push_back({"a start option the game lacks",
                 sealed([](json& r) { r["start"]["options"]["quickMatch"] = "arena"; }),
                 "start option quickMatch \"arena\""});
  bad.push_back({"a stored preference of no kind",
                 sealed([](json& r) { r["start"]["prefs"].push_back(json{"k", "float", 1.5}); }),
                 "is not a stored preference"});
  bad.push_back({"a web reply without its body",
                 sealed([](json& r) { r["web"] = json::array({json{1, 1, true}}); }),
                 "is not [frame, request"});
  // Entries of the wrong form are named in the replay's words, not the JSON library's.
  bad.push_back({"a run of frames that is no list",
                 sealed([](json& r) { r["frames"] = json::array({json{{"dt", 1}}}); }),
                 "an entry is object where a list or an object belongs"});
  bad.push_back({"a frame count that is a text",
                 sealed([](json& r) { r["frames"] = json::array({json{1.0 / 60, "ten"}}); }),
                 "an entry is of the wrong kind (it must be number, but is string)"});
  bad.push_back({"a run of frames of one item",
                 sealed([](json& r) { r["frames"] = json::array({json::array({0.5})}); }),
                 "an entry holds too few items"});
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    const std::string path = writeFile(gametest::tempPath("bad.json"), b.text);
    try {
      readReplay(path, "");
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      EXPECT_NE(std::string(e.what()).find(b.reason), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("json.exception"), std::string::npos) << e.what();
    }
  }
  try {
    readReplay("/nonexistent/replay.json", "");
    ADD_FAILURE() << "a missing file was accepted";
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot read"), std::string::npos) << e.what();
  }
}

TEST(Replay, AFileOfTheFirstVersionStillPlaysAndOneOfALaterVersionIsRefused) {
  // A version 1 file has the form of today's with plain strings only, as a bot match's file is.
  json first = autopilotMatch(6).replay;
  ASSERT_EQ(first.dump().find("base64"), std::string::npos);
  first["version"] = 1;
  sealReplay(first);
  ReplayPlayer player(checkReplay(first, ""), "");
  player.runToEnd();
  EXPECT_TRUE(player.verdict()["same"].get<bool>()) << player.verdict().dump();
  json later = first;
  later["version"] = 3;
  sealReplay(later);
  try {
    checkReplay(later, "");
    ADD_FAILURE() << "accepted";
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("of version 3; this game plays versions 1 to 2"),
              std::string::npos)
        << e.what();
  }
}

TEST(Replay, AReplayMadeWithAnotherCatalogueIsRefused) {
  const json good = autopilotMatch(5).replay;
  // The same assets with the first card's health changed.
  const std::filesystem::path dir = std::filesystem::path(gametest::tempPath("assets"));
  std::filesystem::create_directories(dir);
  for (const auto& e : std::filesystem::directory_iterator(EMBERKIN_SOURCE_DIR "/assets"))
    if (e.is_regular_file()) std::filesystem::copy_file(e.path(), dir / e.path().filename());
  std::string cards;
  {
    std::ifstream in(dir / "AllCards");
    cards.assign(std::istreambuf_iterator<char>(in), {});
  }
  // What the card reader skips changes nothing: a closing blank line, Windows line ends.
  for (const std::string& same : {cards + "\n\n", std::regex_replace(cards, std::regex("\n"), "\r\n")}) {
    writeFile((dir / "AllCards").string(), same);
    EXPECT_NO_THROW(checkReplay(good, dir.string())) << "the catalogue the rules read is the same";
  }
  // Field 4 of the first line is its health.
  size_t at = 0;
  for (int field = 0; field < 4; ++field) at = cards.find(' ', at) + 1;
  cards.replace(at, cards.find(' ', at) - at, "77");
  writeFile((dir / "AllCards").string(), cards);
  try {
    checkReplay(good, dir.string());
    ADD_FAILURE() << "accepted";
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("another card catalogue"), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(checkReplay(good, EMBERKIN_SOURCE_DIR "/assets"));
}

// --- the program ------------------------------------------------------------------------

TEST(Replay, TheProgramSavesARunAndPlaysItBackHeadless) {
  const std::string file = gametest::tempPath("match.replay");
  const std::string prefs = gametest::tempPath("prefs.sqlite");
  {
    gametest::GameProcess game({"--headless", "--seed", "21", "--quick-match", "bot",
                                "--autopilot", "A", "--prefs", prefs, "--profile-host",
                                "http://127.0.0.1:9", "--save-replay", file});
    json r = game.send({{"cmd", "advance"}, {"seconds", 900}});
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    ASSERT_TRUE(game.send({{"cmd", "state"}})["state"]["ended"].get<bool>());
    game.send({{"cmd", "quit"}});
    ASSERT_EQ(game.wait(), 0);
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  gametest::GameProcess replay({"--headless", "--replay", file});
  const json verdict = json::parse(replay.sendLine("", 120000));
  EXPECT_TRUE(verdict["same"].get<bool>()) << verdict.dump();
  EXPECT_TRUE(verdict["ended"].get<bool>());
  EXPECT_EQ(replay.wait(), 0);

  // A damaged file: the program says why on its error output and exits with 2.
  const std::string bad = writeFile(gametest::tempPath("bad.replay"), "{\"format\":");
  const std::string cmd = std::string(EMBERKIN_BINARY) + " --headless --replay " + bad + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 2) << out;
  EXPECT_NE(out.find("the replay is damaged"), std::string::npos) << out;
}

}  // namespace

namespace {

TEST(Replay, ARunRecordedInTheWindowReplaysInTheWindowAndHeadless) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string file = gametest::tempPath("window.replay");
  const std::string prefs = gametest::tempPath("prefs.sqlite");
  {
    // The window driven by the automation interface, with a finger's drag in the first turn.
    gametest::GameProcess game({"--automation", "--seed", "8", "--quick-match", "bot", "--prefs",
                                prefs, "--profile-host", "http://127.0.0.1:9", "--save-replay",
                                file});
    // The first card of the opening hand arrives at 7 s.
    ASSERT_TRUE(game.send({{"cmd", "advance"}, {"seconds", 8.5}})["ok"].get<bool>());
    json r = game.send({{"cmd", "drag"}, {"from", "PlayerDeckA/5/0"}, {"to", "BattlefieldA/3"}});
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    game.send({{"cmd", "quit"}});
    ASSERT_EQ(game.wait(), 0);
  }
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "headless" : "window");
    std::vector<std::string> args{"--replay", file};
    if (headless) args.insert(args.begin(), "--headless");
    gametest::GameProcess replay(args);
    const json verdict = json::parse(replay.sendLine("", 120000));
    EXPECT_TRUE(verdict["same"].get<bool>()) << verdict.dump();
    EXPECT_EQ(verdict["frames"], 520) << "8.5 s and the drag's ten frames";
    EXPECT_EQ(replay.wait(), 0);
  }
}

}  // namespace

namespace {

TEST(Replay, ATutorialRunReplaysToTheSameBoard) {
  auto client = makeTestClient(4);
  Options o;
  o.quickMatch = "tutorial";
  ReplayRecorder rec(*client, o, 4);
  client->load();
  applyStartOptions(*client, o);
  rec.start();
  Automation a(*client);
  addStateCommand(a, *client);
  rec.watch(a);
  auto send = [&](const json& cmd) { return json::parse(a.handle(cmd.dump())); };
  // The player reads the first two dialogs and taps "Next" on each; the tutorial then deals.
  send({{"cmd", "advance"}, {"seconds", 4}});
  ASSERT_TRUE(send({{"cmd", "tap"}, {"path", "dialog1NextButton"}})["ok"].get<bool>());
  send({{"cmd", "advance"}, {"seconds", 4}});
  ASSERT_TRUE(send({{"cmd", "tap"}, {"path", "nextButtonDialog2"}})["ok"].get<bool>());
  send({{"cmd", "advance"}, {"seconds", 8}});
  const json original = matchState(client->scene());
  ASSERT_TRUE(original["inMatch"].get<bool>()) << original.dump();
  ASSERT_GT(original["sides"]["A"]["handCount"].get<int>(), 0) << original.dump();

  ReplayPlayer player(checkReplay(json::parse(rec.toJson().dump()), ""), "");
  player.runToEnd();
  const json verdict = player.verdict();
  EXPECT_TRUE(verdict["same"].get<bool>()) << verdict.dump();
  EXPECT_EQ(matchState(player.client().scene()), original);
}

}  // namespace
