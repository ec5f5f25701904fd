// Pictures of the tutorial from the real program on SDL's dummy driver: the offer, and every
// lesson's dialog as a player following them meets it, saved as PNGs for a person to look at
// (in $EMBERKIN_SCREENS, else the build folder's "screens") and checked on a few pixels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/game_process.hpp"
#include "tests/tutorial_walk.hpp"
#include "tests/window_fixture.hpp"
#include "tests/window_game_fixture.hpp"

using json = nlohmann::json;

namespace {

std::string shotFile(const std::string& name) {
  return windowgame::screensDir() + "/tutorial_" + name + ".png";
}

// The dialogs' panels are a dark warm brown; the board behind them is lighter or greener.
bool isPanel(const windowtest::Png& p, int x, int y) {
  const int r = p.red(x, y), g = p.green(x, y), b = p.blue(x, y);
  return r < 90 && g < 70 && b < 60 && r >= b;
}

}  // namespace

TEST(TutorialShots, TheOfferScreen) {
  windowtest::useDummyDrivers();
  gametest::GameProcess g({"--automation", "--prefs", gametest::tempPath("tut-offer.sqlite"),
                           "--seed", "7", "--no-ads", "--screen", "tutorial"});
  EXPECT_TRUE(g.send({{"cmd", "advance"}, {"seconds", 0.5}}).value("ok", false));
  const std::string file = shotFile("offer");
  json r = g.send({{"cmd", "screenshot"}, {"file", file}});
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  windowtest::Png png(file);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 1280);
  EXPECT_TRUE(isPanel(png, 640, 250)) << "the offer's panel in the middle";
  g.send({{"cmd", "quit"}});
}

TEST(TutorialShots, EveryLessonAsAFollowerMeetsIt) {
  windowtest::useDummyDrivers();
  gametest::GameProcess g({"--automation", "--prefs", gametest::tempPath("tut-walk.sqlite"),
                           "--seed", "7", "--no-ads", "--quick-match", "tutorial"});
  tutorialwalk::Walk walk;
  walk.send = [&](const json& c) { return g.send(c); };
  std::vector<std::string> files;
  walk.picture = [&](const std::string& step) {
    const std::string file = shotFile(step);
    json r = g.send({{"cmd", "screenshot"}, {"file", file}});
    EXPECT_TRUE(r.value("ok", false)) << r.dump();
    files.push_back(file);
  };
  walk.play();
  EXPECT_EQ(files.size(), walk.met.size());
  // The lessons of the match stand over the enemy's hand: their panel is at the top.
  for (const char* step : {"dialog4", "dialog6", "dialog9", "attackGodDialog", "dialog11"}) {
    windowtest::Png png(shotFile(step));
    ASSERT_TRUE(png.ok()) << step;
    EXPECT_TRUE(isPanel(png, 240, 80)) << step << ": no dialog panel over the enemy's hand";
  }
  g.send({{"cmd", "quit"}});
}
