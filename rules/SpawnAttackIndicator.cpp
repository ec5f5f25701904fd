// The unit handler's arrival rules, attack drag, target judgement and the two attacks.
#include "rules/SpawnAttackIndicator.hpp"

#include <exception>

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchNames.hpp"
#include "match/matchObserver.hpp"
#include "match/matchSeams.hpp"
#include "match/ruleTerms.hpp"
#include "match/saturating.hpp"
#include "presentation/attackIndicator.hpp"
#include "profile/prefsKeys.hpp"
#include "rules/DroponBB.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/boardEffects.hpp"
#include "rules/ruleNames.hpp"
#include "rules/ruleSeams.hpp"

namespace emberkin {

namespace rn = rulenames;

// Fetches the record on demand. The const methods attackRefusal and judgeTarget cannot call this,
// so they read cardSt themselves and fall back to statsOf.
cardStats& SpawnAttackIndicator::record() {
  if (!cardSt) cardSt = gameObject().getRef<cardStats>();
  return cardSt.deref();
}

void SpawnAttackIndicator::awake() {
  team_Side = terms::sideOfTag(gameObject().tag);
  NetworkManager = terms::namedObject(scene(), names::networkManager);
  Clock = terms::namedObject(scene(), names::clock);
  SManager = terms::namedObject(scene(), names::soundManager);
  canPlayThisRound = false;
  cardSt = gameObject().getRef<cardStats>();
}

void SpawnAttackIndicator::remap(const ek::CloneMap& m) {
  UIDragDropItem1::remap(m);
  m(cardSt);
  for (auto* r : {&NetworkManager, &Clock, &SManager, &cardAttackSFX, &cardDeathSFX}) m(*r);
}

SpawnAttackIndicator& SpawnAttackIndicator::attachTo(ek::GameObject& cardTemplate) {
  SpawnAttackIndicator& h = cardTemplate.add<SpawnAttackIndicator>();
  h.enabled = false;
  h.cloneOnDrag = true;
  // Without a scene there are no templates to point at; the handler is then made with empty effect
  // references, which spawnEffect passes over.
  if (ek::Scene* s = cardTemplate.scene()) {
    h.attackPrefab = attackIndicatorTemplate(*s).ref();
    const effects::EffectTemplates fx = effects::effectTemplates(*s);
    h.cardAttackSFX = fx.hit->ref();
    h.cardDeathSFX = fx.death->ref();
  }
  return h;
}

// Every card asks this every frame, in the hand too; the answer it remembers costs no call.
bool SpawnAttackIndicator::inBattlefieldSlot() {
  const ek::GameObject& card = gameObject();
  const ek::GameObject* slot = card.parent();
  const ek::Scene* s = card.scene();
  if (!s) return terms::isBattlefieldSlot(slot);
  // The remembered answer holds only for the same slot and the same count of tree moves. Found at
  // count 10, it is used until a move makes the count 11; then it is worked out anew even for the
  // same pointer, since that slot may itself have moved. A card outside a scene has no such count
  // and is judged afresh each time.
  const uint64_t at = s->structureGeneration();
  if (place_.known && place_.slot == slot && place_.at == at) return place_.battlefield;
  return workOutPlace(slot, at);
}

[[gnu::noinline]] bool SpawnAttackIndicator::workOutPlace(const ek::GameObject* slot, uint64_t at) {
  place_.slot = slot;
  place_.at = at;
  place_.battlefield = terms::isBattlefieldSlot(slot);
  place_.known = true;
  return place_.battlefield;
}

void SpawnAttackIndicator::update() {
  // Only a card on a battlefield is a unit; in the hand the highlighter owns the state mark.
  if (inBattlefieldSlot()) updateOnBattlefield();
}

[[gnu::noinline]] void SpawnAttackIndicator::updateOnBattlefield() {
  ek::GameObject& card = gameObject();
  if (card.touch) card.touch->enabled = true;
  // The flag first: most units may act. Then whether the mark shows (partShown, read here:
  // it is asked every frame of a unit that may not act), before the turn; both only look.
  if (canPlayThisRound) return;
  const cardStats* cs = cardSt.get();
  const ek::GameObject* mark = cs ? cs->state.get() : nullptr;
  // A unit that may not act keeps a shown mark through the other side's turn; only its own side's
  // turn hides it.
  if (mark && mark->activeSelf() && isMyRound()) showPart(cs->state, false);
}

// Goes by the card's side, unlike ShaderManager::isMyRound, which asks about this client's player.
// An opponent's unit therefore gets true in the opponent's turn, which lets attackRefusal judge
// replayed attacks as well.
bool SpawnAttackIndicator::isMyRound() const { return terms::isSideTurn(ctx(), team_Side); }

int SpawnAttackIndicator::getIndex(const ek::GameObject* myself, const ek::GameObject* parent) {
  return terms::getIndex(myself, parent);
}

bool SpawnAttackIndicator::ifIsOnMyClient(const ek::GameObject& initiatorCard) {
  return terms::onOwnBattlefield(initiatorCard);
}

bool SpawnAttackIndicator::isEnemyCard(const ek::GameObject* t) const {
  return terms::isEnemyCard(team_Side, t);
}
bool SpawnAttackIndicator::isAllyCard(const ek::GameObject* t) const {
  return terms::isAllyCard(team_Side, t);
}
bool SpawnAttackIndicator::isEnemyGod(const ek::GameObject* t) const {
  return terms::isEnemyGod(team_Side, t);
}

bool SpawnAttackIndicator::isAFriendlyCard() {
  const std::string& c = record().cardSpellAbility;
  return c == kw::classAddShield || c == kw::classHealer || c == kw::classAddHp ||
         c == kw::classAddDmg;
}

bool SpawnAttackIndicator::isPeriodicCard() { return record().cardType == kw::typePeriodic; }

int SpawnAttackIndicator::myIndex() const {
  const ek::GameObject* slot = gameObject().parent();
  return getIndex(slot, slot ? slot->parent() : nullptr);
}

void SpawnAttackIndicator::sendMove(std::string_view method, std::vector<ek::RpcArg> args) {
  // The sender's role goes last, so callers give just the move itself: a unit attack from slot 2
  // on slot 5 by the master client is sent as 2, 5, true.
  args.emplace_back(terms::isMasterClient(ctx()));
  ctx().room().rpc(std::string(method), std::move(args), true);
}

void SpawnAttackIndicator::spawnEffect(const ek::Ref<ek::GameObject>& tmpl, ek::GameObject& at) {
  if (auto* t = tmpl.get()) effects::spawnAt(scene(), *t, at);
}

void SpawnAttackIndicator::refreshPlayableMark() {
  if (auto* marks = gameObject().get<ShaderManager>()) marks->canIPlayThisRound();
}

// --- arrival --------------------------------------------------------------------------------

void SpawnAttackIndicator::cardRules() {
  ek::GameObject& card = gameObject();
  cardStats& cs = record();
  seams::depthProfile(card, rn::depthOnBB);
  if (team_Side == names::sideB) seams::tutorialStep(scene(), rn::tutSend11th);
  if (cs.cardSpellAbility == kw::classTaunt) {
    // The saved statistic rises only on the client whose battlefield holds the card, so one taunt
    // is not counted for both players. The side's taunt count below rises wherever these rules
    // run, because judgeTarget and the highlighter read it on each client.
    if (ifIsOnMyClient(card)) {
      ek::Prefs& p = ctx().prefs();
      p.setInt(prefkeys::TauntsDropped.name,
               saturatingAdd(p.getInt(prefkeys::TauntsDropped.name), 1));
    }
    terms::tauntCount(ctx(), team_Side) += 1;
    if (team_Side == names::sideB) seams::tutorialStep(scene(), rn::tutSend9th);
  }
  const std::string& birth = cs.cardBirthAbility;
  if (birth == kw::birthSleep) {
    canPlayThisRound = false;
  } else if (birth == kw::birthAwake) {
    canPlayThisRound = true;
    if (team_Side == names::sideA) seams::tutorialStep(scene(), rn::tutSend8th);
  } else if (birth == kw::birthInspireAtt) {
    canPlayThisRound = false;
    Inspire(rn::inspireDamage, myIndex());
  } else if (birth == kw::birthInspireHp) {
    canPlayThisRound = false;
    Inspire(rn::inspireHealth, myIndex());
  }
  if (cs.cardType == kw::typeSpellDeploy) DoSpellDeploy();
  if (cs.cardType == kw::typePeriodic) {
    // Set after the birth abilities, so a periodic card has the flag whatever its birth says. It
    // still cannot attack, as attackRefusal turns it down by type.
    canPlayThisRound = true;
    doPeriodicSkill();
  }
  // Comes last because the mark is drawn from canPlayThisRound, which the steps above settle.
  if (ifIsOnMyClient(card)) refreshPlayableMark();
}

// --- the attack drag and its judgement ------------------------------------------------------

std::string SpawnAttackIndicator::attackRefusal() const {
  const cardStats* cs = cardSt.get();
  const std::string& type = cs ? cs->cardType : statsOf(gameObject()).cardType;
  // The first test that fails names the reason. The type has its own test because cardRules sets
  // canPlayThisRound on a periodic card, so the flag alone would let it attack.
  if (!isMyRound()) return "it is not side " + team_Side + "'s turn";
  if (type == kw::typePeriodic) return "a periodic card does not attack";
  if (!canPlayThisRound) return "the unit may not act in this turn (asleep, stunned or spent)";
  return {};
}

bool SpawnAttackIndicator::mayStartAttack() const {
  return terms::isOwnBattlefieldSlot(gameObject().parent()) && attackRefusal().empty() &&
         seams::boardAtRest(scene());
}

void SpawnAttackIndicator::OnDragStart() {
  ek::GameObject& card = gameObject();
  if (!mayStartAttack()) return;
  seams::tutorialStep(scene(), rn::tutTurnoffDialogs);
  seams::tutorialStep(scene(), rn::tutSend6th);
  seams::tutorialStep(scene(), rn::tutSend9thCompleted);
  UIDragDropItem1::OnDragStart();
  // A card that attacks from a battlefield slot is already placed, so the placement handler goes
  // at its first attack drag; later drags find none.
  if (auto* placement = card.get<DroponBB>()) card.removeBehaviour(*placement);
  if (auto* marks = card.get<ShaderManager>()) {
    if (isAFriendlyCard())
      marks->showMyAllies();
    else
      marks->showMyEnemies();
  }
}

SpawnAttackIndicator::AttackOutcome SpawnAttackIndicator::judgeTarget(
    const ek::GameObject* targetCard) const {
  if (!targetCard) return AttackOutcome::Nothing;
  const cardStats* cs = cardSt.get();
  const std::string& cls = cs ? cs->cardSpellAbility : statsOf(gameObject()).cardSpellAbility;
  if (cls == kw::classHeroDmg || cls == kw::classBasicDmg || cls == kw::classTaunt) {
    // While the enemy has a taunt, say count 1, only a taunt card gives UnitAttack; another unit
    // or the god gives Nothing. At count 0 any enemy unit gives UnitAttack and the god GodAttack.
    // The joker class below does not ask for the count.
    const bool enemyHasTaunts = terms::enemyTauntCount(ctx(), team_Side) != 0;
    if (isEnemyCard(targetCard)) {
      // A card's record is read, never written, here.
      if (!enemyHasTaunts ||
          statsOf(const_cast<ek::GameObject&>(*targetCard)).cardSpellAbility == kw::classTaunt)
        return AttackOutcome::UnitAttack;
    } else if (isEnemyGod(targetCard)) {
      if (!enemyHasTaunts) return AttackOutcome::GodAttack;
    }
  } else if (cls == kw::classJoker && isEnemyCard(targetCard)) {
    return AttackOutcome::Clone;
  }
  return AttackOutcome::Nothing;
}

void SpawnAttackIndicator::getSurface(ek::GameObject* targetCard) {
  switch (judgeTarget(targetCard)) {
    case AttackOutcome::UnitAttack: DoBasicDmg(*targetCard); break;
    case AttackOutcome::GodAttack: DoBasicGodDmg(*targetCard); break;
    case AttackOutcome::Clone: DoJoker(*targetCard); break;
    case AttackOutcome::Nothing: break;
  }
}

// --- attacks ------------------------------------------------------------------------------------

void SpawnAttackIndicator::DoBasicDmg(ek::GameObject& card) {
  // Read before the resolution, in which an on-attack ability may change the label; this hit keeps
  // the number it started with.
  const int32_t damage = labelNumber(record().damageLabel.deref());
  if (team_Side == names::sideA) {
    seams::tutorialStep(scene(), rn::tutSendTauntKilled);
    seams::tutorialStep(scene(), rn::tutSend7th);
  }
  // Both indices are taken now because the resolution may kill a card; the message sent after it
  // must name the slots as they were.
  const int attacker = myIndex();
  const int enemy = terms::slotIndexOfCard(card);
  DoBasicDmg_myClientSide(card, damage);
  seams::ruleSound(scene(), rn::sndCardAttack);
  // Only the client that owns the attacker sends the move, so a replay on the other client is not
  // sent back. While workedOutBoth_ is set both clients compute the hits, and a message would
  // apply them twice.
  if (ifIsOnMyClient(gameObject()) && !workedOutBoth_)
    sendMove(rn::rpcDoBasicDmgMove, {int32_t(attacker), int32_t(enemy)});
}

namespace {
// The god check: 2 s after a god attack, a god at 0 or less ends the match. It runs on the
// god, which outlives an attacker that dies of its own attack.
ek::Task godCheck(ek::Scene* scene, ek::Ref<ek::GameObject> god, double seconds) {
  // The health is read after the wait, so the check judges what the god has then: at 0 after the
  // hit but back at 2 by now, the match goes on.
  co_await ek::wait(seconds);
  ek::GameObject& g = god.deref();
  if (labelNumber(labelObjectOf(g)) <= 0) seams::killGod(*scene, g);
}
}  // namespace

void SpawnAttackIndicator::DoBasicGodDmg(ek::GameObject& god) {
  ek::GameObject& me = gameObject();
  cardStats& cs = record();
  // 1. The god's health may go below 0; its own watcher shows that as "0".
  ek::GameObject& health = labelObjectOf(god);
  const int32_t damage = labelNumber(cs.damageLabel.deref());
  // Reported before the label is lowered, because the points taken are worked out from the health
  // still there.
  watch::damaged(ctx(), me, watch::pointsTaken(damage, labelNumber(health), 0), true);
  setLabelNumber(health, saturatingSub(labelNumber(health), damage));
  // 2-4.
  damageEvent(god, damage);
  seams::ruleSound(scene(), rn::sndCardAttack);
  if (team_Side == names::sideA) {
    seams::tutorialStep(scene(), rn::tutSend7th);
    seams::tutorialStep(scene(), rn::tutGodDamageEvent);
  }
  // The move carries only the attacker's slot index and the sender's role; the replay runs this
  // same method and works out damage and ability itself.
  if (ifIsOnMyClient(me) && !workedOutBoth_)
    sendMove(rn::rpcDoBasicGodAttack, {int32_t(myIndex())});
  // 5. The attacker's on-attack ability.
  const std::string& onAttack = cs.cardOnAttackAbility;
  // The god has already been hit with the old damage, so a point of damage gained or lost here
  // counts from the next attack on.
  if (onAttack == kw::attackInspireAttk) {
    setLabelNumber(cs.damageLabel.deref(), saturatingAdd(labelNumber(cs.damageLabel.deref()), 1));
  } else if (onAttack == kw::attackInspireHp) {
    setLabelNumber(cs.healthLabel.deref(), saturatingAdd(labelNumber(cs.healthLabel.deref()), 1));
  } else if (onAttack == kw::attackLoseHp) {
    // Health 1 falls to 0 and starts the death sequence as well as the stat change. The label is
    // written before both, since they only display.
    const int32_t hp = saturatingSub(labelNumber(cs.healthLabel.deref()), 1);
    setLabelNumber(cs.healthLabel.deref(), hp);
    changeStat(me, rn::statMyHealth, rn::flagDecrease, 1);
    if (hp <= 0) killEvent(me, 1);
  } else if (onAttack == kw::attackLoseDmg) {
    const int32_t dmg = saturatingSub(labelNumber(cs.damageLabel.deref()), 1);
    // Damage stops at 1: 3 becomes 2, but 1 would become 0 and is written as 1.
    setLabelNumber(cs.damageLabel.deref(), dmg <= 1 ? 1 : dmg);
    changeStat(me, rn::statDamage, rn::flagDecrease, 1);
  }
  // 6. The god check.
  ek::Behaviour* owner = nullptr;
  for (auto& b : god.behaviours())
    if (!b->removed()) {
      owner = b.get();
      break;
    }
  // With no live behaviour on the god the check runs on the attacker, and then depends on that
  // card staying in the scene.
  if (!owner) owner = this;
  owner->startSequence(godCheck(&scene(), god.ref(), kGodCheckSeconds),
                       std::string(rn::seqGodCheck));
}

}  // namespace emberkin
