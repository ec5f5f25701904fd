#include "match/matchSeams.hpp"

#include <string>

#include "engine/behaviour.hpp"
#include "engine/scene.hpp"
#include "match/matchNames.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin::seams {

void ruleSound(ek::Scene& scene, std::string_view op) {
  ek::GameObject* manager = terms::boardObject(scene, names::soundManager);
  if (auto* s = manager ? manager->get<RuleSoundSeam>() : nullptr) s->playRuleSound(op);
}

bool showInterstitial(ek::Scene& scene) {
  ek::GameObject* controller = scene.findIncludingInactive("AdHelper");
  auto* ads = controller ? controller->get<InterstitialSeam>() : nullptr;
  if (!ads) return false;
  ads->ShowInterstitial();
  return true;
}

}  // namespace emberkin::seams
