#include "profile/levelRule.hpp"

namespace emberkin {

namespace {
// The bar's fill, computed in single precision as the game always has.
float fillOf(int32_t into, int32_t size) {
  return static_cast<float>(into) / static_cast<float>(size);
}
}  // namespace

LevelProgress levelProgress(int32_t points) {
  constexpr int lowLevels =
      static_cast<int>(sizeof levelStarts / sizeof levelStarts[0]) - 1;  // levels 1..6
  const int32_t highStart = levelStarts[lowLevels];
  LevelProgress p;
  if (points >= highStart) {
    // Subtracting first keeps the arithmetic inside int32 for every int32 input.
    const int32_t above = points - highStart;
    p.level = lowLevels + 1 + above / pointsPerHighLevel;
    p.levelStart = highStart + (p.level - lowLevels - 1) * pointsPerHighLevel;
    p.levelSize = pointsPerHighLevel;
    p.fill = fillOf(above % pointsPerHighLevel, pointsPerHighLevel);
    return p;
  }
  int i = lowLevels - 1;
  while (i > 0 && points < levelStarts[i]) --i;
  p.level = i + 1;
  p.levelStart = levelStarts[i];
  p.levelSize = levelStarts[i + 1] - levelStarts[i];
  // Negative points (a corrupt or hostile server value) would give a negative fill, which
  // no progress bar can show; they count as the very start of level 1.
  p.fill = points < 0 ? 0.f : fillOf(points - p.levelStart, p.levelSize);
  return p;
}

}  // namespace emberkin
