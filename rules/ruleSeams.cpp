/*
 * Passes events of the card rules on to the tutorial and the turn clock. Each call looks up the
 * object by name and then its behaviour, and keeps neither, so one added or removed during the
 * match is noticed at the next call.
 */
#include "rules/ruleSeams.hpp"

#include <string>

#include "engine/behaviour.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "rules/ruleNames.hpp"

namespace emberkin::seams {

namespace {
template <class Seam>
Seam* seamOn(const ek::GameObject* obj) {
  // Accepts null so that the result of named can be passed straight in.
  if (!obj) return nullptr;
  // A removed behaviour can still be in the list, so it is skipped.
  for (auto& b : obj->behaviours())
    if (auto* s = ek::behaviourCast<Seam>(b.get()); s && !b->removed()) return s;
  return nullptr;
}

ek::GameObject* named(ek::Scene& scene, std::string_view name) {
  return scene.findIncludingInactive(std::string(name));
}
}  // namespace

void tutorialStep(ek::Scene& scene, std::string_view step) {
  if (!scene.ctx().statics<NetworkManager1Statics>().isTutorialMatch) return;
  if (auto* t = seamOn<TutorialStepSeam>(named(scene, names::networkManager)))
    t->tutorialStep(step);
}

void killGod(ek::Scene& scene, ek::GameObject& god) {
  // The turn clock ends the match (match/countDown_end.cpp); a board without one only logs.
  ek::GameObject* clock = named(scene, names::clock);
  if (auto* cd = clock ? clock->get<countDown>() : nullptr) {
    cd->killGod(god);
    return;
  }
  scene.log().info(std::string(rulenames::logKillGod) + god.tag);
}

}  // namespace emberkin::seams
