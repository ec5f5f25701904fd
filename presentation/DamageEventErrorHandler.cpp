#include "presentation/DamageEventErrorHandler.hpp"

#include "engine/object.hpp"

namespace emberkin {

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
      timer = kDone;
      gameObject().setActive(false);
    }
  }
}

}  // namespace emberkin
