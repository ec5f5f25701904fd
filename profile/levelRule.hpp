#pragma once
// The level rule: which level a number of experience points reaches and how far the player
// has come within it. The experience display and the end-of-match experience bar share it.

#include <cstdint>

namespace emberkin {

// Where a number of points stands: the level, the first point of that level, the points the
// level spans, and the fill of the progress bar, (points - levelStart) / levelSize.
struct LevelProgress {
  int32_t level = 1;
  int32_t levelStart = 0;
  int32_t levelSize = 300;
  float fill = 0.f;  // single precision, in [0, 1)
};

// Levels 1 to 6 begin at these points; from level 7 on every level spans the last size.
inline constexpr int32_t levelStarts[] = {0, 300, 1000, 2000, 3400, 6400, 10400};
inline constexpr int32_t pointsPerHighLevel = 4000;

// The level and progress for `points`: 0-299 is level 1, 300-999 level 2, 1000-1999 level 3,
// 2000-3399 level 4, 3400-6399 level 5, 6400-10399 level 6, and from 10400 one level per
// 4000 points. Points below 0 count as level 1 with an empty bar. Never fails.
LevelProgress levelProgress(int32_t points);

}  // namespace emberkin
