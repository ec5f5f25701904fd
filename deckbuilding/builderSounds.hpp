#pragma once
// The sounds of the deck builder's screens, asked of the sound manager by operation name; a
// scene without a sound manager stays silent.
#include <string_view>

#include "match/matchSeams.hpp"

namespace emberkin::buildersounds {

inline constexpr std::string_view buttonTap = "play_ButtonTapSound";
inline constexpr std::string_view manaButton = "play_ManaCardButtonSound";
inline constexpr std::string_view cardSelect = "play_CardSelectSound";
inline constexpr std::string_view cardPlacement = "play_CardPlacementSound";

inline void play(ek::Scene& scene, std::string_view op) { seams::ruleSound(scene, op); }

}  // namespace emberkin::buildersounds
