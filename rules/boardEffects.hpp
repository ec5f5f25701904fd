#pragma once
// The short-lived effects of the card rules (a card landing, a hit, a death) and the board
// shake of heavy hits. Effects are copies of small templates that fade and remove themselves.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace ek {
class Scene;
}

namespace emberkin {

/// Removes its object a fixed time after it appears (an effect that has played).
class EffectLifetime : public ek::BehaviourT<EffectLifetime> {
 public:
  static constexpr const char* kTypeName = "EffectLifetime";
  float seconds = 1.f;
  void awake() override;

 private:
  ek::Task expire();
};

namespace effects {

/// The effect templates, kept with the scene's templates.
struct EffectTemplates {
  ek::GameObject* placement = nullptr;        // a unit lands
  ek::GameObject* deployPlacement = nullptr;  // any other card lands
  ek::GameObject* hit = nullptr;
  ek::GameObject* death = nullptr;
};

/// Builds the four effect templates under the scene's templates, or returns those already there.
EffectTemplates effectTemplates(ek::Scene& scene);
/// Copies `tmpl` to the world position of `at`, on the board (the scene root without one), so
/// it outlives the card it shows on.
void spawnAt(ek::Scene& scene, const ek::GameObject& tmpl, const ek::GameObject& at);
/// Shakes the "Board" object briefly; nothing when the scene has none.
void shakeBoard(ek::Scene& scene);

}  // namespace effects
}  // namespace emberkin
