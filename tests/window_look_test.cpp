// The look drawn by code: every picture word draws something, tinted pictures stay neutral so
// their sprite's colour shows, and every portrait word gives a creature of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "presentation/look/look_painter.hpp"
#include "presentation/look/picture_names.hpp"

namespace {

using emberkin::look::LookPainter;
namespace pics = emberkin::look::pictures;

// A pixel is one 32-bit word with alpha in the top byte, then red, green and blue. For 0xff204060
// these four helpers give 255, 32, 64 and 96.
int alpha(uint32_t p) { return p >> 24; }
int red(uint32_t p) { return (p >> 16) & 0xff; }
int green(uint32_t p) { return (p >> 8) & 0xff; }
int blue(uint32_t p) { return p & 0xff; }

// Counts the pixels that would be visible: alpha must be above 16 of 255, so a faint haze around a
// drawing does not count as covered.
size_t coveredPixels(const ek::sdl::PixelImage& img) {
  size_t n = 0;
  for (uint32_t p : img.pixels) n += alpha(p) > 16;
  return n;
}

// Average gap per colour channel, from 0 for equal colours to 255. Alpha is ignored. Both images
// must have the same size and at least one pixel, since b is indexed by a's length and the sum is
// divided by it. One pixel pair that differs by 30 in red alone gives 30 / 3 = 10.
double meanDifference(const ek::sdl::PixelImage& a, const ek::sdl::PixelImage& b) {
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    sum += std::abs(red(a.pixels[i]) - red(b.pixels[i])) +
           std::abs(green(a.pixels[i]) - green(b.pixels[i])) +
           std::abs(blue(a.pixels[i]) - blue(b.pixels[i]));
  return sum / (a.pixels.size() * 3.0);
}

// Takes the third whitespace-separated field of each line and skips lines with fewer than three. A
// file that cannot be opened gives an empty list, not an error, so the caller has to check the
// count.
std::vector<std::string> catalogueWords() {
  std::ifstream f(std::string(EMBERKIN_SOURCE_DIR) + "/assets/AllCards");
  std::vector<std::string> words;
  std::string line;
  while (std::getline(f, line)) {
    // A stream per line keeps a short line from taking its missing fields from the next one.
    std::istringstream in(line);
    std::string name, type, word;
    if (in >> name >> type >> word) words.push_back(word);
  }
  return words;
}

TEST(WindowLook, EveryPictureDrawsAtSmallAndLargeSizes) {
  LookPainter painter;
  for (const std::string& name : painter.names()) {
    // A tiny square, a tall card shape and a wide strip, so a drawing that works in only one
    // proportion is caught.
    for (auto [w, h] : {std::pair{16, 16}, std::pair{100, 140}, std::pair{420, 90}}) {
      const auto img = painter.paint(name, w, h);
      ASSERT_EQ(img.width, w);
      ASSERT_EQ(img.height, h);
      ASSERT_EQ(img.pixels.size(), static_cast<size_t>(w * h));
      // The one picture that must stay blank; the coverage minimum below would reject it.
      if (name == pics::kIconNone) {
        EXPECT_EQ(coveredPixels(img), 0u);
      } else {
        // At least about a fiftieth must be covered. The division is whole-number: 16x16 gives 256
        // / 50 = 5, so six pixels are needed, and 100x140 needs 281.
        EXPECT_GT(coveredPixels(img), static_cast<size_t>(w * h) / 50)
            << name << " at " << w << "x" << h;
      }
    }
  }
}

TEST(WindowLook, TheGamesPictureWordsAllHaveDrawingsOfTheirOwn) {
  LookPainter painter;
  for (std::string_view n : {pics::kBoardBackground,
                             pics::kSlot,
                             pics::kFrameUnit,
                             pics::kFrameSpell,
                             pics::kFrameSpellDeploy,
                             pics::kFramePeriodic,
                             pics::kCardBack,
                             pics::kCardState,
                             pics::kBadgeMana,
                             pics::kBadgeHealth,
                             pics::kBadgeDamage,
                             pics::kBadgeShield,
                             pics::kBadgeSpell,
                             pics::kIconTaunt,
                             pics::kIconSpell,
                             pics::kIconHero,
                             pics::kIconSpecial,
                             pics::kMarkDeath,
                             pics::kMarkTaunt,
                             pics::kMarkSleep,
                             pics::kGod1,
                             pics::kGod2,
                             pics::kRope,
                             pics::kEndTurn,
                             pics::kTurnBanner,
                             pics::kAttackLine,
                             pics::kBadgeHit,
                             pics::kZoomPanel,
                             pics::kMarkGrowDamage,
                             pics::kArtSword,
                             pics::kArtHealth})
    EXPECT_TRUE(painter.knows(std::string(n))) << n;
  EXPECT_TRUE(painter.knows("Avatar/wolf"));
  // Shows that knows() can say no; without this the checks above would pass even if it accepted
  // every word.
  EXPECT_FALSE(painter.knows("no_such_picture"));
}

TEST(WindowLook, PicturesTintedByTheirSpriteAreNeutralGrey) {
  // The move marks and slots take their colour (blue, green, red, white) from the sprite, so
  // they must be drawn without a hue of their own.
  LookPainter painter;
  for (std::string_view n :
       {pics::kCardState, pics::kSlot, pics::kSlotBattlefield, pics::kMarkArrow, pics::kGodGlow,
        pics::kWhite, pics::kDarkScreen, pics::kSpellGlow, pics::kSpellBoardGlow}) {
    const auto img = painter.paint(std::string(n), 108, 148);
    for (uint32_t p : img.pixels) {
      // Almost transparent pixels are skipped, as their hue would hardly show.
      if (alpha(p) < 8) continue;
      // Grey means the channels lie within 2 of each other: (200, 201, 202) passes, (200, 200,
      // 203) fails.
      ASSERT_LE(std::max({red(p), green(p), blue(p)}) - std::min({red(p), green(p), blue(p)}), 2)
          << n;
    }
  }
}

TEST(WindowLook, AnUnknownWordGetsAnOpaqueNeutralPanel) {
  LookPainter painter;
  const auto img = painter.paint("no_such_picture", 60, 40);
  // Pixels are stored row by row, so row 20, column 30 of a 60-wide image is index 1230.
  const uint32_t centre = img.pixels[20 * 60 + 30];
  EXPECT_EQ(alpha(centre), 255);
  EXPECT_GT(red(centre), 180);
  EXPECT_LE(std::abs(red(centre) - blue(centre)), 30);
}

TEST(WindowLook, EveryCatalogueCardHasAPortraitOfItsOwnAndTheSameWordDrawsTheSame) {
  LookPainter painter;
  const auto words = catalogueWords();
  // Guards against a missing or cut-down catalogue, with which the loops below would pass having
  // compared little or nothing.
  ASSERT_GE(words.size(), 30u);
  std::vector<ek::sdl::PixelImage> portraits;
  for (auto& w : words) portraits.push_back(painter.paint("Avatar/" + w, 84, 64));
  for (size_t i = 0; i < words.size(); ++i) {
    // Repainted after all the other portraits, so a drawing that depended on paint order or on
    // chance would differ here.
    EXPECT_EQ(portraits[i].pixels, painter.paint("Avatar/" + words[i], 84, 64).pixels) << words[i];
    // More than nine tenths of the area must be covered: 84 * 64 * 9 / 10 is 4838 pixels out of
    // 5376.
    EXPECT_GT(coveredPixels(portraits[i]), 84u * 64 * 9 / 10) << words[i];
    // Starting at i + 1 compares each pair once and no portrait with itself. A word listed twice
    // in the catalogue fails here, as its difference is 0.
    for (size_t j = i + 1; j < words.size(); ++j)
      EXPECT_GT(meanDifference(portraits[i], portraits[j]), 12.0)
          << words[i] << " looks like " << words[j];
  }
}

}  // namespace
