/*
 * Moves the tutorial script on in small steps: its public operations show, hide or fade scene
 * objects at once, or start a sequence that does so with waits in between. The opening steps
 * follow one another through the Next controls; the later ones answer what the match reports.
 * Guards decide whether a notice acts: first-time flags let it through once, counters react to
 * exact counts such as the second or the sixth. The touch blockers are shared by the steps, so
 * each step builds on the blockers the earlier ones left on or off.
 */
#include "shell/TutorialManager.hpp"

#include <string>

#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/NetworkManager1.hpp"
#include "shell/TutorialMatchManager.hpp"
#include "shell/tutorialNames.hpp"

namespace emberkin {

namespace {

using R = ek::Ref<ek::GameObject>;

// The script's objects are scene content: one that is missing is simply not shown.
void show(const R& r) {
  if (auto* o = r.get()) o->setActive(true);
}
void hide(const R& r) {
  if (auto* o = r.get()) o->setActive(false);
}
// Reads the object's own switch, not its alpha: a dialog that is still fading in from 0 already
// counts as shown. A missing object counts as hidden.
bool shown(const R& r) {
  const ek::GameObject* o = r.get();
  return o && o->activeSelf();
}
// The index is a position in the scene's layout, so reordering a dialog's children changes what
// disappears. A child that is not there is passed over.
void hideChild(const R& r, size_t i) {
  if (auto* o = r.get())
    if (auto* c = o->childOrNull(i)) c->setActive(false);
}

}  // namespace

void TutorialManager::remap(const ek::CloneMap& m) {
  // Pointers, so that the map receives the fields themselves and not copies. A new object
  // reference has to be added to this list; nm follows separately because its type differs.
  for (auto* r : {&tutorialDialog1,
                  &tutorialDialog2,
                  &tutorialDialog3,
                  &tutorialDialog4,
                  &tutorialDialog5,
                  &tutorialDialog6,
                  &tutorialDialog7,
                  &tutorialDialog8,
                  &tutorialDialog9,
                  &tutorialDialog11,
                  &tutorialDialog12,
                  &tutorialDialog13,
                  &attackGodDialog,
                  &additionaltip,
                  &additionalInfoDialog6,
                  &additionalInfoDialog8,
                  &additionalDialog9Info,
                  &additionKillInfo,
                  &additionalInd,
                  &endturnDesc,
                  &dialogPlayOnYourOwn,
                  &additionalInfoDialog7,
                  &additionalInfo2Dialog8,
                  &statPointer1,
                  &statPointer2,
                  &statPointer3,
                  &statPointer4,
                  &godGlow,
                  &cardDemo,
                  &manaDesc,
                  &damageDesc,
                  &healthDesc,
                  &nextButtonDialog2,
                  &dialog3NextButton,
                  &boxColliderOverPlayerHand,
                  &boxColliderOverDeck,
                  &boxColliderOverEndTurn,
                  &boxColliderOverGod,
                  &boxColliderOverTwoCards,
                  &boxColliderOverOneCard,
                  &boxColliderOverEnemyBattlefield})
    m(*r);
  m(nm);
}

NetworkManager1& TutorialManager::manager() const {
  if (NetworkManager1* m = nm.get()) return *m;
  throw ek::MissingObject("the tutorial has no match manager");
}

// "Showing with a fade": the object comes on transparent and grows opaque over 1 s, so every
// dialog arrives the same way whatever alpha it was left at.
namespace {
// Called on an object that is already visible, this starts its fade again from transparent.
void showFaded(ek::Scene& scene, const R& r) {
  ek::GameObject* o = r.get();
  if (!o) return;
  o->setActive(true);
  ek::setAlpha(*o, 0.f, true);
  scene.tweens().fadeTo(*o, 1.f, TutorialManager::kFadeSeconds);
}
// Neither switches the object on nor resets its alpha: the caller must have shown it, and the fade
// runs from the alpha it has now.
void fadeIn(ek::Scene& scene, const R& r) {
  if (auto* o = r.get()) scene.tweens().fadeTo(*o, 1.f, TutorialManager::kFadeSeconds);
}
// The object stays switched on at alpha 0, so shown() still answers true for it.
void fadeOut(ek::Scene& scene, const R& r) {
  if (auto* o = r.get()) scene.tweens().fadeTo(*o, 0.f, TutorialManager::kFadeSeconds);
}
}  // namespace

void TutorialManager::start() {
  // The end-turn control comes on with the board while the opening dialogs still talk; the
  // turn may not end before the hand is dealt, so it stays covered until the first placement.
  show(boxColliderOverEndTurn);
  showFaded(scene(), tutorialDialog1);
}

// --- the opening: the god, its numbers, the deal and the sample card

void TutorialManager::dialog1Next() {
  // Fetched first: if this throws, dialog 1 is still up and no sequence has been started.
  NetworkManager1& m = manager();
  m.spawnTheGod(true);
  hide(tutorialDialog1);
  showFaded(scene(), tutorialDialog2);
  startSequence(dialog2Sequence(), "dialog1Next");
}

// Counted from its start: the god's animation at 2 s, then its numbers, the four pointers and the
// Next control at 3 s.
ek::Task TutorialManager::dialog2Sequence() {
  co_await ek::wait(2.0);
  manager().playGodPlacementAnim(true);
  co_await ek::wait(1.0);
  manager().godStats(true);
  for (auto* p : {&statPointer1, &statPointer2, &statPointer3, &statPointer4})
    showFaded(scene(), *p);
  show(nextButtonDialog2);
  show(endturnDesc);
}

void TutorialManager::dialog2Next() {
  hide(tutorialDialog2);
  ek::GameObject& nmObj = manager().gameObject();
  // The tutorial match manager is expected on the same object as the match manager, so nm is
  // enough to reach it. Without it there is no deal, and the throw comes before the sequence of
  // dialog 3 is started.
  auto* tmm = nmObj.get<TutorialMatchManager>();
  if (!tmm) throw ek::MissingObject("'" + nmObj.name + "' carries no TutorialMatchManager");
  tmm->spawnTutSpawners();
  show(godGlow);
  startSequence(dialog3Sequence(), "dialog2Next");
}

// Dialog 3, the hand blocker and the sample card come on at 2 s; the card and its descriptions
// fade from 0 right away, while the dialog's own fade begins at 3 s and ends at 4 s.
ek::Task TutorialManager::dialog3Sequence() {
  co_await ek::wait(2.0);
  show(tutorialDialog3);
  show(boxColliderOverPlayerHand);
  for (auto* o : {&cardDemo, &manaDesc, &damageDesc, &healthDesc}) showFaded(scene(), *o);
  show(dialog3NextButton);
  co_await ek::wait(1.0);
  fadeIn(scene(), tutorialDialog3);
}

void TutorialManager::dialog3Next() {
  hide(tutorialDialog3);
  hide(boxColliderOverDeck);
  // The hand must be free from here on, because the script leaves dialog 4 through the first drag
  // of a hand card (dialogBox4Next).
  hide(boxColliderOverPlayerHand);
  showFaded(scene(), tutorialDialog4);
  startSequence(dialog4Sequence(), "dialog3Next");
}

ek::Task TutorialManager::dialog4Sequence() {
  co_await ek::wait(1.0);
  showFaded(scene(), additionaltip);
}

// --- the first placement and the first turn change

void TutorialManager::dialogBox4Next() {
  // Later drags stop here, so they cannot disturb blockers that the following steps have set.
  if (!isDialog4FirstTime) return;
  hide(tutorialDialog4);
  hide(additionaltip);
  hide(boxColliderOverTwoCards);
  show(boxColliderOverTwoCards);
  isDialog4FirstTime = false;
}

void TutorialManager::dialogBox5Next() {
  if (!isDialog5FirstTime) return;
  // Cleared before the sequence starts, so another placement during its 1 s wait cannot start it a
  // second time.
  isDialog5FirstTime = false;
  startSequence(dialog5Sequence(), "dialogBox5Next");
}

ek::Task TutorialManager::dialog5Sequence() {
  showFaded(scene(), tutorialDialog5);
  // The hand is covered at once and the end-turn control is freed 1 s later together with its
  // hint, which leaves ending the turn as the next move.
  show(boxColliderOverPlayerHand);
  co_await ek::wait(1.0);
  showFaded(scene(), endturnDesc);
  hide(boxColliderOverEndTurn);
}

void TutorialManager::turnoffDiag() {
  // Dialog 5 being shown is what marks the first turn change. The sequence hides it before its
  // first wait, so once that has run, later calls no longer start dialog 6 from here.
  if (shown(tutorialDialog5)) startSequence(dialog6Sequence(), "dialogBox6Next");
  for (auto* o : {&endturnDesc, &tutorialDialog12, &tutorialDialog13})
    if (shown(*o)) hide(*o);
}

// Counted from its start: dialog 5 and the hint go at 0 s, dialog 6 and three blockers come on at
// 2 s, the dialog's fade begins at 5 s and the extra panel follows at 6 s.
ek::Task TutorialManager::dialog6Sequence() {
  hide(tutorialDialog5);
  hide(endturnDesc);
  co_await ek::wait(2.0);
  for (auto* o :
       {&tutorialDialog6, &boxColliderOverPlayerHand, &boxColliderOverEndTurn, &boxColliderOverGod})
    show(*o);
  co_await ek::wait(3.0);
  fadeIn(scene(), tutorialDialog6);
  co_await ek::wait(1.0);
  showFaded(scene(), additionalInfoDialog6);
}

void TutorialManager::dialogBox6Next() {
  // Nothing clears the flag: every call plays the dialog 6 sequence again.
  if (isDialog6FirstTime) startSequence(dialog6Sequence(), "dialogBox6Next");
}

void TutorialManager::dialogBox6End() {
  hide(tutorialDialog6);
  // Only the hand is freed. The end-turn blocker waits for dialogBox8End and the god's blocker for
  // dialogBoxEndTurn.
  hide(boxColliderOverPlayerHand);
}

// --- attacks and the units that wake at once

void TutorialManager::dialogBox7Next() {
  if (!isDialog7FirstTime) return;
  isDialog7FirstTime = false;
  showFaded(scene(), tutorialDialog7);
  hide(boxColliderOverPlayerHand);
}

void TutorialManager::dialogBox8Next() {
  // Counts first, then compares, so exactly one call acts: the first gives 1 and returns, the
  // second gives 2 and goes on, the third gives 3 and returns.
  if (++dropTwoRages != 2) return;
  hide(tutorialDialog7);
  showFaded(scene(), tutorialDialog8);
  isDialog8FirstTime = false;
}

void TutorialManager::dialogBox8End() {
  // Attacks have a counter apart from the placements above. The second one frees the end-turn
  // control, covered since the dialog 6 sequence.
  if (++rageCardAttackCounter != 2) return;
  hide(additionalInfoDialog8);
  show(endturnDesc);
  hide(boxColliderOverEndTurn);
}

// --- the enemy's taunt

void TutorialManager::dialogBox9Next() {
  if (!isDialog9FirstTime) return;
  isDialog9FirstTime = false;
  showFaded(scene(), tutorialDialog9);
  // With hand, deck and end turn covered, the next drag has to start elsewhere; that drag closes
  // the dialog through dialogBox9End.
  show(boxColliderOverPlayerHand);
  show(boxColliderOverDeck);
  show(boxColliderOverEndTurn);
}

void TutorialManager::dialogBox9End() {
  // Drag starts arrive here throughout the match; only those made while dialog 9 is switched on
  // may change the blockers. This also closes the dialog after dialogBox10End has brought it back.
  if (!shown(tutorialDialog9)) return;
  hide(tutorialDialog9);
  hide(boxColliderOverTwoCards);
  hide(boxColliderOverPlayerHand);
  show(boxColliderOverDeck);
}

void TutorialManager::dialogBox10End() {
  // Counts from the start of the match, so attacks made before the taunt appeared are included.
  // Attack 5 takes away child 0 of dialog 9, attack 6 child 1 and attack 7 child 2; other counts
  // change nothing on screen. Attacks 5 and 6 switch the dialog on again because a drag may have
  // hidden it.
  ++noOfAttacks;
  if (noOfAttacks == 5) {
    show(tutorialDialog9);
    hideChild(tutorialDialog9, 0);
    hide(boxColliderOverTwoCards);
    showFaded(scene(), additionKillInfo);
  } else if (noOfAttacks == 6) {
    show(tutorialDialog9);
    hideChild(tutorialDialog9, 1);
    hide(boxColliderOverTwoCards);
    show(boxColliderOverDeck);
    showFaded(scene(), additionalDialog9Info);
    isDialog10FirstTime = false;
  } else if (noOfAttacks == 7) {
    hideChild(tutorialDialog9, 2);
  }
}

void TutorialManager::dialogBox10Next() { startSequence(dialog10Sequence(), "dialogBox10Next"); }

ek::Task TutorialManager::dialog10Sequence() { co_await ek::wait(7.0); }

// --- the attack on the god

void TutorialManager::dialogBoxEndTurn() {
  // Acts on the sixth placement alone. The end-turn blocker is not in the list below: it stays
  // until the second attack on the god lifts it.
  if (++dropOnBBs != 6) return;
  for (auto* o : {&boxColliderOverPlayerHand, &boxColliderOverGod, &boxColliderOverDeck,
                  &boxColliderOverTwoCards, &boxColliderOverOneCard, &tutorialDialog9,
                  &additionalDialog9Info})
    hide(*o);
  showFaded(scene(), attackGodDialog);
}

void TutorialManager::dialogEndTurn2() {
  // The first attack on the god only counts; the second starts the hint, and a third gives 3 and
  // is ignored.
  if (++noOfGodAttacks != 2) return;
  startSequence(endTurnHintSequence(), "dialogEndTurn2");
}

ek::Task TutorialManager::endTurnHintSequence() {
  hide(attackGodDialog);
  fadeOut(scene(), endturnDesc);
  co_await ek::wait(0.5);
  hide(boxColliderOverEndTurn);
  show(endturnDesc);
  if (ek::GameObject* d = endturnDesc.get()) {
    // The panel's own label wins; otherwise the loop stops at the first direct child that has one.
    // Deeper children are not searched, and with no label the panel keeps its text.
    ek::GameObject* text = d->label ? d : nullptr;
    for (size_t i = 0; !text && i < d->childCount(); ++i)
      if (d->child(i).label) text = &d->child(i);
    if (text) text->label->text = std::string(tutnames::endTurnHint);
  }
  fadeIn(scene(), endturnDesc);
}

// --- spells

void TutorialManager::dialogBox11Next() {
  // Only the fifth side B unit starts the spell lesson; before and after that the call just
  // counts.
  if (++enemyDropOnBB != 5) return;
  startSequence(dialog11Sequence(), "dialogBox11Next");
}

// The end-turn control is covered at once, so the turn cannot be ended during the 4 s before the
// pointer and the other blockers appear.
ek::Task TutorialManager::dialog11Sequence() {
  show(boxColliderOverEndTurn);
  show(tutorialDialog11);
  co_await ek::wait(4.0);
  showFaded(scene(), additionalInd);
  show(boxColliderOverEnemyBattlefield);
  show(boxColliderOverOneCard);
  show(boxColliderOverDeck);
  isDialog11FirstTime = false;
}

// Has no flag or counter, since a spell may be picked up and put back any number of times.
void TutorialManager::dialogBox11EndIt(bool on) {
  if (on)
    show(additionalInd);
  else
    hide(additionalInd);
}

void TutorialManager::dialogBox11End() {
  // Takes one part out of dialog 11 and leaves the dialog itself on, so the fade below has
  // something to act on.
  hideChild(tutorialDialog11, 1);
  fadeIn(scene(), tutorialDialog11);
  hide(boxColliderOverOneCard);
  hide(boxColliderOverDeck);
  show(boxColliderOverEndTurn);
}

void TutorialManager::dialogBoxEndTurn1() { isFirstSpellCardUse = false; }

void TutorialManager::dialogBox12Next() { isDialog12FirstTime = false; }

// --- without a caller

void TutorialManager::playTheGameOnYourOwn() {
  startSequence(playOnYourOwnSequence(), "playTheGameOnYourOwn");
}

// Dialog 13 is up from 2 s to 5 s. turnoffDiag may hide it sooner; hiding it again at the end then
// changes nothing.
ek::Task TutorialManager::playOnYourOwnSequence() {
  co_await ek::wait(2.0);
  show(tutorialDialog13);
  co_await ek::wait(3.0);
  hide(tutorialDialog13);
}

void TutorialManager::dropTutorialUnsuccesful() { hide(additionaltip); }

}  // namespace emberkin
