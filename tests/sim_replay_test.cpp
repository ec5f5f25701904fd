// The simulator saves its matches as replays when asked (`--save-replays DIR`, one file a match
// named by its seed): every file replays to the end its match reached, for each player of side
// A and a chosen deck, and the matches are the very ones a run without the option plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "apps/common/replay.hpp"
#include "apps/common/simulation.hpp"
#include "tests/game_process.hpp"
#include "tests/match_fixture.hpp"

namespace {

using namespace emberkin;
using nlohmann::json;

gametest::CommandRun sim(const std::string& args) {
  return gametest::runCommand(std::string(EMBERKIN_SIM_BINARY) + " " + args + " 2>&1");
}

// The summary fields that depend on the matches alone (not on the time they took).
json matchesOf(const std::string& summaryLine) {
  const json s = json::parse(summaryLine);
  return json{{"matches", s["matches"]}, {"winsA", s["winsA"]}, {"winsB", s["winsB"]},
              {"errors", s["errors"]}, {"meanRounds", s["meanRounds"]},
              {"meanMatchSeconds", s["meanMatchSeconds"]}};
}

TEST(SimReplay, EverySavedMatchReplaysToItsEndAndTheMatchesAreThoseOfAPlainRun) {
  const std::string deck = gametest::tempPath("deck.txt");
  std::ofstream(deck) << matchtest::twelveCardDeck();
  struct Case {
    std::string name, args;
  };
  const Case cases[] = {
      {"the autopilot", "--policy-a autopilot"},
      {"random legal moves with a chosen deck", "--policy-a random --deck-a " + deck},
      {"the bot against the bot, the bot's deck chosen", "--policy-a bot --deck-b " + deck},
  };
  const int matches = 6;
  const uint64_t first = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = gametest::tempPath("replays");
    const std::string common = "--matches " + std::to_string(matches) + " --seed " +
                               std::to_string(first) + " --jobs 3 " + c.args;
    const gametest::CommandRun saving = sim(common + " --save-replays " + dir);
    ASSERT_EQ(saving.status, 0) << saving.output;
    const gametest::CommandRun plain = sim(common);
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(matchesOf(saving.output), matchesOf(plain.output));

    int winsA = 0, winsB = 0;
    for (uint64_t seed = first; seed < first + matches; ++seed) {
      const std::string file = replayFileFor(dir, seed);
      ASSERT_TRUE(std::filesystem::exists(file)) << file;
      ReplayPlayer player(readReplay(file, ""), "");
      player.runToEnd();
      const json v = player.verdict();
      EXPECT_TRUE(v["same"].get<bool>()) << seed << ": " << v.dump();
      EXPECT_TRUE(v["ended"].get<bool>()) << seed;
      winsA += v["winner"] == "A" ? 1 : 0;
      winsB += v["winner"] == "B" ? 1 : 0;
    }
    const json summary = json::parse(saving.output);
    EXPECT_EQ(winsA, summary["winsA"].get<int>());
    EXPECT_EQ(winsB, summary["winsB"].get<int>());
    // The program plays a simulator's file as it plays its own.
    gametest::GameProcess replay({"--headless", "--replay", replayFileFor(dir, first)});
    const json verdict = json::parse(replay.sendLine("", 120000));
    EXPECT_TRUE(verdict["same"].get<bool>()) << verdict.dump();
    EXPECT_EQ(replay.wait(), 0);
  }
}

TEST(SimReplay, AReplayFolderThatCannotBeMadeIsRefused) {
  const std::string file = gametest::tempPath("plain-file");
  std::ofstream(file) << "x";
  const gametest::CommandRun r = sim("--matches 1 --save-replays " + file + "/inside");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("cannot make the replay folder"), std::string::npos) << r.output;
}

}  // namespace
