/*
 * Answers the back key each frame and changes the board on request: shakes, tutorial blockers and
 * banners. Only the back key is handled by the frame update; the rest waits to be called. The
 * banner step writes both names first and then hands over to the picture step, which can also be
 * called alone.
 */
#include "match/boardBoss.hpp"

#include <string>

#include "engine/context.hpp"
#include "engine/random.hpp"
#include "engine/scene.hpp"
#include "match/ghostName.hpp"
#include "match/matchEndNames.hpp"
#include "match/matchStatics.hpp"
#include "profile/prefsKeys.hpp"

namespace emberkin {

namespace {
bool shown(const ek::Ref<ek::GameObject>& r) {
  const ek::GameObject* o = r.get();
  return o && o->activeSelf();
}
}  // namespace

void boardBoss::update() {
  // Asked every frame: the key's name is made once.
  static const std::string backKey(endnames::backKey);
  if (!scene().input().keyPressed(backKey)) return;
  // Tested before the other screens, so the key still closes an open quit screen when one of them
  // is shown too.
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

void boardBoss::doBannerAnimations() {
  ek::Prefs& prefs = ctx().prefs();
  if (auto* l = playerName.get(); l && l->label) l->label->text = prefkeys::get(prefs, prefkeys::playername);
  // A ghost already named on the versus screen keeps that name on the banner; a player who saw
  // two different names for one opponent would know it for a bot.
  const NetworkManager1Statics& flags = ctx().statics<NetworkManager1Statics>();
  // True only when the name starts with "Ghost", as the search is held to position 0: "Ghost1234"
  // passes, "MyGhost" does not.
  const bool named = flags.playerName2.rfind("Ghost", 0) == 0;
  if (auto* l = enemyName.get(); l && l->label)
    l->label->text = !flags.isFakeMP ? prefkeys::get(prefs, prefkeys::RnOpponentName)
                     : named         ? flags.playerName2
                                     : ghostName(ctx().random);
  doRealBannerAnimations();
}

void boardBoss::doRealBannerAnimations() {
  for (auto [holder, frame] : {std::pair{myDPP.get(), myDP.get()}, std::pair{opDPP.get(), enemyDP.get()}}) {
    if (!holder || !frame) continue;
    // Parent first, then position: zero is then measured from the frame and not from the holder's
    // old parent.
    holder->setParent(*frame);
    holder->position = {0, 0};
    if (holder->texture) holder->texture->depth = kBannerPictureDepth;
    if (holder->sprite) holder->sprite->depth = kBannerPictureDepth;
  }
}
}  // namespace emberkin
