#pragma once
// What the end of a match writes into the stored profile, and how its experience bar moves:
// the rules alone, so that the result sequences only decide when they apply.
#include <cstdint>

#include "engine/prefs.hpp"

namespace emberkin::matchend {

/// A win: "WinStreak" + 1, and "LongestWinStreak" raised to the new streak when it was lower
/// (missing values read as 0). Throws ek::PrefsError when the store fails.
void updateWinStreak(ek::Prefs& prefs);

/// A credited win: "Wins" + 1. Throws ek::PrefsError when the store fails.
void addWin(ek::Prefs& prefs);

/// The match-length records of a match of `matchTime` seconds, counted in whole seconds
/// (the fraction dropped): "LongestMatchTime" is replaced when it is 0 or shorter,
/// "ShortestMatchTime" when it is 0 or longer. Storing the same match twice changes nothing.
/// Throws ek::PrefsError when the store fails.
void registerMatchTime(ek::Prefs& prefs, float matchTime);

/// How the result screen's experience bar shows a gain of `gain` on `stored` points.
struct ExpBarPlan {
  int32_t fromLevel = 1, toLevel = 1;  // l0 and l1
  float fromFill = 0, toFill = 0;      // f0, and f1 (the new progress less the shortfall)
  /// The bar runs to the end and restarts with the new level: exactly when the level rises.
  bool levelUp = false;
};

/// The plan for `stored` points plus `gain` (the sum is held inside int32). The bar fills up
/// and restarts only when the level rises, and stays where it is when the shortened new
/// progress would lie behind it.
ExpBarPlan expBarPlan(int32_t stored, int32_t gain);

}  // namespace emberkin::matchend
