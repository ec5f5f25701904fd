// The windowed automation mode of the real program on the dummy video driver: commands drive
// the game, the window is drawn at every advanced frame and "screenshot" saves it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/game_process.hpp"
#include "tests/window_fixture.hpp"

namespace {

TEST(WindowAutomation, ScreenshotsOfTheRunningGameAreSavedAndBadOnesRefused) {
  windowtest::useDummyDrivers();
  gametest::GameProcess game(
      {"--automation", "--prefs", gametest::tempPath("prefs.sqlite"), "--seed", "3"});
  auto r = game.send({{"cmd", "advance"}, {"seconds", 1.0}});
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  const std::string file = windowtest::tempFile("automation.png");
  r = game.send({{"cmd", "screenshot"}, {"file", file}});
  ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
  EXPECT_EQ(r["width"], 1280);
  EXPECT_EQ(r["height"], 720);
  windowtest::Png png(file);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 1280);
  r = game.send({{"cmd", "screenshot"}, {"file", "/nonexistent-dir/x.png"}});
  EXPECT_FALSE(r["ok"].get<bool>());
  r = game.send({{"cmd", "screenshot"}});
  EXPECT_FALSE(r["ok"].get<bool>());
  r = game.send({{"cmd", "quit"}});
  EXPECT_TRUE(r["ok"].get<bool>());
  EXPECT_EQ(game.wait(), 0);
  std::filesystem::remove(file);
}

TEST(WindowAutomation, TheWindowWithNoCommandsStopsAtTheEndOfInput) {
  windowtest::useDummyDrivers();
  gametest::GameProcess game({"--automation", "--prefs", gametest::tempPath("prefs.sqlite")});
  EXPECT_EQ(game.wait(), 0);
}

}  // namespace
