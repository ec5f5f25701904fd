// A bot match from the command line plays on every launch, whatever the store already holds:
// the level the match and the random deck read is the level rule's, so a second launch (a
// stored deck, a few points) or a player with many points is dealt a hand and faced by a bot
// that plays.
#include <gtest/gtest.h>

#include "tests/game_process.hpp"

namespace {

struct MatchSeen {
  int handA = 0, handB = 0;  // the largest hand each side held
  bool botActed = false;     // the bot placed a card or hit side A's god
  bool ended = false;
  std::string level;                // the level label as the match began
  std::vector<std::string> errors;  // the log's error lines
};

// One launch on `prefs` with the autopilot on side A, played until the match ends or ten
// minutes of game time pass.
MatchSeen playBotMatch(const std::string& prefs, const std::string& seed) {
  gametest::GameProcess game(
      {"--headless", "--prefs", prefs, "--seed", seed, "--quick-match", "bot", "--autopilot", "A"});
  MatchSeen seen;
  seen.level = game.send({{"cmd", "dump"}, {"path", "PlayerLevelLabel"}})["object"]["label"];
  for (int step = 0; step < 120 && !seen.ended; ++step) {
    game.send({{"cmd", "advance"}, {"seconds", 5}});
    const nlohmann::json s = game.send({{"cmd", "state"}})["state"];
    if (!s.value("inMatch", false)) break;
    seen.handA = std::max(seen.handA, s["sides"]["A"]["handCount"].get<int>());
    seen.handB = std::max(seen.handB, s["sides"]["B"]["handCount"].get<int>());
    for (auto& slot : s["sides"]["B"]["battlefield"])
      if (!slot.is_null()) seen.botActed = true;
    if (s["sides"]["A"]["god"].get<int>() < 30) seen.botActed = true;
    seen.ended = s["ended"].get<bool>();
  }
  const nlohmann::json log = game.send({{"cmd", "log"}});  // kept alive while it is read
  for (auto& l : log["lines"])
    if (l["level"] == "error") seen.errors.push_back(l["text"]);
  game.send({{"cmd", "quit"}});
  game.wait();
  return seen;
}

void expectAPlayedMatch(const MatchSeen& m, const std::string& what) {
  EXPECT_TRUE(m.errors.empty()) << what << ": " << testing::PrintToString(m.errors);
  EXPECT_GE(m.handA, 3) << what << ": the player was dealt a hand";
  EXPECT_GE(m.handB, 3) << what << ": the bot was dealt a hand";
  EXPECT_TRUE(m.botActed) << what << ": the bot played";
  EXPECT_TRUE(m.ended) << what << ": the match came to an end";
}

}  // namespace

TEST(BotMatchRelaunch, TheSecondLaunchOnOneStorePlaysLikeTheFirst) {
  const std::string prefs = gametest::tempPath("prefs.sqlite");
  const MatchSeen first = playBotMatch(prefs, "3");
  expectAPlayedMatch(first, "first launch");
  // The second launch finds the stored deck and the points the first match left.
  const MatchSeen second = playBotMatch(prefs, "4");
  expectAPlayedMatch(second, "second launch");
  EXPECT_EQ(second.level, "1");
}

TEST(BotMatchRelaunch, StoredPointsGiveTheLevelRulesLevelAndAMatch) {
  struct Case {
    const char* points;
    const char* level;
  } cases[] = {{"500", "2"}, {"14400", "8"}};
  for (const auto& c : cases) {
    const std::string prefs = gametest::tempPath("prefs.sqlite");
    {
      gametest::GameProcess setup({"--headless", "--prefs", prefs});
      ASSERT_TRUE(
          setup.send({{"cmd", "setpref"}, {"key", "PlayerExp"}, {"value", c.points}})["ok"]);
      setup.send({{"cmd", "quit"}});
      setup.wait();
    }
    const MatchSeen m = playBotMatch(prefs, "5");
    expectAPlayedMatch(m, std::string(c.points) + " points");
    EXPECT_EQ(m.level, c.level) << c.points << " points";
  }
}
