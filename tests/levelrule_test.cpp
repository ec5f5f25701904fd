// The level rule at every boundary, across a sweep of points, and the decimal reading of the
// numbers the profile keeps as text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "profile/decimalText.hpp"
#include "profile/levelRule.hpp"

using emberkin::levelProgress;
using emberkin::parseDecimalInt;

namespace {
// The two ends of the int32_t range, used below as extreme points and as the last decimal texts
// that still fit.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
}  // namespace

// Most rows pair the last point of a level with the first of the next. In the kMax row, 2147473247
// points lie past 10400, which makes 536868 whole steps of 4000 and 1247 over: level 536875, fill
// 1247/4000.
TEST(LevelRule, BoundariesGiveTheLevelAndTheSinglePrecisionFill) {
  struct Case {
    int32_t points;
    int32_t level;
    float fill;
  } cases[] = {
      {kMin, 1, 0.f},
      {-1, 1, 0.f},
      {0, 1, 0.f},
      {150, 1, 150.f / 300.f},
      {299, 1, 299.f / 300.f},
      {300, 2, 0.f},
      {999, 2, 699.f / 700.f},
      {1000, 3, 0.f},
      {1999, 3, 999.f / 1000.f},
      {2000, 4, 0.f},
      {3399, 4, 1399.f / 1400.f},
      {3400, 5, 0.f},
      {6399, 5, 2999.f / 3000.f},
      {6400, 6, 0.f},
      {10399, 6, 3999.f / 4000.f},
      {10400, 7, 0.f},
      {12400, 7, 0.5f},
      {14399, 7, 3999.f / 4000.f},
      {14400, 8, 0.f},
      {18400, 9, 0.f},
      {kMax, 7 + (kMax - 10400) / 4000, static_cast<float>((kMax - 10400) % 4000) / 4000.f},
  };
  for (const auto& c : cases) {
    const auto p = levelProgress(c.points);
    EXPECT_EQ(p.level, c.level) << c.points << " points";
    // Exact float equality, with no tolerance: the fill must match the single-precision quotient
    // to the last bit.
    EXPECT_EQ(p.fill, c.fill) << c.points << " points";
  }
}

TEST(LevelRule, EveryLevelStartsWhereTheLastEndsWithAnEmptyBar) {
  // Walking point by point: the level never goes down, rises by one exactly at a level's
  // start (with an empty bar there), and the bar always stays within [0, 1).
  auto prev = levelProgress(-50);
  for (int32_t points = -49; points <= 40000; ++points) {
    const auto p = levelProgress(points);
    ASSERT_GE(p.fill, 0.f) << points;
    ASSERT_LT(p.fill, 1.f) << points;
    if (p.level != prev.level) {
      ASSERT_EQ(p.level, prev.level + 1) << points;
      ASSERT_EQ(p.levelStart, points) << points;
      ASSERT_EQ(p.fill, 0.f) << points;
      // At 1000 points, prev starts at 300 and is 700 long, so no point falls between two levels
      // or into both.
      ASSERT_EQ(prev.levelStart + prev.levelSize, points)
          << "level " << prev.level << " ends where " << p.level << " starts";
    } else {
      // This also holds below zero, so negative points must report the same start as the rest of
      // level 1.
      ASSERT_EQ(p.levelStart, prev.levelStart) << points;
    }
    // Negative points are left out because the formula would give a fill below zero there, while
    // the bar must stay empty.
    if (points >= 0) {
      ASSERT_EQ(p.fill, static_cast<float>(points - p.levelStart) / static_cast<float>(p.levelSize))
          << points;
    }
    prev = p;
  }
  EXPECT_EQ(prev.level, 14);  // 40000 = 10400 + 7 * 4000 + 1600
}

// An empty optional means the text was refused, which keeps it distinct from a real 0. The last
// case has an explicit length of 3 so the NUL inside survives, and its literal is split so that
// "\0" and "0" do not merge into one octal escape.
TEST(DecimalText, OnlyPlainDecimalIntegersInRangeAreRead) {
  struct Case {
    std::string text;
    std::optional<int32_t> value;
  } cases[] = {
      {"0", 0},
      {"1500", 1500},
      {"-200", -200},
      {"007", 7},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5.0", std::nullopt},
      {"1e3", std::nullopt},
      {"abc", std::nullopt},
      {std::string("5\0"
                   "0",
                   3),
       std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDecimalInt(c.text), c.value) << "'" << c.text << "'";
}
