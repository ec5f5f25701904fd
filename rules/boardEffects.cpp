/*
 * Makes the board's short-lived effects and its shake. effectTemplates finds or builds one
 * template per effect under the scene's templates, and spawnAt copies a template into the scene,
 * where the copy's EffectLifetime waits out its seconds and destroys it. The caller of spawnAt
 * gets no handle and has nothing to clean up.
 */
#include "rules/boardEffects.hpp"

#include <string>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "rules/ruleNames.hpp"

namespace emberkin {

void EffectLifetime::awake() { startSequence(expire(), "EffectLifetime"); }

ek::Task EffectLifetime::expire() {
  co_await ek::wait(seconds);
  gameObject().destroy();
}

namespace effects {

namespace {
namespace rn = rulenames;
constexpr ek::Vec2 kShakeAmount{8, 8};
constexpr float kShakeSeconds = 0.4f;

ek::GameObject& effect(ek::Scene& scene, std::string_view name, const char* picture, ek::Vec2 size,
                       float seconds) {
  // The name is the key: on a later call the existing template is returned as it stands, and
  // picture, size and seconds are ignored.
  if (ek::GameObject* existing = scene.prefabs().childNamed(std::string(name))) return *existing;
  ek::GameObject& e = scene.create(std::string(name), &scene.prefabs());
  e.sprite.emplace();
  e.sprite->picture = picture;
  e.sprite->size = size;
  e.sprite->depth = 95;
  e.add<EffectLifetime>().seconds = seconds;
  return e;
}
}  // namespace

EffectTemplates effectTemplates(ek::Scene& scene) {
  EffectTemplates t;
  t.placement = &effect(scene, rn::fxPlacement, "effect_placement", {120, 160}, 1.f);
  t.deployPlacement =
      &effect(scene, rn::fxDeployPlacement, "effect_deploy_placement", {120, 160}, 1.f);
  t.hit = &effect(scene, rn::fxHit, "effect_hit", {90, 90}, 1.f);
  t.death = &effect(scene, rn::fxDeath, "effect_death", {110, 110}, 1.5f);
  return t;
}

void spawnAt(ek::Scene& scene, const ek::GameObject& tmpl, const ek::GameObject& at) {
  // A flash that fades by itself: nothing to show when nothing is shown.
  if (!scene.ctx().settings.looks) return;
  ek::GameObject* parent = scene.find(std::string(rulenames::boardObject));
  ek::GameObject& e = scene.instantiate(tmpl, parent ? *parent : scene.root());
  // Set after parenting and in world space, because `at` may sit under a different parent with
  // another origin.
  e.setWorldPosition(at.worldPosition());
}

void shakeBoard(ek::Scene& scene) {
  if (ek::GameObject* board = scene.find(std::string(rulenames::boardObject)))
    scene.tweens().shake(*board, kShakeAmount, kShakeSeconds);
}

}  // namespace effects
}  // namespace emberkin
