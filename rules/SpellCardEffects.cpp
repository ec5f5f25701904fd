// The spell handler's effects: damage on a unit or a god, the sheep, and the four friendly
// spells. None of them tests turn, mana or target; each pays, writes its numbers, sends its
// remote call when the local player cast it, and only then starts the sequence that shows it.
#include <algorithm>
#include <exception>

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/log.hpp"
#include "engine/room.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchNames.hpp"
#include "match/matchObserver.hpp"
#include "match/ruleTerms.hpp"
#include "match/saturating.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/SpellCardMechanics.hpp"
#include "rules/SpellIconFlight.hpp"
#include "rules/boardEffects.hpp"
#include "rules/ruleNames.hpp"
#include "rules/ruleSeams.hpp"
#include "rules/spellNames.hpp"

namespace emberkin {

namespace rn = rulenames;
namespace sn = spellnames;

namespace {

// As in the unit handler, the label's number is the value itself and not a copy of it.
int32_t numberOf(const ek::Ref<ek::GameObject>& label) { return labelNumber(label.deref()); }
void writeNumber(const ek::Ref<ek::GameObject>& label, int32_t v) {
  setLabelNumber(label.deref(), v);
}

// A value lowered "but not below 1".
int32_t lowerNotBelowOne(int32_t v) { return v <= 2 ? 1 : v - 1; }

}  // namespace

// One field holds the strength of every spell: the damage, the healing, or the health, damage or
// shield points added.
int32_t SpellCardMechanics::spellValue() const { return record().cardSpellAbilityStat; }

void SpellCardMechanics::startFlight(ek::GameObject& target) {
  SpellIconFlight* flight = SpellIconFlight::of(scene());
  // Without a flight object in the scene the icon animation is skipped and the spell still takes
  // full effect.
  if (!flight) return;
  cardStats& cs = record();
  const std::string portrait = portraitWordOf(cs);
  // The caster's client and the opponent's client show different flights for the same spell.
  if (ifIsOnMyClient())
    flight->dospellAttackIcon(portrait, target, cs.cardID);
  else
    flight->doenemyspellAttackIcon(portrait, target, cs.cardID);
}

// The parts are only switched off, because friendlyCast and DoSheep still start a sequence on this
// card afterwards. Each part may be absent.
void SpellCardMechanics::hideFaceAndIcon() {
  if (ek::GameObject* f = cardFront.get()) f->setActive(false);
  if (ek::GameObject* i = record().refSpellIcon.get()) i->setActive(false);
  if (ek::GameObject* t = targetIcon.get()) t->setActive(false);
}

void SpellCardMechanics::sendMove(std::string_view rpc, int32_t targetIndex, bool withTarget) {
  // A cast that did not come from the local player sends nothing, so a move applied on the
  // opponent's behalf is not sent back.
  if (!ifIsOnMyClient()) return;
  const int32_t myIndex = terms::slotIndexOfCard(gameObject());
  const bool master = terms::isMasterClient(ctx());
  // The argument order is a contract with the receiver: own slot, target slot if there is one,
  // then the master flag. A spell on slot 2 cast at slot 5 sends 2, 5 and the flag; against a god
  // it sends 2 and the flag.
  std::vector<ek::RpcArg> args{myIndex};
  if (withTarget) args.emplace_back(targetIndex);
  args.emplace_back(master);
  ctx().room().rpc(std::string(rpc), std::move(args), true);
}

void SpellCardMechanics::spawnEffect(const ek::Ref<ek::GameObject>& tmpl, ek::GameObject& at) {
  // An effect template that is not set means no effect is shown.
  if (const ek::GameObject* t = tmpl.get()) effects::spawnAt(scene(), *t, at);
}

void SpellCardMechanics::removeDeadCard(ek::GameObject& card) {
  // Using the unit's own killCard keeps the taunt count and the test for an already destroyed card
  // in one place.
  if (auto* unit = card.get<SpawnAttackIndicator>()) {
    unit->killCard(card);
    return;
  }
  // A card without a unit handler (never on a battlefield in play) is removed the same way.
  if (card.destroyed()) return;
  // The destroyed test above has to come first, or a taunt removed twice would be taken off the
  // count twice.
  cardStats& cs = statsOf(card);
  if (cs.cardSpellAbility == kw::classTaunt)
    terms::tauntCount(ctx(), labelText(cs.playerSide)) -= 1;
  card.destroy();
}

// --- damage ----------------------------------------------------------------------------------

void SpellCardMechanics::DoSpellDmg(ek::GameObject& card) {
  DeductMana();
  const int32_t damage = spellValue();
  startFlight(card);
  // The target's slot is noted before the damage is applied, so the move names the place where the
  // spell found it.
  const int32_t enemyIndex = terms::slotIndexOfCard(card);
  DoBasicDmg_myClientSide(card, damage);
  seams::ruleSound(scene(), sn::sndCardSpellAttack);
  sendMove(sn::rpcDoSpellDmgMove, enemyIndex, true);
}

void SpellCardMechanics::DoBasicDmg_myClientSide(ek::GameObject& card, int32_t damage) {
  cardStats& t = statsOf(card);
  // Read before any change, as the reported points, the death test and the new health all start
  // from it.
  const int32_t health = numberOf(t.healthLabel);
  // Only the two abilities that change the target itself are handled. Those aimed at the attacker
  // have no effect here, as a spell has no unit that could be dazed, weakened or hit back.
  const std::string& taken = t.cardOnDamageTakenAbility;
  if (taken == kw::hitEnrage)
    writeNumber(t.damageLabel, saturatingAdd(numberOf(t.damageLabel), 1));
  else if (taken == kw::hitLoseDmg)
    writeNumber(t.damageLabel, lowerNotBelowOne(numberOf(t.damageLabel)));
  watch::damaged(
      ctx(), gameObject(),
      watch::pointsTaken(damage, health, partShown(t.shieldSprite) ? numberOf(t.shieldLabel) : 0),
      false);
  // The sequences outlast this call, so they share a counted reference to the card.
  const ek::Ref<ek::GameObject> target = card.ref();
  const std::string stat = std::string(rn::statHealth), down = std::string(rn::flagDecrease);
  if (partShown(t.shieldSprite)) {
    const int32_t shield = numberOf(t.shieldLabel);
    // Shield 4 against damage 3 leaves a shield of 1 and the health untouched; an equal or larger
    // hit breaks the shield.
    if (saturatingSub(shield, damage) > 0) {
      writeNumber(t.shieldLabel, saturatingSub(shield, damage));
      startSequence(damageEvent(target, damage), std::string(sn::seqSpellDamageEvent));
      startSequence(changeStat(target, std::string(rn::statShield), down, damage),
                    std::string(sn::seqSpellChangeStat));
      return;
    }
    showPart(t.shieldSprite, false);
    startSequence(damageEvent(target, damage), std::string(sn::seqSpellDamageEvent));
    // An exact break leaves nothing for health, so only the hit is shown.
    if (damage == shield) return;
    // The remainder goes to health: shield 2 and health 6 against damage 5 leave a rest of 3 and
    // health 3. With health 3 or less the unit would die.
    const int32_t rest = saturatingSub(damage, shield);
    if (saturatingSub(health, rest) <= 0) {
      startSequence(killEvent(target, rest), std::string(sn::seqSpellKillEvent));
    } else {
      writeNumber(t.healthLabel, saturatingSub(health, rest));
      startSequence(changeStat(target, stat, down, rest), std::string(sn::seqSpellChangeStat));
    }
    return;
  }
  // Damage equal to the health kills. The death sequence is started alone here, without a separate
  // hit or stat-change sequence.
  if (saturatingSub(health, damage) <= 0) {
    // The health label keeps its old value for the second the death takes.
    startSequence(killEvent(target, damage), std::string(sn::seqSpellKillEvent));
    return;
  }
  writeNumber(t.healthLabel, saturatingSub(health, damage));
  startSequence(damageEvent(target, damage), std::string(sn::seqSpellDamageEvent));
  startSequence(changeStat(target, stat, down, damage), std::string(sn::seqSpellChangeStat));
}

void SpellCardMechanics::DoSpellGodDmg(ek::GameObject& god) {
  DeductMana();
  const int32_t damage = spellValue();
  startFlight(god);
  seams::ruleSound(scene(), sn::sndCardSpellAttack);
  // A god keeps its health in the label that is its first child; it has no card record and no
  // shield, hence the 0 passed as shield below.
  ek::GameObject& healthLabel = god.child(0);
  watch::damaged(ctx(), gameObject(), watch::pointsTaken(damage, labelNumber(healthLabel), 0),
                 true);
  // Health 3 against damage 5 gives -2, which is written as it is.
  const int32_t health = saturatingSub(labelNumber(healthLabel), damage);
  setLabelNumber(healthLabel, health);  // not held at 0: the god's own update shows "0"
  // The 0 is only a filler: with `withTarget` false no target slot is sent.
  sendMove(sn::rpcDoSpellGodAttack, 0, false);
  startSequence(goddamageEvent(god.ref(), damage), std::string(sn::seqGodDamageEvent));
  // Comes last, so the final health is written and the other client has been sent the blow before
  // the god is killed.
  if (health <= 0) seams::killGod(scene(), god);
}

// --- sheep -----------------------------------------------------------------------------------

void SpellCardMechanics::DoSheep(ek::GameObject& card) {
  DeductMana();
  cardStats& t = statsOf(card);
  // Health is set to 1 in any case, but damage and shield only where their badges are shown. A
  // shield of 7 becomes 1 and still protects.
  labelText(t.healthLabel) = "1";
  if (partShown(t.damageSprite)) labelText(t.damageLabel) = "1";
  if (partShown(t.shieldSprite)) labelText(t.shieldLabel) = "1";
  if (ek::GameObject* avatar = t.cardAvatar.get()) {
    // Creates the sprite when the avatar has none, so the new portrait always has a place to go.
    if (!avatar->sprite) avatar->sprite.emplace();
    avatar->sprite->picture = std::string(kw::portraitPrefix) + ladduAvatar;
  }
  startFlight(card);
  hideFaceAndIcon();
  // The count is lowered and the class replaced together. Because the unit no longer counts as a
  // taunt, its later death does not lower the count a second time.
  if (t.cardSpellAbility == kw::classTaunt) {
    terms::tauntCount(ctx(), labelText(t.playerSide)) -= 1;
    t.cardSpellAbility = std::string(kw::classBasicDmg);
  }
  // From here on the unit neither triggers anything when it attacks nor reacts when it is hit.
  t.cardOnAttackAbility = std::string(kw::normal);
  t.cardOnDamageTakenAbility = std::string(kw::normal);
  // The icons of the removed abilities are hidden too; a card need not have all of them.
  for (auto* mark : {&t.refGrowDamageIcon, &t.refSwordArt, &t.refReduceDamageIcon,
                     &t.refGrowHealthIcon, &t.refHealthArt, &t.refReduceHealthIcon})
    if (mark->get()) showPart(*mark, false);
  sendMove(sn::rpcDoSheepMove, terms::slotIndexOfCard(card), true);
  startSequence(sheepAnim(), std::string(sn::seqSheep));
}

// --- friendly spells -------------------------------------------------------------------------

void SpellCardMechanics::friendlyCast(ek::GameObject& card, std::string_view stat,
                                      std::string_view rpc) {
  // The shared end of the four friendly spells. The caller must have paid and written the new
  // number already, since this only sends the move and starts the display.
  hideFaceAndIcon();
  sendMove(rpc, terms::slotIndexOfCard(card), true);
  startSequence(
      changeStat(card.ref(), std::string(stat), std::string(rn::flagIncrease), spellValue()),
      std::string(sn::seqSpellChangeStat));
}

void SpellCardMechanics::DoBasicHeal(ek::GameObject& card) {
  DeductMana();
  startFlight(card);
  cardStats& t = statsOf(card);
  // Up to the base health, but a heal never takes health away from a unit that an inspire has
  // already lifted above its base.
  const int32_t health = numberOf(t.healthLabel);
  // With base 6, a heal of 3 takes health 4 to 6, not 7. A unit lifted to 8 stays at 8, because
  // the capped result of 6 is lower than what it has.
  writeNumber(t.healthLabel,
              std::max(health, std::min(saturatingAdd(health, spellValue()), t.baseHP)));
  friendlyCast(card, rn::statHealth, sn::rpcDoBasicHealMove);
}

void SpellCardMechanics::DoAddHp(ek::GameObject& card) {
  DeductMana();
  startFlight(card);
  cardStats& t = statsOf(card);
  const int32_t before = numberOf(t.healthLabel);
  // Unlike a heal this is not capped by the base health, so an undamaged unit gains the full
  // value.
  writeNumber(t.healthLabel, saturatingAdd(before, spellValue()));
  t.baseHP = saturatingAdd(t.baseHP, before);
  friendlyCast(card, rn::statHealth, sn::rpcDoAddHpMove);
}

void SpellCardMechanics::DoAddDmg(ek::GameObject& card) {
  DeductMana();
  startFlight(card);
  cardStats& t = statsOf(card);
  // The higher number applies to the unit's attacks from now on, with no upper limit except the
  // integer range.
  writeNumber(t.damageLabel, saturatingAdd(numberOf(t.damageLabel), spellValue()));
  friendlyCast(card, rn::statDamage, sn::rpcDoAddDmgMove);
}

void SpellCardMechanics::DoAddShield(ek::GameObject& card) {
  DeductMana();
  startFlight(card);
  cardStats& t = statsOf(card);
  // Every card of ours carries a shield badge, so a deploy or periodic card on the battlefield
  // takes a shield like a unit.
  if (partShown(t.shieldSprite)) {
    // A shield still standing is topped up: 2 and a spell of 3 make 5.
    writeNumber(t.shieldLabel, saturatingAdd(numberOf(t.shieldLabel), spellValue()));
  } else {
    // The label behind a hidden badge may still hold the number of a shield that was broken
    // earlier, so the value is replaced and not added to.
    showPart(t.shieldSprite, true);
    writeNumber(t.shieldLabel, spellValue());
  }
  friendlyCast(card, rn::statShield, sn::rpcDoAddShieldMove);
}

}  // namespace emberkin
