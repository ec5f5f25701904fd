#include "profile/PlayerExpManager.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "profile/decimalText.hpp"
#include "profile/levelRule.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/profileTexts.hpp"
#include "profile/viewParts.hpp"

namespace emberkin {

namespace {
// The bar only shows 0..1; anything outside would draw past its ends.
float barFill(float f) { return std::clamp(f, 0.f, 1.f); }
}  // namespace

void PlayerExpManager::awake() {
  ek::Prefs& prefs = ctx().prefs();
  if (prefkeys::get(prefs, prefkeys::versionReset).empty()) {
    prefs.deleteAll();
    prefkeys::set(prefs, prefkeys::versionReset, prefkeys::versionResetDone);
  }
}

void PlayerExpManager::start() {
  // The rewards come first so that a missing label cannot cost the player a match's points.
  winExp = kWinExp;
  loseExp = kLoseExp;

  ek::Prefs& prefs = ctx().prefs();
  const std::string stored = prefkeys::get(prefs, prefkeys::PlayerExp);
  std::optional<int32_t> points;
  if (stored.empty()) {
    // No profile yet: it starts at 0 points, level 1.
    prefkeys::set(prefs, prefkeys::PlayerExp, prefkeys::PlayerExp.emptyBecomes);
    points = 0;
  } else {
    points = parseDecimalInt(stored);
  }
  if (!points) {
    log().warning("PlayerExp '" + stored + "' is not a whole number; showing 0 points");
    points = 0;
  }
  // The level label is what the match, the random deck and the menus read the level from, so
  // it shows the level rule's result from the first frame (a view by thousands would read "0"
  // below 1000 points and lock every card).
  const LevelProgress lp = levelProgress(*points);
  ShowPlayExp(*points);
  const int64_t reached = std::max<int64_t>(*points, lp.levelStart);
  labelOf(refToNextLevelExp, "refToNextLevelExp").text =
      std::to_string(int64_t{lp.levelStart} + lp.levelSize - reached);
}

void PlayerExpManager::ShowPlayExp(int32_t points) {
  const LevelProgress lp = levelProgress(points);
  ek::Label& levelLabel = labelOf(refToPlayerExp, "refToPlayerExp");
  levelLabel.text = std::to_string(lp.level);
  spriteOf(refToExpSprite, "refToExpSprite").fill = barFill(lp.fill);
  // Other screens read the level from the label, so the static follows the label.
  playerLevel(ctx()) = parseDecimalInt(levelLabel.text).value_or(lp.level);
}

void PlayerExpManager::IncreaseExp(const std::string& wol) {
  ek::Prefs& prefs = ctx().prefs();
  const std::string stored = prefkeys::get(prefs, prefkeys::PlayerExp);
  // An empty value is a profile with no points yet.
  auto points = stored.empty() ? std::optional<int32_t>(0) : parseDecimalInt(stored);
  if (!points) {
    log().error("IncreaseExp: PlayerExp '" + stored + "' is not a whole number; left unchanged");
    return;
  }
  int64_t total = *points;
  if (wol == profiletext::win)
    total += winExp;
  else if (wol == profiletext::lose)
    total += loseExp;
  else {
    ShowPlayExp(*points);
    return;
  }
  // Points never wrap around into negative numbers, however long a player plays.
  total = std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max());
  prefkeys::set(prefs, prefkeys::PlayerExp, std::to_string(total));
  ShowPlayExp(static_cast<int32_t>(total));
}

}  // namespace emberkin
