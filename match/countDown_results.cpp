// The four result sequences of the turn clock: the side-A client's win and loss, which also
// keep the win streak, and the side-B client's win and loss.
#include <string>
#include <string_view>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/WinLoseManager.hpp"
#include "match/boardHelpers.hpp"
#include "match/countDown.hpp"
#include "match/matchEnd.hpp"
#include "match/matchEndNames.hpp"
#include "match/matchNames.hpp"
#include "profile/PlayerExpManager.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/profileTexts.hpp"

namespace emberkin {

namespace {
// Hides what an object draws without deactivating it: the timer is the clock's own object,
// and deactivating it would stop the very sequence that hides it.
void hideLook(ek::GameObject& obj) {
  if (obj.sprite) obj.sprite->enabled = false;
  if (obj.label) obj.label->enabled = false;
  if (obj.texture) obj.texture->enabled = false;
  for (auto& c : obj.children()) hideLook(*c);
}
}  // namespace

void countDown::hideFramesAndTimer() {
  for (auto& frame : godFrames)
    if (auto* o = frame.get()) o->setActive(false);
  if (auto* t = mTimerObject.get()) hideLook(*t);
}

void countDown::hideHolders(bool sideA) {
  const std::string_view a[] = {names::battlefieldA, names::battlefieldRemoteA, names::handA,
                                names::handRemoteA};
  const std::string_view b[] = {names::battlefieldB, names::battlefieldRemoteB, names::handB,
                                names::handRemoteB};
  for (auto n : sideA ? a : b)
    if (auto* h = scene().findIncludingInactive(std::string(n))) h->setActive(false);
}

void countDown::moveDecoration(float ownScale) {
  auto& tw = scene().tweens();
  if (auto* enemy = enemyDesign.get())
    if (auto* out = enemyGodOutSidePos.get()) tw.moveToObject(*enemy, *out, 3.f);
  if (auto* own = myDesign.get()) tw.scaleTo(*own, {ownScale, ownScale}, 2.f);
}

void countDown::damageDecoration() {
  for (auto [design, picture] :
       {std::pair{&refDesign1, &damageDesign1}, std::pair{&refDesign2, &damageDesign2},
        std::pair{&refDesign3, &damageDesign3}})
    if (auto* d = design->get(); d && d->sprite && !picture->empty()) d->sprite->picture = *picture;
}

void countDown::showTitle(bool won) {
  WinLoseScreen->setActive(true);
  (won ? Lose : Win)->setActive(false);
  (won ? Win : Lose)->setActive(true);
}

void countDown::addExperience(bool won) {
  const std::string_view wol = won ? profiletext::win : profiletext::lose;
  PlayerExpManager* pem = nullptr;
  if (auto* m = nm1.get()) pem = m->gameObject().get<PlayerExpManager>();
  if (!pem)
    throw ek::MissingObject("no PlayerExpManager on the match manager; the '" + std::string(wol) +
                            "' experience is not added");
  pem->IncreaseExp(std::string(wol));
}

void countDown::hideEndTurnControl() {
  if (auto* b = endTurnButton.get()) b->setActive(false);
}

void countDown::runResultScreenSetUp() {
  auto* wlm = WinLoseScreen->get<WinLoseManager>();
  if (!wlm) throw ek::MissingObject("the result screen carries no WinLoseManager");
  wlm->setUp();
}

ek::Task countDown::doWinAnim(int32_t n) { co_await sideAResult(true, n); }
ek::Task countDown::doLoseAnim(int32_t n) { co_await sideAResult(false, n); }
ek::Task countDown::doWin1Anim(int32_t n) { co_await sideBResult(true, n); }
ek::Task countDown::doLose1Anim() { co_await sideBResult(false, PlayerExpManager::kLoseExp); }

void countDown::keepWinStreak(bool won) {
  if (won) {
    matchend::updateWinStreak(ctx().prefs());
  } else {
    prefkeys::set(ctx().prefs(), prefkeys::WinStreak, 0);
  }
}

ek::Task countDown::sideAResult(bool won, int32_t n) {
  ek::Prefs& prefs = ctx().prefs();
  auto& tw = scene().tweens();
  // 1. The board goes, the streak is kept, the decoration moves.
  hideFramesAndTimer();
  hideHolders(true);
  keepWinStreak(won);
  if (!won) {
    if (auto* g = refToGodShower.get()) g->setActive(false);
    damageDecoration();
  }
  moveDecoration(1.5f);
  ek::setAlpha(refToExpThisRound.deref(), 0.f, true);
  ek::setAlpha(refToExpHolderSprite.deref(), 0.f, true);
  runResultScreenSetUp();
  co_await ek::wait(1.0);
  // 2. The screen and the title, twice its size.
  showTitle(won);
  (won ? Win : Lose)->scale = {2.f, 2.f};
  co_await ek::wait(0.1);
  // 3. The title lands.
  tw.shake((won ? Win : Lose).deref(), endnames::titleShake, 1.f);
  tw.scaleTo((won ? Win : Lose).deref(), {1.f, 1.f}, 1.f);
  co_await ek::wait(1.0);
  // 4. The win counts when the opponent was (or looked) human; the gain appears.
  const NetworkManager1Statics& f = flags();
  if (won && (f.isFakeMP || !f.isSinglePlayer)) matchend::addWin(prefs);
  labelObjectOf(refToExpThisRound.deref()).label->text = std::to_string(n);
  tw.fadeTo(refToExpThisRound.deref(), 1.f, 1.f);
  tw.fadeTo(refToExpHolderSprite.deref(), 1.f, 1.f);
  co_await ek::wait(1.0);
  // 5. The bar, then the points themselves (the bar reads them first).
  startSequence(expChange(n), "expChange");
  addExperience(won);
  hideEndTurnControl();
}

ek::Task countDown::sideBResult(bool won, int32_t n) {
  hideFramesAndTimer();
  hideHolders(false);
  // The streak is the player's own, whichever side the room gave them: a win adds to it (and
  // may raise the longest), a loss ends it.
  keepWinStreak(won);
  if (!won) damageDecoration();
  moveDecoration(2.f);
  co_await ek::wait(1.0);
  showTitle(won);  // the result screen's set-up runs as it is first shown
  if (won && !flags().isSinglePlayer) matchend::addWin(ctx().prefs());
  labelObjectOf(refToExpThisRound.deref()).label->text = std::to_string(n);
  startSequence(expChange(n), "expChange");
  addExperience(won);
  hideEndTurnControl();
}

}  // namespace emberkin
