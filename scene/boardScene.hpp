#pragma once
// The match board: the eight holders with their slots and tags, the gods, the mana objects,
// the round label, the clock with its timer label, the end-turn control, the rope, the turn
// banner, the spawner points and the dark screen, laid out on the 1280x720 board.
#include <vector>

#include "engine/object.hpp"

namespace ek {
class Scene;
}

namespace emberkin {

/// What the match's behaviours are wired to.
struct BoardParts {
  ek::GameObject* board = nullptr;
  ek::GameObject *godA = nullptr, *god_RemoteA = nullptr, *godB = nullptr, *god_RemoteB = nullptr;
  ek::GameObject *ownGodPosition = nullptr, *enemyGodPosition = nullptr;
  ek::GameObject *ownGodGlow = nullptr, *enemyGodGlow = nullptr;
  ek::GameObject *manaA = nullptr, *manaB = nullptr, *manaRemoteA = nullptr, *manaRemoteB = nullptr;
  ek::GameObject* roundHolder = nullptr;
  ek::GameObject *clock = nullptr, *timerLabel = nullptr;
  ek::GameObject *endTurnButton = nullptr, *endTurnLabel = nullptr;
  ek::GameObject* rope = nullptr;
  ek::GameObject *turnBanner = nullptr, *bannerTop = nullptr, *bannerCentre = nullptr;
  std::vector<ek::GameObject*> bannerCorners;
  ek::GameObject *myBanner = nullptr, *enemyBanner = nullptr, *myBannerPos = nullptr,
                 *enemyBannerPos = nullptr;
  ek::GameObject *startPoint = nullptr, *startPointRemote = nullptr;
  ek::GameObject* darkScreen = nullptr;
};

/// Board geometry in logical pixels (origin top-left, y down).
namespace layout {
inline constexpr float kWidth = 1280, kHeight = 720;
inline constexpr ek::Vec2 kCardSize{100, 140};
inline constexpr float kSlotPitch = 110;
inline constexpr float kEnemyHandY = 72, kEnemyFieldY = 232, kOwnFieldY = 488, kOwnHandY = 636;
inline constexpr float kCentreX = 640, kCentreY = 360;
// The versus screen's veil; its parts lie a few depths above it, all over the loading screen
// (250) that is shown with it.
inline constexpr int kVersusDepth = 253;
}  // namespace layout

/// Builds the board (inactive until a match shows it) under `parent`; the clock, the end-turn
/// control and the holders stay inactive until the match activates them.
BoardParts buildBoard(ek::Scene& scene, ek::GameObject& parent);

}  // namespace emberkin
