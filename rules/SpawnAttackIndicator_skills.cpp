// The unit handler's deploy, periodic and clone skills.
#include <exception>
#include <vector>

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"
#include "match/saturating.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/ruleNames.hpp"
#include "rules/ruleSeams.hpp"

namespace emberkin {

namespace rn = rulenames;

namespace {
// Slots of a list that hold exactly one card, in slot order.
std::vector<int> occupiedSlots(const terms::SlotList& list, int count) {
  // The result holds slot numbers rather than cards, because the callers send the number they pick
  // to the other client. With cards in slots 0 and 3 it returns {0, 3}; with no cards it returns
  // an empty list, which callers must test before they index it.
  std::vector<int> out;
  for (int i = 0; i < count; ++i)
    if (terms::cardOfSlot(terms::slotAt(list, i))) out.push_back(i);
  return out;
}

// Lets a skill that both clients work out themselves hit without sending each hit.
struct WorkedOutBoth {
  // The flag belongs to the handler and is held by reference. The destructor puts back the earlier
  // value rather than false, so a guard opened inside another leaves the outer one in force, and
  // it also runs when a hit throws.
  bool& flag;
  bool before;
  explicit WorkedOutBoth(bool& f) : flag(f), before(f) { flag = true; }
  ~WorkedOutBoth() { flag = before; }
};
}  // namespace

// The ability is read from the record at each call, so one copied in by DoJoker counts. Each
// branch ends in spellDeployAnim, which removes the card after its stay; an ability outside these
// four does nothing here and leaves the card standing.
void SpawnAttackIndicator::DoSpellDeploy() {
  cardStats& cs = record();
  const std::string& cls = cs.cardSpellAbility;
  if (cls == kw::classCleaveDmg)
    DoCleaveDmg(cs.cardSpellAbilityStat);
  else if (cls == kw::classBlockDraw)
    DoBlockDraw(cs.cardSpellAbilityStat);
  else if (cls == kw::classKillOneCard)
    DoKillOneCard();
  else if (cls == kw::classRemoveOneHandCard)
    DoRemoveOneHandCard();
}

void SpawnAttackIndicator::DoCleaveDmg(int32_t noofTargets) {
  // Both clients run the arrival rules of the placed card and so work the hits out alike; the
  // single hits are therefore not sent as moves as well.
  {
    // The inner block ends the guard before spellDeployAnim, so the flag covers the hits alone.
    WorkedOutBoth quiet(workedOutBoth_);
    int32_t n = noofTargets;
    const terms::SlotList& enemies = terms::enemyBattlefield(ctx(), team_Side);
    // One hit per occupied slot, from slot 0 upwards. The fixed order matters because each client
    // works out the targets for itself. A count of zero or less hits nothing.
    for (int i = 0; i < names::battlefieldSlots && n > 0; ++i) {
      if (ek::GameObject* card = terms::cardOfSlot(terms::slotAt(enemies, i))) {
        DoBasicDmg(*card);
        --n;
      }
    }
    // Hits without a card to take them go to the god: with a value of 3 and enemies in slots 1 and
    // 4, each card takes one hit and the god takes the third. The god is looked up only in this
    // case.
    if (n > 0) {
      ek::GameObject* god = terms::enemyGod(scene(), team_Side);
      if (!god)
        throw ek::MissingObject("CleaveDmg: the enemy god of side " + team_Side + " is missing");
      for (; n > 0; --n) DoBasicGodDmg(*god);
    }
  }
  spellDeployAnim();
}

void SpawnAttackIndicator::DoBlockDraw(int32_t noofCards) {
  seams::ruleSound(scene(), rn::sndTaunt);
  // The block is stored under the opposing side, so a card of side A sets blockDraw_B. It is an
  // assignment, not a sum: a block of 1 after a block of 2 leaves 1.
  auto& st = terms::clockStatics(ctx());
  (team_Side == names::sideA ? st.blockDraw_B : st.blockDraw_A) = noofCards;
  spellDeployAnim();
}

std::vector<int> SpawnAttackIndicator::pickCandidates(ek::ClientContext& ctx,
                                                     std::string_view side,
                                                     std::string_view skill) {
  if (skill == kw::classKillOneCard)
    return occupiedSlots(terms::enemyBattlefield(ctx, side), names::battlefieldSlots);
  // The hand is asked for by side, as the friendly hand of the other side, so the result follows
  // the side argument.
  if (skill == kw::classRemoveOneHandCard)
    return occupiedSlots(terms::friendlyHand(ctx, terms::otherSide(side)), names::handSlots);
  return {};
}

void SpawnAttackIndicator::DoKillOneCard() {
  // Only the owner's client picks; the other learns the pick from the move it is sent. The card
  // leaves after 2 s on both clients, so the mirrored slot frees up on each.
  if (terms::isLocalSide(ctx(), team_Side)) {
    const terms::SlotList& enemies = terms::enemyBattlefield(ctx(), team_Side);
    const std::vector<int> candidates = pickCandidates(ctx(), team_Side, kw::classKillOneCard);
    if (!candidates.empty()) {
      // The draw is a position in candidates, and the element there is the slot. With candidates
      // {1, 4} a draw of 1 picks slot 4. The upper bound passed is the size itself, so the code
      // relies on range leaving it out.
      const int pick = candidates[static_cast<size_t>(
          ctx().random.range(0, static_cast<int>(candidates.size())))];
      // The dereference depends on pickCandidates having listed only slots with a card, and on
      // nothing changing the board in between.
      ek::GameObject& victim = *terms::cardOfSlot(terms::slotAt(enemies, pick));
      // The slot number is sent, not the position in candidates, and it goes out before killCard
      // starts to change the board.
      if (ifIsOnMyClient(gameObject())) sendMove(rn::rpcDoKillOneCard, {int32_t(pick)});
      killCard(victim);
    }
  }
  spellDeployAnim();
}

void SpawnAttackIndicator::DoRemoveOneHandCard() {
  if (terms::isLocalSide(ctx(), team_Side)) {
    // The number from pickCandidates is applied to this list, so both must mean the same hand.
    // They do because of the local-side test above: the other side is then the opponent.
    const terms::SlotList& hand = terms::opponentHand(ctx());
    const std::vector<int> candidates =
        pickCandidates(ctx(), team_Side, kw::classRemoveOneHandCard);
    if (!candidates.empty()) {
      const int pick = candidates[static_cast<size_t>(
          ctx().random.range(0, static_cast<int>(candidates.size())))];
      ek::GameObject& victim = *terms::cardOfSlot(terms::slotAt(hand, pick));
      if (ifIsOnMyClient(gameObject())) sendMove(rn::rpcDoRemoveOneHandCard, {int32_t(pick)});
      // A hand card is destroyed at once, without the killCard path that a unit on the battlefield
      // takes.
      victim.destroy();
    }
  }
  // Outside the local-side test on purpose: the skill's own card has to leave on both clients, and
  // also when there was nothing to pick.
  spellDeployAnim();
}

void SpawnAttackIndicator::doPeriodicSkill() {
  if (record().cardSpellAbility == kw::classStealMana) DoManaSteal();
}

void SpawnAttackIndicator::DoManaSteal() {
  const std::string enemy = terms::otherSide(team_Side);
  // The result is held at zero: 3 mana less a value of 5 gives -2, which is written as 0. The
  // stolen mana is not credited to the card's own side.
  const int32_t left =
      saturatingSub(terms::readMana(scene(), enemy), record().cardSpellAbilityStat);
  terms::writeMana(scene(), enemy, left <= 0 ? 0 : left);
}

void SpawnAttackIndicator::spellDeployAnim() {
  startSequence(spellDeployAnimSeq(), std::string(rn::seqSpellDeployAnim));
}

ek::Task SpawnAttackIndicator::spellDeployAnimSeq() {
  co_await ek::wait(kDeployStaySeconds);
  gameObject().destroy();
}

// --- clone
// ----------------------------------------------------------------------------------------

void SpawnAttackIndicator::DoJoker(ek::GameObject& card) {
  // The copying below is finished within this call, while the flight started by basicAnim is still
  // running; that sequence moves the card and does not touch the copied values.
  ek::GameObject& me = gameObject();
  cardStats& mine = record();
  cardStats& model = statsOf(card);
  const int enemyIndex = terms::slotIndexOfCard(card);
  // 1.
  basicAnim(card);
  seams::ruleSound(scene(), rn::sndCardJoker);
  // 2. The numbers whose badges the model shows, and always its abilities and portrait.
  auto copyShown =
      [](const ek::Ref<ek::GameObject>& fromBadge, const ek::Ref<ek::GameObject>& fromLabel,
         const ek::Ref<ek::GameObject>& toBadge, const ek::Ref<ek::GameObject>& toLabel) {
        // A badge hidden on the model leaves this card's own number and badge as they were, so a
        // model without a shield does not take away a shield shown here.
        if (!partShown(fromBadge)) return;
        labelText(toLabel) = labelText(fromLabel);
        showPart(toBadge, true);
      };
  copyShown(model.damageSprite, model.damageLabel, mine.damageSprite, mine.damageLabel);
  copyShown(model.healthSprite, model.healthLabel, mine.healthSprite, mine.healthLabel);
  copyShown(model.shieldSprite, model.shieldLabel, mine.shieldSprite, mine.shieldLabel);
  mine.cardBirthAbility = model.cardBirthAbility;
  mine.cardOnTurnAbility = model.cardOnTurnAbility;
  mine.cardOnEnemyTurnAbility = model.cardOnEnemyTurnAbility;
  mine.cardSpellAbility = model.cardSpellAbility;
  mine.cardOnAttackAbility = model.cardOnAttackAbility;
  mine.cardOnDamageTakenAbility = model.cardOnDamageTakenAbility;
  mine.cardDeathAbility = model.cardDeathAbility;
  mine.cardSpellAbilityStat = model.cardSpellAbilityStat;
  mine.baseHP = model.baseHP;
  // Only the picture name is taken over, so an existing sprite keeps its own size and depth. A
  // model without a portrait sprite leaves this card's portrait alone.
  if (auto* from = model.cardAvatar.get(); from && from->sprite) {
    ek::GameObject& to = mine.cardAvatar.deref();
    if (!to.sprite) to.sprite.emplace();
    to.sprite->picture = from->sprite->picture;
  }
  // 3.
  if (ifIsOnMyClient(me)) sendMove(rn::rpcDoJokerMove, {int32_t(myIndex()), int32_t(enemyIndex)});
  // 4. The arrival rules again, with the copied abilities (the type is not copied).
  cardRules();
}

void SpawnAttackIndicator::basicAnim(ek::GameObject& card) {
  // The sequence outlives this call, so it is given a Ref to the card instead of the plain
  // reference.
  startSequence(basicAnimSeq(card.ref()), std::string(rn::seqBasicAnim));
}

ek::Task SpawnAttackIndicator::basicAnimSeq(ek::Ref<ek::GameObject> card) {
  ek::GameObject& me = gameObject();
  canPlayThisRound = false;
  seams::depthProfile(me, rn::liftCard);
  if (ifIsOnMyClient(me)) refreshPlayableMark();
  showPart(record().state, false);
  scene().tweens().moveToObject(me, card.deref(), 0.5f);
  co_await ek::wait(0.5);
  // The flight out takes 0.5 s and so does the flight back. The following wait of 1 s therefore
  // ends after the tween, and the position set next fixes the card exactly on its slot's centre,
  // 1.5 s after the start.
  scene().tweens().moveTo(gameObject(), {0, 0}, 0.5f);
  co_await ek::wait(1.0);
  gameObject().position = {0, 0};
  seams::depthProfile(gameObject(), rn::depthOnBB);
}

}  // namespace emberkin
