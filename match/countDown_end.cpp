// The end of a match on the turn clock: a god's death, the end sequence that picks the result
// for this client's role and the match kind, the match-length records and the plain reload.
#include <string>
#include <utility>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/WinLoseManager.hpp"
#include "match/boardBoss.hpp"
#include "match/countDown.hpp"
#include "match/matchEnd.hpp"
#include "match/matchEndNames.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "profile/PlayerExpManager.hpp"

namespace emberkin {

void countDown::remapEnd(const ek::CloneMap& m) {
  for (auto* r : {&WinLoseScreen, &Win, &Lose, &refSingleplayerEndScreen, &refSingleplayerWin,
                  &refSingleplayerLose, &tutorialScreenEnd, &refToExpThisRound,
                  &refToExpHolderSprite, &refToExpSprite, &refToPlayerExp, &myDesign, &enemyDesign,
                  &enemyGodOutSidePos, &refDesign1, &refDesign2, &refDesign3, &refToGodShower})
    m(*r);
  m(godFrames);
  m(bb);
}

void countDown::killGod(ek::GameObject& god) {
  if (god.tag != names::tagGodA && god.tag != names::tagGodB) {
    log().error("killGod: '" + god.name + "' is not a god (tag '" + god.tag +
                "'); the match goes on");
    return;
  }
  // Two god checks can fall due within one match (two attacks within 2 s); the first ends it.
  if (gameEnded) return;
  gameEnded = true;
  winnerSide = std::string(god.tag == names::tagGodA ? names::sideB : names::sideA);
  ctx().audio().stopMusic();
  seams::ruleSound(scene(), endnames::sndGameEnd);
  startSequence(killGodIE(god.tag), "killGodIE");
}

ek::Task countDown::killGodIE(std::string deadGodTag) {
  if (auto* b = bb.get()) b->ShakeEndGame();
  gameEnded = true;
  co_await ek::wait(1.0);
  const NetworkManager1Statics& f = flags();
  const bool sideALost = deadGodTag == names::tagGodA;
  if (!isMaster()) {
    if (sideALost)
      co_await doWin1Anim(PlayerExpManager::kWinExp);
    else
      co_await doLose1Anim();
    co_return;
  }
  if (f.isTutorialMatch) {
    tutorialScreenEnd->setActive(true);
    co_return;
  }
  if (f.isSinglePlayer && !f.isFakeMP) {
    // A plain bot match shows its panel and stores nothing.
    auto show = [](const ek::Ref<ek::GameObject>& r, bool on) {
      if (auto* o = r.get()) o->setActive(on);
    };
    show(refSingleplayerLose, sideALost);
    show(refSingleplayerWin, !sideALost);
    if (sideALost) show(refToGodShower, false);
    ek::GameObject& screen = refSingleplayerEndScreen.deref();
    screen.setActive(true);
    // The backdrop fades; the panel makes its own entrance (SinglePlayerResultAnimator).
    ek::setAlpha(screen, 0.f, false);
    ek::TweenOptions backdropOnly;
    backdropOnly.includeChildren = false;
    scene().tweens().fadeTo(screen, 1.f, 1.f, std::move(backdropOnly));
    co_return;
  }
  if (sideALost)
    co_await doLoseAnim(PlayerExpManager::kLoseExp);
  else
    co_await doWinAnim(PlayerExpManager::kWinExp);
}

void countDown::matchTimeRegister() {
  matchend::registerMatchTime(ctx().prefs(), static_cast<float>(matchTime_));
}

void countDown::RestartGame() { ctx().requestReload(); }

}  // namespace emberkin
