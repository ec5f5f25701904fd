#include "match/boardBoss.hpp"

#include <string>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/matchEndNames.hpp"
#include "match/matchStatics.hpp"

namespace emberkin {

namespace {
bool shown(const ek::Ref<ek::GameObject>& r) {
  const ek::GameObject* o = r.get();
  return o && o->activeSelf();
}
}  // namespace

void boardBoss::update() {
  if (!scene().input().keyPressed(std::string(endnames::backKey))) return;
  if (shown(quitScreen)) {
    quitScreen->setActive(false);
    return;
  }
  if (shown(resultScreen) || shown(singlePlayerScreen) || shown(loadingScreen)) return;
  if (auto* q = quitScreen.get()) q->setActive(true);
}

void boardBoss::Shake() {
  if (auto* bg = backgroundShake.get()) scene().tweens().shake(*bg, endnames::boardShake, 1.f);
}

void boardBoss::ShakeEndGame() {
  if (auto* bg = backgroundShake.get())
    scene().tweens().shake(*bg, endnames::endGameShake, endnames::endGameShakeSeconds);
}

void boardBoss::TutorialTurnOff() {
  if (ctx().statics<NetworkManager1Statics>().isTutorialMatch) return;
  for (auto& b : tutorialBlockers)
    if (auto* o = b.get()) o->setActive(false);
}

}  // namespace emberkin
