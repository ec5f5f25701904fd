/*
 * Wraps single scene operations for the menus, each checking its references first so that callers
 * need not. Moves and fades are handed to the scene's tweens and go on after the call returns.
 */
#include "shell/menuSteps.hpp"

#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/matchSeams.hpp"

namespace emberkin::menusteps {

void show(const ek::Ref<ek::GameObject>& o) {
  if (auto* p = o.get()) p->setActive(true);
}

void hide(const ek::Ref<ek::GameObject>& o) {
  if (auto* p = o.get()) p->setActive(false);
}

// Asks about the whole hierarchy: an active object under a hidden parent counts as not shown, and
// so does an empty reference.
bool shown(const ek::Ref<ek::GameObject>& o) {
  auto* p = o.get();
  return p && p->activeInHierarchy();
}

void moveTo(ek::Behaviour& by, const ek::Ref<ek::GameObject>& panel,
            const ek::Ref<ek::GameObject>& anchor) {
  auto* p = panel.get();
  auto* a = anchor.get();
  if (p && a) by.scene().tweens().moveToObject(*p, *a, kMoveSeconds);
}

void fadeTo(ek::Behaviour& by, const ek::Ref<ek::GameObject>& panel, float alpha) {
  if (auto* p = panel.get()) by.scene().tweens().fadeTo(*p, alpha, kMoveSeconds);
}

void touchable(const ek::Ref<ek::GameObject>& o, bool on) {
  if (auto* p = o.get(); p && p->touch) p->touch->enabled = on;
}

void sound(ek::Behaviour& by, const char* op) { seams::ruleSound(by.scene(), op); }

}  // namespace emberkin::menusteps
