// The spell handler's creation, per-frame update, drag, target judgement, paying and return
// to the hand. The effects are in SpellCardEffects.cpp, the timed sequences in
// SpellCardSequences.cpp.
#include "rules/SpellCardMechanics.hpp"

#include <exception>

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchObserver.hpp"
#include "match/matchSeams.hpp"
#include "match/ruleTerms.hpp"
#include "match/saturating.hpp"
#include "profile/prefsKeys.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/SpellIconFlight.hpp"
#include "rules/boardEffects.hpp"
#include "rules/ruleNames.hpp"
#include "rules/ruleSeams.hpp"
#include "rules/spellNames.hpp"

namespace emberkin {

namespace rn = rulenames;
namespace sn = spellnames;

namespace {
// An empty reference is skipped, so callers may pass parts that a given card does not have.
void showIf(const ek::Ref<ek::GameObject>& part, bool on) {
  if (ek::GameObject* p = part.get()) p->setActive(on);
}

// Switches a part's own picture and text on again (they are never switched off by the rules,
// but a part that was must show when the card is back in the hand).
void reenable(const ek::Ref<ek::GameObject>& part) {
  if (ek::GameObject* p = part.get()) {
    if (p->sprite) p->sprite->enabled = true;
    if (p->label) p->label->enabled = true;
  }
}
}  // namespace

// The cached reference is empty until Awake has run, and then the record is looked up on the card
// itself.
cardStats& SpellCardMechanics::record() const {
  if (cardStats* cs = myCS.get()) return *cs;
  return statsOf(gameObject());
}

// Lists the references to be redirected when the card is cloned; a new field that points at a part
// of the card belongs here too, or a clone would keep using the template's part. NetworkManager,
// Clock and SManager are absent because Awake looks them up in the scene.
void SpellCardMechanics::remap(const ek::CloneMap& m) {
  UIDragDropItem1::remap(m);
  m(ref_to_RoundMana);
  m(myCS);
  m(targetIcon);
  m(cardFront);
  m(cardBack);
  m(refStats);
  m(refOneWordDesc);
  m(cardFrontBase);
  m(cardBaseRef1);
  m(cardBaseRef2);
  m(cardMana);
  m(cardName);
  m(cardSpell);
  m(cardAttackSFX);
  m(cardDeathSFX);
}

// Only empty references are filled, so whatever the template supplied wins. Child 0 is taken as
// the face and child 1 as the back, the same order attachTo relies on. cardFrontBase and
// cardBaseRef1 both fall back to the record's cardBase, while cardBaseRef2 falls back to its
// portrait.
void SpellCardMechanics::fillParts() {
  ek::GameObject& me = gameObject();
  cardStats& cs = record();
  if (!cardFront) cardFront = me.childOrNull(0) ? me.childOrNull(0)->ref() : cs.cardFront;
  if (!cardBack && me.childOrNull(1)) cardBack = me.childOrNull(1)->ref();
  if (!refStats) refStats = cs.refMyStats;
  if (!refOneWordDesc) refOneWordDesc = cs.desc;
  if (!cardFrontBase) cardFrontBase = cs.cardBase;
  if (!cardBaseRef1) cardBaseRef1 = cs.cardBase;
  if (!cardBaseRef2) cardBaseRef2 = cs.cardAvatar;
  if (!cardMana) cardMana = cs.manaSprite;
  if (!cardName) cardName = cs.name;
  if (!cardSpell) cardSpell = cs.spellSprite;
  if (ladduAvatar.empty()) ladduAvatar = std::string(sn::sheepPortrait);
  // The scene's effect templates are looked up only when at least one of the two is still missing.
  if (!cardAttackSFX || !cardDeathSFX) {
    const effects::EffectTemplates fx = effects::effectTemplates(scene());
    if (!cardAttackSFX && fx.hit) cardAttackSFX = fx.hit->ref();
    if (!cardDeathSFX && fx.death) cardDeathSFX = fx.death->ref();
  }
}

void SpellCardMechanics::Awake() {
  ek::GameObject& me = gameObject();
  // The order of the steps matters: the side is needed to find the mana label, and the record must
  // be cached before fillParts and the cost are read from it.
  team_Side = terms::sideOfTag(me.tag);
  myCS = me.getRef<cardStats>();
  if (!myCS) {
    log().error("SpellCardMechanics on '" + me.name + "': the card carries no cardStats");
    return;
  }
  fillParts();
  // This is a copy. The target tests use it, so a later change to the record's ability does not
  // alter what the spell may be cast on.
  cardSpellAbility = myCS->cardSpellAbility;
  seams::depthProfile(me, rn::depthOnBB);
  NetworkManager = terms::namedObject(scene(), names::networkManager);
  if (auto* c = terms::boardObject(scene(), names::clock)) Clock = c->ref();
  if (auto* s = terms::boardObject(scene(), names::soundManager)) SManager = s->ref();
  try {
    // The cost is read before the side's mana, so it is already set if the mana object cannot be
    // found; OnDragDropRelease then looks for that object again.
    my_Mana = labelNumber(myCS->manaLabel.deref());
    ek::GameObject& mana = terms::manaObject(scene(), team_Side);
    ref_to_RoundMana = mana.ref();
    round_Mana = labelNumber(mana);
  } catch (const std::exception& e) {
    log().warning("SpellCardMechanics on '" + me.name + "': " + e.what());
  }
}

void SpellCardMechanics::Update() {
  if (!ifIsOnMyClient()) return;
  // doitOnce remembers that a carry took place. While isAttacking is set it is raised each frame,
  // and the first frame after the carry ends refreshes the mark and clears it, so the mana check
  // does not run every frame.
  if (isAttacking) {
    if (cardStats* cs = myCS.get()) showIf(cs->state, false);
    doitOnce = true;
  } else if (doitOnce) {
    if (auto* h = gameObject().get<ShaderManager>()) h->checkIfIHaveManaToDeploy();
    doitOnce = false;
  }
}

bool SpellCardMechanics::ifIsOnMyClient(const ek::GameObject& initiatorCard) {
  // A card without a parent counts as not being on this client.
  const ek::GameObject* p = initiatorCard.parent();
  return p && (p->tag == names::tagOwnHandSlot || p->tag == names::deckA || p->tag == names::deckB);
}

bool SpellCardMechanics::ifIsOnMyClient() const { return ifIsOnMyClient(gameObject()); }

bool SpellCardMechanics::isMyRound() const { return terms::isSideTurn(ctx(), team_Side); }

bool SpellCardMechanics::isAFriendlyCard() const {
  return cardSpellAbility == kw::classHealer || cardSpellAbility == kw::classAddHp ||
         cardSpellAbility == kw::classAddDmg || cardSpellAbility == kw::classAddShield;
}

bool SpellCardMechanics::isEnemyCard(const ek::GameObject* target) const {
  return terms::isEnemyCard(team_Side, target);
}
bool SpellCardMechanics::isEnemyGod(const ek::GameObject* target) const {
  return terms::isEnemyGod(team_Side, target);
}

// The side alone does not settle it, because a card still in a hand carries its side's tag too.
// The place of the spell decides which battlefield counts: from an opponent hand slot the target
// must stand on the opponent's battlefield, from anywhere else on the local one.
bool SpellCardMechanics::isAllyCard(const ek::GameObject* targetCard) const {
  if (!terms::isAllyCard(team_Side, targetCard)) return false;
  return terms::isOpponentHandSlot(gameObject().parent())
             ? terms::isOpponentBattlefieldSlot(targetCard->parent())
             : terms::isOwnBattlefieldSlot(targetCard->parent());
}

void SpellCardMechanics::showOwnPicture(bool on) {
  if (gameObject().sprite) gameObject().sprite->enabled = on;
}

// --- drag ----------------------------------------------------------------------------------

bool SpellCardMechanics::mayStartCast() const {
  return isMyRound() && terms::isOwnHandSlot(gameObject().parent()) &&
         seams::boardAtRest(scene());
}

void SpellCardMechanics::OnDragStart() {
  ek::GameObject& me = gameObject();
  if (!mayStartCast()) return;
  UIDragDropItem1::OnDragStart();
  // The base class may decline the drag. The card is then left with its face, depth and flags
  // untouched, which is why all changes come after this test.
  if (!mDragging) return;
  showOwnPicture(false);
  if (ctx().statics<NetworkManager1Statics>().isTutorialMatch)
    if (ek::GameObject* nm = NetworkManager.get())
      for (auto& b : nm->behaviours())
        if (auto* t = dynamic_cast<SpellTutorialSeam*>(b.get()); t && !b->removed())
          t->send10thTutorialComplete(true);
  if (auto* flight = SpellIconFlight::of(scene())) flight->showSpellGlow();
  cardStats& cs = record();
  showIf(cs.state, false);
  showIf(refStats, false);
  showIf(refOneWordDesc, false);
  showIf(cardFrontBase, false);
  showIf(targetIcon, true);
  showIf(cardFront, false);
  seams::ruleSound(scene(), rn::sndCardSelect);
  // From here Update keeps the state mark hidden, until resetDeck clears the flag for a card that
  // goes back.
  isAttacking = true;
  // The highlighted side follows the kind of spell; OnDragDropRelease takes the highlight away
  // again through loseTargets.
  if (auto* h = me.get<ShaderManager>()) {
    if (isAFriendlyCard())
      h->showMyAllies();
    else
      h->showMyEnemies();
  }
  seams::depthProfile(me, rn::liftCard);
}

void SpellCardMechanics::OnDragDropStart() { UIDragDropItem1::OnDragDropStart(); }

void SpellCardMechanics::OnDragDropRelease(ek::GameObject* surface) {
  ek::GameObject& me = gameObject();
  // The mana is read afresh, since it may have changed after Awake or during the drag.
  try {
    if (!ref_to_RoundMana) ref_to_RoundMana = terms::manaObject(scene(), team_Side).ref();
    round_Mana = labelNumber(ref_to_RoundMana.deref());
  } catch (const std::exception& e) {
    // Without a readable mana label the spell cannot be paid for: it goes back.
    log().warning("SpellCardMechanics on '" + me.name + "': " + e.what());
    // One less than the cost makes the test below fail: a cost of 4 gives 3, and 3 - 4 = -1 sends
    // the card back.
    round_Mana = saturatingSub(my_Mana, 1);
  }
  // The carry's glow, depth and highlight are undone before the judgement, so this holds for a
  // cast and for a return alike.
  if (auto* flight = SpellIconFlight::of(scene())) flight->disableSpellGlow();
  seams::depthProfile(me, rn::depthOnBB);
  showOwnPicture(true);
  if (ifIsOnMyClient())
    if (auto* h = me.get<ShaderManager>()) h->loseTargets();
  // Mana equal to the cost is enough: 4 - 4 = 0 passes.
  if (saturatingSub(round_Mana, my_Mana) < 0) {
    resetDeck();
  } else if (surface && isLegalBBPlacement(surface)) {
    getSurface(*surface);
  } else {
    resetDeck();
  }
}

// A coarse test by tag alone. It lets through a sheep spell over the enemy god and a friendly
// spell over an ally that is still in the hand; judgeTarget turns both down later.
bool SpellCardMechanics::isLegalBBPlacement(const ek::GameObject* surface) const {
  if (!surface) return false;
  const std::string& tag = surface->tag;
  const bool sideA = team_Side == names::sideA;
  if (isAFriendlyCard()) return tag == (sideA ? names::tagCardA : names::tagCardB);
  return sideA ? (tag == names::tagCardB || tag == names::tagGodB)
               : (tag == names::tagCardA || tag == names::tagGodA);
}

void SpellCardMechanics::getSurface(ek::GameObject& targetCard) {
  ek::GameObject& me = gameObject();
  // OnDragDropRelease has just switched the picture on, and a cast has to hide it again.
  showOwnPicture(false);
  if (team_Side == names::sideA) {
    seams::tutorialStep(scene(), sn::tutEndAfterSpellCardUse);
    seams::tutorialStep(scene(), sn::tutSend11thCompleted);
  }
  seams::depthProfile(me, rn::liftCard);
  if (ifIsOnMyClient()) {
    if (auto* clock = terms::turnClock(scene())) clock->checkManaForOtherCards();
    // Counted before the kind's own test, so a spell that then goes back is counted too.
    try {
      // Failing to store the count is logged and does not stop the cast.
      ek::Prefs& prefs = ctx().prefs();
      prefkeys::set(prefs, prefkeys::SpellCardsUsed,
                    saturatingAdd(prefkeys::get(prefs, prefkeys::SpellCardsUsed), 1));
    } catch (const std::exception& e) {
      log().warning("SpellCardsUsed not recorded: " + std::string(e.what()));
    }
  }
  // The judgement comes before any payment, because the effects pay for themselves without
  // testing. Nothing therefore returns the card at no cost.
  switch (judgeTarget(targetCard)) {
    case SpellOutcome::Damage: DoSpellDmg(targetCard); break;
    case SpellOutcome::GodDamage: DoSpellGodDmg(targetCard); break;
    case SpellOutcome::Sheep: DoSheep(targetCard); break;
    case SpellOutcome::Heal: DoBasicHeal(targetCard); break;
    case SpellOutcome::AddHp: DoAddHp(targetCard); break;
    case SpellOutcome::AddDmg: DoAddDmg(targetCard); break;
    case SpellOutcome::AddShield: DoAddShield(targetCard); break;
    case SpellOutcome::Nothing: resetDeck(); break;
  }
}

SpellCardMechanics::SpellOutcome SpellCardMechanics::judgeTarget(
    const ek::GameObject& targetCard) const {
  const ek::GameObject* t = &targetCard;
  // Damage is the one kind that also accepts the god. A sheep spell over a god, or a friendly
  // spell over a card that is no ally on the right battlefield, falls through to Nothing.
  if (cardSpellAbility == kw::classSpellDmg) {
    if (isEnemyCard(t)) return SpellOutcome::Damage;
    if (isEnemyGod(t)) return SpellOutcome::GodDamage;
  } else if (cardSpellAbility == kw::classSheep) {
    if (isEnemyCard(t)) return SpellOutcome::Sheep;
  } else if (isAFriendlyCard() && isAllyCard(t)) {
    if (cardSpellAbility == kw::classHealer) return SpellOutcome::Heal;
    if (cardSpellAbility == kw::classAddHp) return SpellOutcome::AddHp;
    if (cardSpellAbility == kw::classAddDmg) return SpellOutcome::AddDmg;
    // Reached by elimination: isAFriendlyCard admits four abilities and three were tested above. A
    // fifth friendly ability added there would be cast as a shield unless it gets its own line
    // here.
    return SpellOutcome::AddShield;
  }
  return SpellOutcome::Nothing;
}

// Works on a local mana value and leaves round_Mana alone, so asking what a release would do does
// not disturb the handler's state.
SpellCardMechanics::SpellOutcome SpellCardMechanics::judgeRelease(const ek::GameObject* surface) {
  int32_t mana = 0;
  try {
    mana = labelNumber(ref_to_RoundMana ? ref_to_RoundMana.deref()
                                        : terms::manaObject(scene(), team_Side));
  } catch (const std::exception&) {
    return SpellOutcome::Nothing;  // the release cannot pay either: the card would go back
  }
  if (saturatingSub(mana, my_Mana) < 0 || !surface || !isLegalBBPlacement(surface))
    return SpellOutcome::Nothing;
  return judgeTarget(*surface);
}

std::string SpellCardMechanics::castRefusal(const ek::GameObject& target,
                                            SpellOutcome expected) {
  // The turn is tested separately because judgeRelease does not look at it.
  if (!isMyRound()) return "it is not side " + team_Side + "'s turn";
  // The kind must match exactly: a cast announced as GodDamage on a target that would be judged as
  // Damage is refused, even though the spell could be cast on it.
  if (judgeRelease(&target) == expected) return {};
  // The release's tests decided; the mana is read again only to say which of them failed.
  std::string mana = "unreadable";
  try {
    mana = std::to_string(labelNumber(ref_to_RoundMana ? ref_to_RoundMana.deref()
                                                       : terms::manaObject(scene(), team_Side)));
  } catch (const std::exception&) {
  }
  return "the spell '" + cardSpellAbility + "' (cost " + std::to_string(my_Mana) + ", side " +
         team_Side + "'s mana " + mana + ") may not be cast that way on '" + target.name + "'";
}

SpellCardMechanics& SpellCardMechanics::attachTo(ek::GameObject& cardTemplate) {
  SpellCardMechanics& s = cardTemplate.add<SpellCardMechanics>();
  s.enabled = false;
  // Index 2 puts the icon behind the face and the back, which must stay children 0 and 1 for the
  // lookups below and in fillParts.
  ek::GameObject& icon = cardTemplate.addChild("TargetIcon", 2);
  icon.sprite.emplace();
  icon.sprite->picture = "attack_target";
  icon.sprite->size = {60, 60};
  icon.sprite->depth = 75;
  icon.setActive(false);
  s.targetIcon = icon.ref();
  if (ek::GameObject* f = cardTemplate.childOrNull(0)) s.cardFront = f->ref();
  if (ek::GameObject* b = cardTemplate.childOrNull(1)) s.cardBack = b->ref();
  return s;
}

// --- paying and returning ------------------------------------------------------------------

void SpellCardMechanics::DeductMana() {
  ek::GameObject& me = gameObject();
  // Every spell's effect pays here once, whoever casts it: the moment the spell is played.
  watch::played(ctx(), me);
  // The side afresh from the tag: the card may have been retagged since its creation.
  const std::string side =
      me.tag == names::tagCardB ? std::string(names::sideB) : std::string(names::sideA);
  try {
    // On the master client (also a bot match) side B's label is the one inside "Mana_RemoteA".
    ek::GameObject& mana = terms::manaObject(scene(), side);
    ref_to_RoundMana = mana.ref();
    // The label itself is the store of the side's mana, so the new value is written back to it: 5
    // mana less a cost of 3 leaves 2. A result below zero is written as it is; the caller has to
    // make sure the cost is covered.
    round_Mana = saturatingSub(labelNumber(mana), my_Mana);
    setLabelNumber(mana, round_Mana);
    // After the label has been written, so the other cards are checked against the reduced mana.
    if (ifIsOnMyClient())
      if (auto* clock = terms::turnClock(scene())) clock->checkManaForOtherCards();
  } catch (const std::exception& e) {
    log().warning("DeductMana on '" + me.name + "': " + e.what());
  }
}

void SpellCardMechanics::resetDeck() {
  ek::GameObject& me = gameObject();
  // Undoes what OnDragStart hid. These steps and the end of the carry stand outside the try block,
  // so they take effect even if a later step throws.
  showIf(refStats, true);
  showIf(refOneWordDesc, true);
  showIf(cardFrontBase, true);
  if (ek::GameObject* base = cardFrontBase.get(); base && base->sprite)
    base->sprite->depth = kFaceBaseHandDepth;
  // With the flag down, the next Update refreshes the playable mark once.
  isAttacking = false;
  try {
    // The slot is the card's parent: the card goes back to the slot's centre.
    scene().tweens().moveTo(me, {0, 0}, kReturnSeconds);
    reenable(cardBaseRef1);
    reenable(cardBaseRef2);
    reenable(cardMana);
    reenable(cardName);
    reenable(cardSpell);
    reenable(record().refMyStats);
    showIf(targetIcon, false);
    showIf(cardFront, true);
    // With its touch area on, the card can be picked up for another attempt.
    if (me.touch) me.touch->enabled = true;
    if (ctx().statics<NetworkManager1Statics>().isTutorialMatch)
      if (ek::GameObject* nm = NetworkManager.get())
        for (auto& b : nm->behaviours())
          if (auto* t = dynamic_cast<SpellTutorialSeam*>(b.get()); t && !b->removed())
            t->send10thTutorialComplete(false);
    // The card is handed over as a parameter because the sequence goes on after this lambda object
    // is gone, and captures would go with it. The wait is as long as the tween, 0.5 s, and then
    // the position is set exactly to the slot's centre.
    startSequence(
        [](ek::Ref<ek::GameObject> card) -> ek::Task {
          co_await ek::wait(kReturnSeconds);
          card->position = {0, 0};
        }(me.ref()),
        std::string(sn::seqSpellReset));
    seams::depthProfile(me, rn::depthOnBB);
  } catch (const std::exception& e) {
    log().error("resetDeck on '" + me.name + "': " + e.what());
  }
}

}  // namespace emberkin
