#pragma once
// The words of a match's end: the sounds it asks for, the back key, and the sizes of its shakes
// and layers. Stored keys are in profile/prefsKeys.hpp, the rewards in PlayerExpManager.
#include <string_view>

#include "engine/math.hpp"

namespace emberkin::endnames {

// Sound operations of the sound manager (played through its rule-sound seam).
inline constexpr std::string_view sndGameEnd = "play_gameendSound";
inline constexpr std::string_view sndButtonTap = "play_ButtonTapSound";

// The back key as the input and the automation interface name it (Escape in the window).
inline constexpr std::string_view backKey = "back";

// Shakes are given in the units of the board's camera, where the 720-pixel height spans two
// units; the engine shakes in logical pixels.
inline constexpr float pixelsPerUnit = 360.f;
inline constexpr ek::Vec2 endGameShake{0.02f * pixelsPerUnit, 0.02f * pixelsPerUnit};
inline constexpr float endGameShakeSeconds = 2.f;
inline constexpr ek::Vec2 titleShake{0.01f * pixelsPerUnit, 0.01f * pixelsPerUnit};
inline constexpr ek::Vec2 boardShake{0.01f * pixelsPerUnit, 0.01f * pixelsPerUnit};

// The result screen's layering: the player's banner above the screen.
inline constexpr int resultBannerDepth = 211, resultPictureDepth = 210, resultNameDepth = 212;

// The experience bar's filler: 0.01 of the bar every 0.01 s.
inline constexpr float fillStep = 0.01f;
inline constexpr double fillStepSeconds = 0.01;
// The bar stops this much short of the true progress after a result.
inline constexpr float fillShortfall = 0.1f;

}  // namespace emberkin::endnames
