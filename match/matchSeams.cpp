/*
 * Finds each seam's carrier by object name at every call and keeps no pointer between calls, so an
 * absent object or behaviour ends in a quiet default.
 */
#include "match/matchSeams.hpp"

#include <string>

#include "engine/behaviour.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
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
  // True means only that the controller was asked; it shows something only when an interstitial is
  // ready.
  return true;
}

MoveReplaySeam* moveReplay(ek::Scene& scene) {
  const auto& flags = scene.ctx().statics<NetworkManager1Statics>();
  // Tested before the lookup, so a bot match gets null even if the manager carries a replay.
  if (flags.isSinglePlayer || flags.isTutorialMatch) return nullptr;
  ek::GameObject* manager = scene.findIncludingInactive(std::string(names::networkManager));
  return manager ? manager->get<MoveReplaySeam>() : nullptr;
}

bool boardAtRest(ek::Scene& scene) {
  MoveReplaySeam* replay = moveReplay(scene);
  // Null counts as at rest, so a human match without a replay behaviour is not held up either.
  return !replay || replay->boardAtRest();
}

}  // namespace emberkin::seams
