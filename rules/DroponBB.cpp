/*
 * Carries a card through a drag from its hand slot, either onto the battlefield or back. awake
 * collects the side, the cost and the objects needed later; OnDragStart lifts the card, and
 * OnDragDropRelease tests the drop and calls placeOnBattlefield or resetDeck. placeOnBattlefield
 * tests nothing, so its callers must do so first; placementRefusal gives the replay of an
 * opponent's move its tests. The side's mana lives in its label, which is read anew for each test
 * and payment, while round_Mana is only a copy.
 */
#include "rules/DroponBB.hpp"

#include <exception>

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchObserver.hpp"
#include "match/matchSeams.hpp"
#include "match/ruleTerms.hpp"
#include "match/saturating.hpp"
#include "presentation/Deck_Arranger.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/boardEffects.hpp"
#include "rules/ruleNames.hpp"
#include "rules/ruleSeams.hpp"

namespace emberkin {

namespace rn = rulenames;

cardStats& DroponBB::record() {
  if (!myCS) myCS = gameObject().getRef<cardStats>();
  return myCS.deref();
}

// team_Side decides whose mana object is looked up, so it must be set before the first call; the
// reference is then kept.
ek::GameObject& DroponBB::manaLabel() {
  if (!ref_to_RoundMana) ref_to_RoundMana = terms::manaObject(scene(), team_Side).ref();
  return ref_to_RoundMana.deref();
}

void DroponBB::awake() {
  ek::GameObject& card = gameObject();
  // The side comes first because manaLabel() below depends on it.
  team_Side = terms::sideOfTag(card.tag);
  myCS = card.getRef<cardStats>();
  NetworkManager = terms::namedObject(scene(), names::networkManager);
  Clock = terms::namedObject(scene(), names::clock);
  SManager = terms::namedObject(scene(), names::soundManager);
  if (auto* cs = myCS.get()) refCardBase = cs->cardBase;
  if (auto* f = card.childOrNull(0)) cardFront = f->ref();
  if (auto* b = card.childOrNull(1)) cardBack = b->ref();
  // Reading a label can throw. Catching it here lets awake go on to set the depth profile and the
  // tutorial step.
  try {
    round_Mana = labelNumber(manaLabel());
    my_Mana = labelNumber(record().manaLabel.deref());
  } catch (const std::exception& e) {
    log().warning("DroponBB on '" + card.name + "': " + e.what());
  }
  seams::depthProfile(card, rn::depthOnBB);
  const auto& flags = terms::matchFlags(ctx());
  if (flags.isTutorialMatch && myCS && myCS->cardOnAttackAbility == kw::attackInspireAttk &&
      card.tag == names::tagCardA) {
    log().info(std::string(rn::tutGameNamePrefix) + card.name);
    seams::tutorialStep(scene(), rn::tutSend12th);
  }
}

// Each object reference this class declares is passed through the clone map after the base class
// has done its own. A new reference field has to be added here as well, or a clone would keep the
// template's reference.
void DroponBB::remap(const ek::CloneMap& m) {
  UIDragDropItem1::remap(m);
  m(ref_to_RoundMana);
  m(myCS);
  for (auto* r : {&refCardBase, &cardFront, &cardBack, &cardPlacementSFX, &deploycardPlacementSFX,
                  &NetworkManager, &Clock, &SManager})
    m(*r);
}

bool DroponBB::isMyRound() const { return terms::isLocalSideTurn(ctx(), team_Side); }

// Slot and hand must belong to the same side: an own battlefield slot goes with the own hand's
// tag, an opponent's slot with the enemy hand's tag. A null surface, a release over nothing, is
// not legal.
bool DroponBB::isLegalBBPlacement(const ek::GameObject* surface, const std::string& myParentTag) {
  if (!surface) return false;
  return (terms::isOwnBattlefieldSlot(surface) && myParentTag == names::tagOwnHandSlot) ||
         (terms::isOpponentBattlefieldSlot(surface) && myParentTag == names::tagEnemyHandSlot);
}

bool DroponBB::ifIsOnMyClient(const std::string& initiatorTag) {
  return initiatorTag == names::tagOwnHandSlot;
}

int DroponBB::getIndex(const ek::GameObject* myself, const ek::GameObject* parent) {
  return terms::getIndex(myself, parent);
}

bool DroponBB::mayStartDrag() const {
  return isMyRound() && terms::isOwnHandSlot(gameObject().parent()) &&
         seams::boardAtRest(scene());
}

bool DroponBB::manaCoversCost() {
  try {
    // Mana 3 against cost 3 leaves 0 and is enough; 2 against 3 leaves -1 and is not. The
    // saturating subtraction keeps extreme values from overflowing and changing the sign.
    return saturatingSub(labelNumber(manaLabel()), my_Mana) >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool DroponBB::wouldPlaceOver(const ek::GameObject* surface) {
  // A carried card stays a child of its hand slot, so the parent's tag still tells which hand it
  // comes from.
  const ek::GameObject* slot = gameObject().parent();
  return manaCoversCost() && isLegalBBPlacement(surface, slot ? slot->tag : std::string());
}

std::string DroponBB::placementRefusal(const ek::GameObject& slot) {
  // This asks whether it is the side's turn, not isMyRound(): a replayed move belongs to the
  // opponent, whose side is not played on this client. The first test that fails gives the reason.
  if (!terms::isSideTurn(ctx(), team_Side)) return "it is not side " + team_Side + "'s turn";
  if (!manaCoversCost())
    return "side " + team_Side + "'s mana does not cover the cost " + std::to_string(my_Mana);
  const ek::GameObject* from = gameObject().parent();
  if (!isLegalBBPlacement(&slot, from ? from->tag : std::string()))
    return "the card may not be placed on slot '" + slot.name + "'";
  if (slot.childCount() != 0) return "battlefield slot '" + slot.name + "' is not free";
  return {};
}

void DroponBB::OnDragStart() {
  ek::GameObject& card = gameObject();
  if (!mayStartDrag()) return;
  card.scale = {1, 1};
  // The base class decides whether the carry really starts and shows it in mDragging, so the
  // marks, the sound and the hidden parts wait until after this call.
  UIDragDropItem1::OnDragStart();
  if (!mDragging) return;  // the item itself refused (another touch, a restriction)
  seams::tutorialStep(scene(), rn::tutSend4th);
  seams::tutorialStep(scene(), rn::tutTurnoffDialogs);
  seams::tutorialStep(scene(), rn::tutSend9thCompleted);
  if (auto* marks = card.get<ShaderManager>()) marks->showBattlefieldPlacement();
  cardStats& cs = record();
  // A card of this type is carried without its base and mana badge; resetDeck shows both again if
  // the card goes back.
  if (cs.cardType == kw::typeSpellDeploy) {
    showPart(refCardBase, false);
    showPart(cs.manaSprite, false);
  }
  seams::ruleSound(scene(), rn::sndCardSelect);
  seams::depthProfile(card, rn::liftCard);
  // The card's touch area is off while it is carried; resetDeck switches it on again.
  if (card.touch) card.touch->enabled = false;
}

void DroponBB::OnDragDropRelease(ek::GameObject* surface) {
  ek::GameObject& card = gameObject();
  round_Mana = labelNumber(manaLabel());
  card.scale = {1, 1};
  // The slot marks go before the outcome is decided, so they disappear for a placement and for a
  // return alike.
  if (auto* marks = card.get<ShaderManager>()) marks->loseBattlefieldPlacement();
  seams::depthProfile(card, rn::depthOnBB);
  // wouldPlaceOver is false for a null surface, which makes the dereference below valid.
  if (wouldPlaceOver(surface)) {
    placeOnBattlefield(*surface);
    seams::tutorialStep(scene(), rn::tutSend5th);
  } else {
    resetDeck();
  }
}

void DroponBB::placeOnBattlefield(ek::GameObject& surface) {
  ek::GameObject& card = gameObject();
  cardStats& cs = record();
  // 1. Where the card comes from.
  ek::GameObject* fromSlot = card.parent();
  // The hand slot's tag, its holder and both indices are taken now, because setParent below makes
  // the battlefield slot the card's parent and the way back to the hand is lost.
  const std::string initiatorTag = fromSlot ? fromSlot->tag : std::string();
  ek::Ref<ek::GameObject> handHolder =
      fromSlot && fromSlot->parent() ? fromSlot->parent()->ref() : ek::Ref<ek::GameObject>{};
  const int deckIndex = getIndex(fromSlot, handHolder.get());
  const int battlefieldIndex = getIndex(&surface, surface.parent());
  // 2. The move; it lands in the slot at step 9.
  scene().tweens().moveToObject(card, surface, kPlaceMoveSeconds);
  // 3.
  if (team_Side == names::sideA) seams::tutorialStep(scene(), rn::tutEndTurnAfter6Cards);
  // 4-6. The mana badge goes, an opponent's card shows its face, the sound plays.
  showPart(cs.manaSprite, false);
  if (!terms::isLocalSide(ctx(), team_Side)) rotateCard();
  seams::ruleSound(scene(), rn::sndCardPlacement);
  watch::played(ctx(), card);
  // 7. Pay the cost; the caller has checked the mana.
  round_Mana = saturatingSub(labelNumber(manaLabel()), my_Mana);
  // Mana 5 with cost 3 leaves 2 in the label. The payment comes before checkManaForOtherCards, so
  // the other cards are checked after it has been made.
  setLabelNumber(manaLabel(), round_Mana);
  // 8. The local player's move goes to the other client.
  if (ifIsOnMyClient(initiatorTag)) {
    // The move travels as two slot indices and the master flag, since object references mean
    // nothing on another client. It is sent only for a card from the local hand; a replayed
    // opponent's card has the other tag and is not sent back.
    ctx().room().rpc(std::string(rn::rpcPlayCardPlacementAnimation),
                     {int32_t(deckIndex), int32_t(battlefieldIndex), terms::isMasterClient(ctx())},
                     true);
    if (auto* clock = terms::turnClock(scene())) clock->checkManaForOtherCards();
  }
  // 9-10. The card sits in the slot, with its placement effect.
  card.setParent(surface);
  // Positions count from the parent, so after setParent {0, 0} is the new slot's own origin.
  card.position = {0, 0};
  scene().tweens().moveTo(card, {0, 0}, kPlaceMoveSeconds);
  // The effect shows on the slot but is not its child: a slot holding anything besides its
  // card would not count as occupied, and the new card could not be found there.
  const ek::Ref<ek::GameObject>& effect =
      cs.cardType == kw::typeUnit ? cardPlacementSFX : deploycardPlacementSFX;
  // Without a template for this kind of card the placement goes on with no effect shown.
  if (auto* tmpl = effect.get()) effects::spawnAt(scene(), *tmpl, surface);
  // 11. The unit handler takes over.
  if (auto* unit = card.get<SpawnAttackIndicator>()) {
    unit->enabled = true;
    unit->cardRules();
  } else {
    log().warning("DroponBB on '" + card.name + "': the card has no unit handler to take over");
  }
  // 12-13. The hand closes the gap and the card can never be placed again.
  if (auto* holder = handHolder.get())
    if (auto* arranger = holder->get<Deck_Arranger>()) arranger->adjustHandDeck();
  // This has to stay the last step: the code above still uses the handler's members, and the card
  // no longer owns the handler afterwards.
  card.removeBehaviour(*this);
}

// Undoes what OnDragStart changed: the hidden parts, the touch area and the depth profile. No mana
// is returned, because none is paid before a placement.
void DroponBB::resetDeck() {
  ek::GameObject& card = gameObject();
  cardStats& cs = record();
  if (cs.cardType == kw::typeSpellDeploy) {
    showPart(refCardBase, true);
    showPart(cs.manaSprite, true);
  }
  // The card stayed a child of its hand slot while it was carried.
  scene().tweens().moveTo(card, {0, 0}, kReturnMoveSeconds);
  if (card.touch) card.touch->enabled = true;
  seams::ruleSound(scene(), rn::sndCardPlacementFailed);
  seams::depthProfile(card, rn::depthOnBB);
  startSequence(settleInSlot(), std::string(rn::seqResetDeck));
}

ek::Task DroponBB::settleInSlot() {
  // The wait of 1.0 s outlasts the return move of 0.5 s, so the position set afterwards is the
  // final one, wherever the move ended.
  co_await ek::wait(kSettleSeconds);
  gameObject().position = {0, 0};
}

DroponBB& DroponBB::attachTo(ek::GameObject& cardTemplate) {
  DroponBB& h = cardTemplate.add<DroponBB>();
  h.enabled = false;
  // A template outside a scene gets no effects; its references stay empty and placeOnBattlefield
  // then skips the effect.
  if (ek::Scene* s = cardTemplate.scene()) {
    const effects::EffectTemplates fx = effects::effectTemplates(*s);
    h.cardPlacementSFX = fx.placement->ref();
    h.deploycardPlacementSFX = fx.deployPlacement->ref();
  }
  return h;
}

// Nothing turns here: the front is shown and the back hidden.
void DroponBB::rotateCard() {
  showPart(cardFront, true);
  showPart(cardBack, false);
}

}  // namespace emberkin
