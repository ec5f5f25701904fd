/*
 * A drag start puts the reason on the notice label and starts a sequence that later hides it.
 */
#include "deckbuilding/refusedDrag.hpp"

#include "engine/object.hpp"

namespace emberkin {

std::string refusedDrag::lockedReason(int level) {
  return "This card unlocks at level " + std::to_string(level) +
         ": win matches to gain the experience.";
}

void refusedDrag::onDragStart() {
  ek::GameObject* n = notice.get();
  if (!n || !n->label) return;
  n->label->text = reason;
  n->setActive(true);
  startSequence(hideLater(reason), "hide the refusal");
}

ek::Task refusedDrag::hideLater(std::string shown) {
  // The label may be destroyed during the wait, so it is fetched from the reference again
  // afterwards.
  co_await ek::wait(kShownSeconds);
  // A later refusal's text stays its own full time.
  if (ek::GameObject* n = notice.get(); n && n->label && n->label->text == shown)
    n->setActive(false);
}

}  // namespace emberkin
