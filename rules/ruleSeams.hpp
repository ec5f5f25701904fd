#pragma once
// Where the card rules meet parts of the game that may not be on the board: the tutorial and
// the match end. Each part implements its small interface next to its behaviour; the rules find it
// on the named object and skip the call when nothing there implements it, so a match runs before
// those parts exist.
#include <string_view>

// The sound seam belongs to the match and the depth seam to the presentation; the rules use both.
#include "match/matchSeams.hpp"
#include "presentation/presentationSeams.hpp"

namespace ek {
class Behaviour;
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

namespace seams {

/// In a tutorial match, tells the tutorial that `step` happened; nothing otherwise or when the
/// tutorial is not on the board.
void tutorialStep(ek::Scene& scene, std::string_view step);
/// Asks the turn clock to end the match for `god` (countDown.killGod); without a clock on the
/// board it only logs "killGod " and the god's tag.
void killGod(ek::Scene& scene, ek::GameObject& god);

}  // namespace seams
}  // namespace emberkin
