#include "match/matchEnd.hpp"
#include "match/saturating.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "match/matchEndNames.hpp"
#include "profile/levelRule.hpp"
#include "profile/prefsKeys.hpp"

namespace emberkin::matchend {

namespace pk = prefkeys;

void updateWinStreak(ek::Prefs& prefs) {
  const int32_t streak = saturatingAdd(pk::get(prefs, pk::WinStreak), 1);
  pk::set(prefs, pk::WinStreak, streak);
  if (pk::get(prefs, pk::LongestWinStreak) < streak) pk::set(prefs, pk::LongestWinStreak, streak);
}

void addWin(ek::Prefs& prefs) {
  pk::set(prefs, pk::Wins, saturatingAdd(pk::get(prefs, pk::Wins), 1));
}

void registerMatchTime(ek::Prefs& prefs, float matchTime) {
  const auto t = static_cast<int32_t>(std::trunc(std::clamp(matchTime, 0.f, 2.0e9f)));
  const int32_t longest = pk::get(prefs, pk::LongestMatchTime);
  if (longest == 0 || longest < t) pk::set(prefs, pk::LongestMatchTime, t);
  const int32_t shortest = pk::get(prefs, pk::ShortestMatchTime);
  if (shortest == 0 || shortest > t) pk::set(prefs, pk::ShortestMatchTime, t);
}

ExpBarPlan expBarPlan(int32_t stored, int32_t gain) {
  const auto after = static_cast<int32_t>(std::clamp<int64_t>(int64_t{stored} + gain,
                                                              std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max()));
  const LevelProgress from = levelProgress(stored), to = levelProgress(after);
  ExpBarPlan p;
  p.fromLevel = from.level;
  p.toLevel = to.level;
  p.fromFill = from.fill;
  p.toFill = to.fill - endnames::fillShortfall;
  // Comparing fills alone would leave a level-up showing the old level (0 + 500 points), and
  // would run a bar round without a new level when the shortfall exceeds the gain (a loss at
  // level 5 and up).
  p.levelUp = to.level > from.level;
  if (!p.levelUp) p.toFill = std::max(p.toFill, p.fromFill);
  return p;
}

}  // namespace emberkin::matchend
