/*
 * Sets the starting look and queues all the tweens in one creation step, leaving the timing to
 * them.
 */
#include "match/SinglePlayerResultAnimator.hpp"

#include <utility>

#include "engine/scene.hpp"
#include "match/matchEndNames.hpp"

namespace emberkin {

void SinglePlayerResultAnimator::awake() {
  ek::GameObject& panel = gameObject();
  auto& tw = scene().tweens();
  panel.scale = {1.5f, 1.5f};
  tw.scaleTo(panel, {1.f, 1.f}, 1.f);
  tw.shake(panel, endnames::titleShake, 1.f);
  for (auto* control : {playAgain.get(), backToMenu.get()}) {
    if (!control) continue;
    // Made transparent at once, or the control would show during the delay.
    ek::setAlpha(*control, 0.f, true);
    ek::TweenOptions late;
    late.delay = 1.f;
    tw.fadeTo(*control, 1.f, 1.f, std::move(late));
  }
}

}  // namespace emberkin
