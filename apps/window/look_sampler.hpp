#pragma once
// A full board drawn with the look's pictures and no game rules: both battlefields and both
// hands full, gods, mana, the rope, the end-turn control, the marks of legal moves and an
// attack line. The frame benchmark and the screen tests draw it; it is also the quickest way
// to look at every picture together.
#include <vector>

namespace ek {
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

struct LookSampler {
  std::vector<ek::GameObject*> cards;   // 16 on the battlefields, then 12 in the hands
  std::vector<ek::GameObject*> labels;  // every label of the board
  ek::GameObject* banner = nullptr;     // the turn banner (shown)
  ek::GameObject* rope = nullptr;
};

/// Builds the board into an empty scene.
LookSampler buildLookSampler(ek::Scene& scene);
/// Builds a close-up into an empty scene: the four card frames, a card back, the badges, icons
/// and marks, both gods and an attack line, all large enough to judge their details.
void buildLookCloseUp(ek::Scene& scene);
/// Starts tweens on the board (cards rising and settling, the rope burning, a god shaking), as
/// a match keeps a few running; call it again whenever they have ended.
void stirLookSampler(ek::Scene& scene, const LookSampler& board);

}  // namespace emberkin
