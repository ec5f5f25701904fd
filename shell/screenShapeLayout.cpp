/*
 * Fits a layout drawn for 16:9 to the device's screen shape. screenShapeFor turns the aspect into
 * a table row, and CheckScreenResolutions applies the difference between that row and the 16:9 one
 * to the named parts.
 */
#include "shell/screenShapeLayout.hpp"

#include "engine/context.hpp"
#include "engine/device.hpp"
#include "engine/scene.hpp"

namespace emberkin {

ScreenShape screenShapeFor(float a) {
  ScreenShape s;
  // Bounds are exclusive, so an aspect of exactly 0.49 falls through to the last row, as does 16:9
  // with 0.5625.
  if (a > 0.49f && a < 0.55f) {
    s.topBarScale = 1.475f;
    s.topBarPosition = ek::Vec2{0, 335};
    s.settingsPosition = ek::Vec2{-534, 20.6f};
    s.infoPosition = s.achievementsPosition = ek::Vec2{534, 20.6f};
    s.loadingImagesPosition = ek::Vec2{0, -275};
  } else if (a > 0.45f && a < 0.49f) {
    s.screensScale = 0.8f;
  } else if (a > 0.62f && a < 0.63f) {
    s.topBarScale = 1.18f;
    s.topBarPosition = ek::Vec2{0, 350};
    s.settingsPosition = ek::Vec2{-536.3f, 21.6f};
    s.infoPosition = s.achievementsPosition = ek::Vec2{536.3f, 21.6f};
    s.loadingImagesPosition = ek::Vec2{0, -275};
    s.timerPosition = ek::Vec2{-625, 44};
    s.endTurnPosition = ek::Vec2{625, 44};
  } else {
    s.topBarScale = 1.31f;
    s.topBarPosition = ek::Vec2{0, 350};
    s.settingsPosition = ek::Vec2{-533, 23};
    s.infoPosition = s.achievementsPosition = ek::Vec2{533, 23};
    s.loadingImagesPosition = ek::Vec2{0, -275};
  }
  return s;
}

// Scales are multiplied and places shifted from their current values, so a second run on a screen
// of another shape would apply the change twice.
void ScreenShapeLayout::CheckScreenResolutions() {
  const ek::Vec2 size = ctx().device().screenSize;
  if (size.x <= 0 || size.y <= 0) return;
  const ScreenShape now = screenShapeFor(size.y / size.x);
  // This is the last row, which sets the top bar's scale and position; the unchecked reads of
  // drawn below rely on that.
  const ScreenShape drawn = screenShapeFor(720.f / 1280.f);
  auto part = [this](const char* n) { return scene().findIncludingInactive(n); };
  for (const char* n : {"mScreens", "mScreens2"})
    if (auto* g = part(n)) g->scale = g->scale * (now.screensScale / drawn.screensScale);
  if (auto* bar = part("mTopHUD")) {
    if (now.topBarScale) bar->scale = bar->scale * (*now.topBarScale / *drawn.topBarScale);
    // The table's y points up; ours down.
    if (now.topBarPosition)
      bar->position.y -= now.topBarPosition->y - drawn.topBarPosition->y;
  }
  // For an aspect of 0.5 the settings button moves by -534 + 533 = -1 in x and by 23 - 20.6 = 2.4
  // down.
  auto shift = [&](const char* n, const std::optional<ek::Vec2>& to,
                   const std::optional<ek::Vec2>& from) {
    auto* o = part(n);
    if (!o || !to || !from) return;
    o->position.x += to->x - from->x;
    o->position.y -= to->y - from->y;
  };
  shift("mSettingsButton", now.settingsPosition, drawn.settingsPosition);
  shift("mInfoButton", now.infoPosition, drawn.infoPosition);
  shift("mAchievementsButton", now.achievementsPosition, drawn.achievementsPosition);
  shift("mBottomLoadingImage1", now.loadingImagesPosition, drawn.loadingImagesPosition);
  shift("mBottomLoadingImage2", now.loadingImagesPosition, drawn.loadingImagesPosition);
  // Only 16:10 screens move the match's two controls, to the board's edges at its middle.
  if (now.timerPosition)
    if (auto* t = part("mTimerButtonObject")) t->position = {640 + now.timerPosition->x, 360 - now.timerPosition->y};
  // Set outright from the centre (640, 360) of a 1280 by 720 layout: 640 + 625 = 1265 and 360 - 44
  // = 316.
  if (now.endTurnPosition)
    if (auto* e = part("mEndTurnButton")) e->position = {640 + now.endTurnPosition->x, 360 - now.endTurnPosition->y};
}

}  // namespace emberkin
