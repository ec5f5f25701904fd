/*
 * Hides its own object after a count of seconds in timer, the one state that update, hide and
 * onDisable share.
 */
#include "presentation/DamageEventErrorHandler.hpp"

#include <limits>

#include "engine/object.hpp"
#include "engine/scene.hpp"

namespace emberkin {

void DamageEventErrorHandler::awake() {
  timer = 0;
  scene().addDueHint(*this, [this] {
    return timer == 0 || timer > kHideAt ? time() : std::numeric_limits<double>::infinity();
  });
}

void DamageEventErrorHandler::update() {
  if (timer == 0) {
    timer = 1;
    startSequence(hide(), "hideBadge");
  } else if (timer > kHideAt) {
    timer = 0;
  }
}

void DamageEventErrorHandler::onDisable() {
  if (timer > 0 && timer < kDone) timer = 0;
}

ek::Task DamageEventErrorHandler::hide() {
  while (timer < kHideAt) {
    timer += 1;
    co_await ek::wait(1.0);
    if (timer == kHideAt) {
      // Set before setActive(false), so that onDisable, which resets only counts below kDone,
      // leaves this one for update to reset.
      timer = kDone;
      gameObject().setActive(false);
    }
  }
}

}  // namespace emberkin
