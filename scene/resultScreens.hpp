#pragma once
// The screens that end a match (the result screen, the single-player result screen, the quit
// screen and the disconnect dialog; the tutorial builds its own end screen), the board's decoration
// that the result moves, and their wiring to the clock, the match manager and the board.
namespace ek {
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

struct BoardParts;
class countDown;
class NetworkManager1;

/// Builds the end-of-match screens under `root` and the decoration on the board, and wires
/// them into the clock `cd`, the match manager `nm` (inactive, so that its creation step sees
/// them) and a boardBoss added to the board.
void buildMatchEnd(ek::Scene& scene, ek::GameObject& root, const BoardParts& board, countDown& cd,
                   NetworkManager1& nm, ek::GameObject& loadingScreen);

}  // namespace emberkin
