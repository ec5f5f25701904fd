#include "presentation/attackIndicator.hpp"

#include "engine/scene.hpp"
#include "presentation/UIDragDropItem1.hpp"

namespace emberkin {

ek::GameObject& attackIndicatorTemplate(ek::Scene& scene) {
  if (ek::GameObject* existing = scene.prefabs().childNamed(kAttackIndicatorName)) return *existing;
  ek::GameObject& t = scene.create(kAttackIndicatorName, &scene.prefabs());
  t.sprite.emplace();
  t.sprite->picture = "attack_indicator";
  t.sprite->size = {56, 56};
  t.sprite->depth = 120;
  // Its own touch area goes off when its drag starts, so the finger finds the target below.
  t.touch.emplace();
  t.touch->size = {56, 56};
  t.touch->depth = 120;
  t.add<UIDragDropItem1>();
  return t;
}

}  // namespace emberkin
