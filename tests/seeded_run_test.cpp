// One seed, one game: two runs of the real program with the same seed and the same commands log
// the same lines and end on the same board; another seed plays a different game.
#include <gtest/gtest.h>

#include "tests/game_process.hpp"

namespace {

nlohmann::json seededRun(const std::string& seed) {
  gametest::GameProcess game({"--headless", "--prefs", gametest::tempPath("prefs.sqlite"), "--seed",
                              seed, "--quick-match", "bot", "--autopilot", "A"});
  game.send({{"cmd", "advance"}, {"seconds", 120}});
  // The web service's notices tell the real network's timing (no profile server runs here).
  nlohmann::json lines = nlohmann::json::array();
  const nlohmann::json reply = game.send({{"cmd", "log"}});
  for (auto& l : reply["lines"])
    if (l["text"].get<std::string>().rfind("web:", 0) != 0) lines.push_back(l);
  nlohmann::json out{{"log", lines}, {"state", game.send({{"cmd", "state"}})["state"]}};
  game.send({{"cmd", "quit"}});
  game.wait();
  return out;
}

}  // namespace

TEST(SeededRun, TheSameSeedPlaysTheSameGame) {
  const auto a = seededRun("7"), b = seededRun("7"), c = seededRun("8");
  ASSERT_GT(a["log"].size(), 5u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a["state"], c["state"]);
}
