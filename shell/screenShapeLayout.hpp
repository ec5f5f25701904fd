#pragma once
// The interface's layout by the screen's shape (height divided by width): the screen groups'
// scale, the top bar's scale and place, the places of its three buttons, the loading images and,
// on 16:10 screens, the match's timer and end-turn controls.
#include <optional>

#include "engine/behaviour.hpp"
#include "engine/math.hpp"

namespace emberkin {

/// One row of the layout table, in the table's own units: positions from the screen's centre
/// (or the top bar's) with y up.
struct ScreenShape {
  float screensScale = 0.85f;
  std::optional<float> topBarScale;  // unchanged when absent
  std::optional<ek::Vec2> topBarPosition;
  std::optional<ek::Vec2> settingsPosition, infoPosition, achievementsPosition;
  std::optional<ek::Vec2> loadingImagesPosition;
  std::optional<ek::Vec2> timerPosition, endTurnPosition;
};

/// The first row whose (exclusive) bounds hold `aspect` = height / width.
ScreenShape screenShapeFor(float aspect);

/// `NetworkManager1.CheckScreenResolutions`, run with the match manager's creation step. Our
/// screens are laid out for the row a 16:9 screen gets; each part named in the table
/// ("mScreens", "mScreens2", "mTopHUD", "mSettingsButton", "mInfoButton",
/// "mAchievementsButton", "mBottomLoadingImage1"/"2", "mTimerButtonObject", "mEndTurnButton")
/// that the scene has is scaled and moved by the difference between the device's row and that
/// one, so a 16:9 screen shows the layout as drawn. Parts the scene lacks are passed over.
class ScreenShapeLayout : public ek::BehaviourT<ScreenShapeLayout> {
 public:
  static constexpr const char* kTypeName = "ScreenShapeLayout";
  void awake() override { CheckScreenResolutions(); }
  void CheckScreenResolutions();
};

}  // namespace emberkin
