#include "apps/common/finger.hpp"

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/ruleTerms.hpp"
#include "presentation/Deck_Arranger.hpp"

namespace emberkin {

using namespace terms;

namespace {
// A drag; `pressed` is what the press reaches when the caller knows it already.
ek::Task drag(ek::Scene& scene, bool pressKnown, ek::GameObject* pressed, ek::Vec2 from,
              ek::Vec2 to) {
  auto& in = scene.input();
  if (pressKnown)
    in.downOn(pressed, from, 0);
  else
    in.down(from, 0);
  co_await ek::nextFrame();
  if (scene.ctx().settings.shortDrags) {
    // The release moves the pointer to the target first, which starts the drag and carries the
    // card there in one step, then drops it: the handlers meet the same calls in the same order.
    in.up(to);
    co_await ek::nextFrame();
    co_return;
  }
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    in.move(from + (to - from) * (static_cast<float>(i) / kSteps));
    co_await ek::nextFrame();
  }
  in.up(to);
  co_await ek::nextFrame();
}
}  // namespace

ek::Task fingerDrag(ek::Scene& scene, ek::Vec2 from, ek::Vec2 to) {
  return drag(scene, false, nullptr, from, to);
}

ek::Task fingerDrag(ek::Scene& scene, ek::GameObject& pressed, ek::Vec2 from, ek::Vec2 to) {
  return drag(scene, true, &pressed, from, to);
}

ek::Task fingerTap(ek::Scene& scene, ek::Vec2 at) {
  auto& in = scene.input();
  in.down(at, 0);
  co_await ek::nextFrame();
  in.up(at);
  co_await ek::nextFrame();
}

bool boardAtRest(ek::Scene& scene, ek::ClientContext& c, std::string_view side) {
  const ek::TweenManager& tweens = scene.tweens();
  for (const SlotList* list :
       {&friendlyHand(c, side), &friendlyBattlefield(c, side), &enemyBattlefield(c, side)}) {
    // The slots of a list stand under one arranger, which need be asked only once.
    const ek::GameObject* askedParent = nullptr;
    for (const auto& ref : *list) {
      ek::GameObject* slot = ref.get();
      if (!slot) continue;
      if (slot->childCount() > 1) return false;  // a card arriving over another
      if (ek::GameObject* card = cardOfSlot(slot); card && tweens.isTweening(*card)) return false;
      ek::GameObject* parent = slot->parent();
      if (!parent || parent == askedParent) continue;
      if (auto* arranger = parent->get<Deck_Arranger>(); arranger && arranger->hasGap())
        return false;
      askedParent = parent;
    }
  }
  return true;
}

}  // namespace emberkin
