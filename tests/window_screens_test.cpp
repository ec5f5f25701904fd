// Screens a person can look at: the full sample board drawn by the game's look and saved as a
// PNG (in $EMBERKIN_SCREENS, else build/screens), with the marks of legal moves checked
// where they should be: green around units that may attack, red around enemies, blue around
// playable hand cards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/window/look_sampler.hpp"
#include "engine/scene.hpp"
#include "tests/window_fixture.hpp"

namespace {

std::string screensDir() {
  const char* env = std::getenv("EMBERKIN_SCREENS");
  std::string dir = env && *env ? env : std::string(EMBERKIN_SCREENS_DIR);
  std::filesystem::create_directories(dir);
  return dir;
}

// The strongest colour of the move mark just outside a card's left edge.
struct Hue {
  int r, g, b;
};
Hue markBeside(const windowtest::Png& png, ek::Vec2 cardCentre) {
  Hue best{0, 0, 0};
  int bestSum = -1;
  const int x = static_cast<int>(cardCentre.x) - 52;
  for (int y = static_cast<int>(cardCentre.y) - 30; y < cardCentre.y + 30; ++y) {
    const int s = png.red(x, y) + png.green(x, y) + png.blue(x, y);
    if (s > bestSum) {
      bestSum = s;
      best = {png.red(x, y), png.green(x, y), png.blue(x, y)};
    }
  }
  return best;
}

TEST(WindowScreens, TheSampleBoardShowsTheMarksInTheirColours) {
  emberkin::LookSampler board;
  windowtest::Screen screen([&](ek::Scene& s) { board = emberkin::buildLookSampler(s); });
  screen.frame();
  const std::string path = screensDir() + "/look-sampler.png";
  std::string error;
  ASSERT_TRUE(screen.window->screenshot(screen.scene(), path, error)) << error;
  std::printf("screen: %s\n", path.c_str());
  windowtest::Png png(path);
  ASSERT_TRUE(png.ok());
  // Enemy battlefield (cards 0..7): red marks; own battlefield (8..15): green on most.
  const Hue enemy = markBeside(png, board.cards[0]->worldPosition());
  EXPECT_GT(enemy.r, enemy.g + 60);
  EXPECT_GT(enemy.r, enemy.b + 60);
  const Hue mine = markBeside(png, board.cards[8]->worldPosition());
  EXPECT_GT(mine.g, mine.r + 60);
  const Hue hand = markBeside(png, board.cards[22]->worldPosition());
  EXPECT_GT(hand.b, hand.r + 60);
}

}  // namespace

namespace {

TEST(WindowScreens, TheCloseUpShowsPortraitsThroughTheirFrames) {
  windowtest::Screen screen([&](ek::Scene& s) { emberkin::buildLookCloseUp(s); });
  screen.frame();
  const std::string path = screensDir() + "/look-closeup.png";
  std::string error;
  ASSERT_TRUE(screen.window->screenshot(screen.scene(), path, error)) << error;
  std::printf("screen: %s\n", path.c_str());
  windowtest::Png png(path);
  ASSERT_TRUE(png.ok());
  // Two cards' portrait windows (the frame lies over the portrait) show different creatures.
  int differing = 0;
  for (int y = 120; y < 180; y += 4)
    for (int x = -60; x < 60; x += 4)
      differing += std::abs(png.red(140 + x, y) - png.red(380 + x, y)) > 30;
  EXPECT_GT(differing, 60);
}

}  // namespace

namespace {

TEST(WindowScreens, EveryCataloguePortraitSideBySide) {
  std::vector<std::string> words;
  std::ifstream f(std::string(EMBERKIN_SOURCE_DIR) + "/assets/AllCards");
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string name, type, word;
    if (in >> name >> type >> word) words.push_back(word);
  }
  ASSERT_FALSE(words.empty());
  windowtest::Screen screen([&](ek::Scene& s) {
    for (size_t i = 0; i < words.size(); ++i) {
      ek::GameObject& o = s.create(words[i]);
      o.position = {92 + (i % 7) * 183.f, 70 + (i / 7) * 142.f};
      o.sprite.emplace();
      o.sprite->picture = "Avatar/" + words[i];
      o.sprite->size = {168, 128};
    }
  });
  screen.frame();
  const std::string path = screensDir() + "/look-portraits.png";
  std::string error;
  ASSERT_TRUE(screen.window->screenshot(screen.scene(), path, error)) << error;
  std::printf("screen: %s\n", path.c_str());
}

}  // namespace
