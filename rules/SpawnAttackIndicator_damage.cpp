// The unit handler's damage resolution, its hit, death and stat-change sequences, inspire and
// the board shake.
#include <algorithm>
#include <exception>

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchNames.hpp"
#include "match/matchObserver.hpp"
#include "match/ruleTerms.hpp"
#include "match/saturating.hpp"
#include "profile/prefsKeys.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/boardEffects.hpp"
#include "rules/ruleNames.hpp"
#include "rules/ruleSeams.hpp"

namespace emberkin {

namespace rn = rulenames;

namespace {

// Health, damage and shield have no separate variable here: the number in the card's label is the
// value the rules read and write, so changing a label's text changes the game state.
int32_t numberOf(const ek::Ref<ek::GameObject>& label) { return labelNumber(label.deref()); }
void writeNumber(const ek::Ref<ek::GameObject>& label, int32_t v) {
  setLabelNumber(label.deref(), v);
}
// A value lowered but never below 1.
void lowerNotBelowOne(const ek::Ref<ek::GameObject>& label) {
  // A 3 becomes 2, while a 2 or a 1 ends at 1, so a unit weakened again and again still deals 1
  // damage.
  const int32_t v = saturatingSub(numberOf(label), 1);
  writeNumber(label, v <= 1 ? 1 : v);
}

// Callers pass the size of a change without its sign, so "-" with 3 gives "-3".
std::string signed_(const char* sign, int32_t stats) { return sign + std::to_string(stats); }

// Keeps the returned-attack depth right even when a step throws.
struct DepthGuard {
  // Refers to the handler's own counter, so the raised depth is seen by the nested call and drops
  // again when this scope ends.
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

// A god's hit badge is its second child, with its text label inside.
ek::GameObject& godHitBadge(ek::GameObject& god) { return god.child(1); }

// The card a display sequence shows on, while it is still on the board. A card that has gone
// meanwhile (killed, discarded) ends the sequence quietly: there is nothing left to show.
ek::GameObject* live(const ek::Ref<ek::GameObject>& r) {
  // A reference can still lead to an object that has already been destroyed, so both the pointer
  // and its destroyed state are tested.
  ek::GameObject* p = r.get();
  return p && !p->destroyed() ? p : nullptr;
}

// Keeps the highest hit under the key. With 4 stored, a 3 changes nothing and a 5 replaces it; a
// stored 0 counts as no record yet.
void recordHit(ek::Prefs& prefs, const char* key, int32_t stats) {
  const int32_t stored = prefs.getInt(key);
  if (stored == 0 || stored < stats) prefs.setInt(key, stats);
}

}  // namespace

// --- applying an attack ------------------------------------------------------------------------

void SpawnAttackIndicator::DoBasicDmg_myClientSide(ek::GameObject& card, int32_t damage) {
  // In a returned attack `card` is this unit itself, so `mine` and `target` can be the same
  // record.
  ek::GameObject& me = gameObject();
  cardStats& mine = record();
  cardStats& target = statsOf(card);
  // 1-2.
  if (mine.cardBirthAbility == kw::birthAwake)
    seams::tutorialStep(scene(), rn::tutSend8thCompleted);
  // The target's health is taken before either side's ability runs; the death test and the new
  // health in step 5 are both worked out from this value.
  const int32_t H = numberOf(target.healthLabel);
  // 3. The attacker's on-attack ability.
  const std::string onAttack = mine.cardOnAttackAbility;
  // The size of this hit was passed in as `damage`, so an ability that changes the attacker's
  // damage label here counts from its next attack, not this one.
  if (onAttack == kw::attackStunTarget) {
    target.hasBeenPutToSleep = true;
  } else if (onAttack == kw::attackInspireAttk) {
    // Only the number changes here; damageEventSeq shows the "+1" once the attacker is back in its
    // slot.
    writeNumber(mine.damageLabel, saturatingAdd(numberOf(mine.damageLabel), 1));
  } else if (onAttack == kw::attackInspireHp) {
    writeNumber(mine.healthLabel, saturatingAdd(numberOf(mine.healthLabel), 1));
  } else if (onAttack == kw::attackLoseHp) {
    // The attacker can die of its own attack. With 1 health left it is written to 0 and its death
    // sequence starts, but there is no return, so the target still takes the full hit.
    const int32_t hp = saturatingSub(numberOf(mine.healthLabel), 1);
    writeNumber(mine.healthLabel, hp);
    if (hp <= 0) killEvent(me, 0);
  } else if (onAttack == kw::attackLoseDmg) {
    lowerNotBelowOne(mine.damageLabel);
  }
  // 4. The target's on-damage-taken ability.
  const std::string onHit = target.cardOnDamageTakenAbility;
  // Some of these abilities act on the attacker (Dazed, ReturnDamage, Dismantle) and others on the
  // target itself (Enrage, LoseDmg), which is why both records are written in this chain.
  if (onHit == kw::hitDazed) {
    mine.hasBeenPutToSleep = true;
  } else if (onHit == kw::hitReturnDamage) {
    // The attacker suffers its own attack once; inside that returned attack its own
    // "ReturnDamage" does not send it back again, so two such units cannot loop.
    if (returnDepth_ == 0) {
      // The returned attack runs through this same method with the unit as its own target, so its
      // shield absorbs first. With no other ability in play, an attacker with shield 2 and health
      // 5 that gets 4 back loses the shield and drops to 3 health. The guard must live until the
      // nested call ends.
      DepthGuard guard(returnDepth_);
      DoBasicDmg_myClientSide(me, damage);
    }
  } else if (onHit == kw::hitEnrage) {
    // The target gains the point even when this hit kills it, because death is decided only in
    // step 5.
    writeNumber(target.damageLabel, saturatingAdd(numberOf(target.damageLabel), 1));
  } else if (onHit == kw::hitDismantle) {
    lowerNotBelowOne(mine.damageLabel);
  } else if (onHit == kw::hitLoseDmg) {
    lowerNotBelowOne(target.damageLabel);
  }
  // 5. Shield, health and death; each number is written before its sequence starts. A returned
  // attack is the attacker hurting itself, not damage done to the opponent.
  if (&card != &me)
    watch::damaged(
        ctx(), me,
        watch::pointsTaken(damage, H,
                           partShown(target.shieldSprite) ? numberOf(target.shieldLabel) : 0),
        false);
  // A shield counts only while its badge is shown; the number behind a hidden badge is ignored.
  if (partShown(target.shieldSprite)) {
    const int32_t S = numberOf(target.shieldLabel);
    // The shield holds only if something is left of it: shield 5 against damage 3 leaves 2, and
    // health is not touched.
    if (saturatingSub(S, damage) > 0) {
      writeNumber(target.shieldLabel, saturatingSub(S, damage));
      damageEvent(card, damage);
      changeStat(card, rn::statShield, rn::flagDecrease, damage);
      return;
    }
    // A broken shield is marked by hiding its badge. Its label keeps the old number, so code that
    // gives a new shield has to overwrite that number.
    showPart(target.shieldSprite, false);
    damageEvent(card, damage);
    // Shield 3 against damage 3 uses up both exactly, so nothing reaches health.
    if (damage == S) return;
    // Only the part the shield did not absorb reaches health. Shield 2 against damage 5 leaves 3:
    // a unit with 4 health survives at 1, one with 3 health dies.
    const int32_t R = saturatingSub(damage, S);
    if (saturatingSub(H, R) <= 0) {
      killEvent(card, R);
    } else {
      writeNumber(target.healthLabel, saturatingSub(H, R));
      changeStat(card, rn::statHealth, rn::flagDecrease, R);
    }
    return;
  }
  // Without a shield the whole hit goes to health, and reaching exactly 0 is death. killEvent
  // starts the hit sequence itself, so this branch does not call damageEvent.
  if (saturatingSub(H, damage) <= 0) {
    // The dead card keeps its health text for the second it still stands.
    killEvent(card, damage);
  } else {
    writeNumber(target.healthLabel, saturatingSub(H, damage));
    damageEvent(card, damage);
    changeStat(card, rn::statHealth, rn::flagDecrease, damage);
  }
}

// --- hit
// ------------------------------------------------------------------------------------------

void SpawnAttackIndicator::damageEvent(ek::GameObject& card, int32_t stats) {
  // The sequence is given a counted reference instead of `card`, because it runs on after this
  // call has returned and the card may be destroyed meanwhile.
  startSequence(damageEventSeq(card.ref(), stats), std::string(rn::seqDamageEvent));
}

// Runs for about 1.5 s: half a second to reach the target, then 1 s covering the way back, then
// the clean-up. The units' health and shield numbers are already final; besides the display, this
// spends the unit's attack and may store a record hit.
ek::Task SpawnAttackIndicator::damageEventSeq(ek::Ref<ek::GameObject> target, int32_t stats) {
  ek::GameObject& me = gameObject();
  cardStats& mine = record();
  // 1. At once.
  canPlayThisRound = false;
  spawnEffect(cardAttackSFX, target.deref());
  // The badges are held as references across the waits, since either card may be removed before
  // they are hidden again.
  ek::Ref<ek::GameObject> targetBadge, myBadge;
  // The target's ability is copied now because the target, and its record with it, may be gone
  // when the effect is shown 1.5 s later.
  std::string remembered;
  if (terms::isCard(target.get())) {
    cardStats& t = statsOf(target.deref());
    labelText(t.eventLabel) = signed_("-", stats);
    targetBadge = t.eventSprite;
    // The attacker's own badge shows the same amount, so both cards display the loss while they
    // meet.
    if (t.cardOnDamageTakenAbility == kw::hitReturnDamage) {
      labelText(mine.eventLabel) = signed_("-", stats);
      myBadge = mine.eventSprite;
    }
    const std::string& a = t.cardOnDamageTakenAbility;
    if (a == kw::hitEnrage || a == kw::hitDismantle || a == kw::hitLoseDmg) remembered = a;
  } else {
    // A god has no card record, so its badge is reached through its child object. Its health-loss
    // display is started from here, whereas for a unit DoBasicDmg_myClientSide starts it.
    ek::GameObject& badge = godHitBadge(target.deref());
    labelObjectOf(badge).label->text = signed_("-", stats);
    targetBadge = badge.ref();
    changeStat(target.deref(), rn::statHealth, rn::flagDecrease, stats);
  }
  // This depth holds for the flight only; depthOnBB replaces it once the unit is back.
  seams::depthProfile(me, rn::liftCard);
  showPart(mine.state, false);
  // Starting a tween does not wait for it. The 0.5 s wait below has to match this duration, or the
  // unit turns back too early or too late.
  scene().tweens().moveToObject(me, target.deref(), 0.5f);
  showPart(targetBadge, true);
  if (myBadge) showPart(myBadge, true);
  // A hit of 3 is recorded and shakes the board, a 2 does neither. The attacker's place decides
  // the key: a unit on the local battlefield counts as damage done, any other as damage received.
  if (stats >= kRecordedHit) {
    recordHit(ctx().prefs(),
              ifIsOnMyClient(me) ? prefkeys::HighestDamageDone.name
                                 : prefkeys::HighestDamageRecieved.name,
              stats);
    shaker();
  }
  co_await ek::wait(0.5);
  // 2. Back to the slot.
  scene().tweens().moveTo(gameObject(), {0, 0}, 0.5f);
  // The way back takes 0.5 s, so the hit badges stay visible for another half second after the
  // unit has landed.
  co_await ek::wait(1.0);
  // 3. Rest, and show what the abilities changed.
  seams::depthProfile(gameObject(), rn::depthOnBB);
  // get() with a null test is used here because a badge may have disappeared together with its
  // card during the waits.
  if (auto* b = targetBadge.get()) b->setActive(false);
  if (auto* b = myBadge.get()) b->setActive(false);
  const std::string& onAttack = record().cardOnAttackAbility;
  // These values were raised when the attack was applied; this only plays the display for them.
  if (onAttack == kw::attackInspireAttk)
    changeStat(gameObject(), rn::statDamage, rn::flagIncrease, 1);
  else if (onAttack == kw::attackInspireHp)
    changeStat(gameObject(), rn::statHealth, rn::flagIncrease, 1);
  // A killed target is removed after 1 s, before this point at 1.5 s, so it has to be tested
  // again. Dismantle changed the attacker and therefore needs no target.
  ek::GameObject* t = live(target);
  if (remembered == kw::hitEnrage && t)
    changeStat(*t, rn::statDamage, rn::flagIncrease, 1);
  else if (remembered == kw::hitDismantle)
    changeStat(gameObject(), rn::statDamage, rn::flagDecrease, 1);
  else if (remembered == kw::hitLoseDmg && t)
    changeStat(*t, rn::statDamage, rn::flagDecrease, 1);
}

// --- death
// ----------------------------------------------------------------------------------------

void SpawnAttackIndicator::killEvent(ek::GameObject& card, int32_t stats) {
  startSequence(killEventSeq(card.ref(), stats), std::string(rn::seqKillEvent));
}

ek::Task SpawnAttackIndicator::killEventSeq(ek::Ref<ek::GameObject> card, int32_t stats) {
  // The hit sequence is started but not awaited, so both run side by side: the dead card goes
  // after 1 s while the attacker's sequence still has half a second to run.
  damageEvent(card.deref(), stats);
  spawnEffect(cardDeathSFX, card.deref());
  co_await ek::wait(1.0);
  // A second death sequence or a kill skill may have removed the card during the wait.
  if (ek::GameObject* c = live(card)) killCard(*c);
}

void SpawnAttackIndicator::killCard(ek::GameObject& card) {
  // This test must come before the taunt count. Two hits within one second can each start a death
  // sequence for the same card, and the second would lower the count again.
  if (card.destroyed()) return;
  cardStats& cs = statsOf(card);
  if (cs.cardSpellAbility == kw::classTaunt) {
    // The side comes from the dead card and not from team_Side, because the card killed can be an
    // enemy or this unit itself. Any text other than "A" counts as side B.
    const std::string side = labelText(cs.playerSide) == names::sideA ? std::string(names::sideA)
                                                                      : std::string(names::sideB);
    terms::tauntCount(ctx(), side) -= 1;
  }
  card.destroy();
}

// --- stat change
// ----------------------------------------------------------------------------------

void SpawnAttackIndicator::changeStat(ek::GameObject& card, std::string_view stat,
                                      std::string_view flag, int32_t stats) {
  // The names are copied into strings because the sequence outlives this call, and a string_view
  // could by then point at text that is gone.
  startSequence(changeStatSeq(card.ref(), std::string(stat), std::string(flag), stats),
                std::string(rn::seqChangeStat));
}

// Two half-second steps, then a return to normal size that is not awaited. A decrease swells at
// once, an increase only in the second step; the value itself is never written here.
ek::Task SpawnAttackIndicator::changeStatSeq(ek::Ref<ek::GameObject> card, std::string stat,
                                             std::string flag, int32_t stats) {
  const bool increase = flag == rn::flagIncrease;
  // 1. Pick the objects.
  if (ifIsOnMyClient(gameObject())) refreshPlayableMark();
  const bool god = terms::isGod(card.get());
  // `changed` is the part that is coloured and scaled, `badge` the general hit badge, and the last
  // two the small badge belonging to the one stat. The last two stay empty for a god.
  ek::Ref<ek::GameObject> changed, badge, perStat, perStatLabel;
  if (god) {
    changed = labelObjectOf(card.deref()).ref();
    badge = godHitBadge(card.deref()).ref();
  } else {
    cardStats& cs = statsOf(card.deref());
    badge = cs.eventSprite;
    if (stat == rn::statDamage) {
      changed = cs.damageSprite;
      perStat = cs.dmgeventSprite;
      perStatLabel = cs.dmgeventLabel;
    } else if (stat == rn::statShield) {
      changed = cs.shieldSprite;
      perStat = cs.shieldeventSprite;
      perStatLabel = cs.shieldeventLabel;
    } else {  // "health" and the attacker's own "myhealth"
      changed = cs.healthSprite;
      perStat = cs.hpeventSprite;
      perStatLabel = cs.hpeventLabel;
    }
  }
  auto& tw = scene().tweens();
  if (!increase) {
    // A god's label grows to 1.5 times its size, a unit's part to twice.
    const float s = god ? 1.5f : 2.f;
    tw.scaleTo(changed.deref(), {s, s}, 0.5f);
  }
  // Only the scale is put back at the end of this sequence; the colour stays as set here.
  labelObjectOf(changed.deref()).label->color = increase ? ek::colors::green : ek::colors::red;
  labelObjectOf(badge.deref()).label->text = signed_(increase ? "+" : "-", stats);
  co_await ek::wait(0.5);
  // The chosen parts belong to the card, so after each wait the card must be tested before they
  // are used again.
  if (!live(card)) co_return;
  // 2. The per-stat badge.
  bool perStatShown = false;
  // Increases show the small badge of their stat, and so do losses of damage and "myhealth". A
  // plain health or shield loss uses the general badge alone.
  if (!god) {
    if (increase) {
      labelText(perStatLabel) = signed_("+", stats);
      showPart(perStat, true);
      perStatShown = true;
      tw.scaleTo(changed.deref(), {2, 2}, 0.5f);
    } else if (stat == rn::statDamage || stat == rn::statMyHealth) {
      ek::GameObject& l = perStatLabel.deref();
      l.label->text = signed_("-", stats);
      l.label->color = ek::colors::red;
      showPart(perStat, true);
      perStatShown = true;
      tw.scaleTo(changed.deref(), {2, 2}, 0.5f);
    }
  }
  if (!increase) {
    seams::ruleSound(scene(), rn::sndStatChange);
    showPart(badge, true);
  }
  co_await ek::wait(0.5);
  if (!live(card)) co_return;
  // 3. Back to rest.
  tw.scaleTo(changed.deref(), {1, 1}, 0.5f);
  showPart(badge, false);
  if (perStatShown) showPart(perStat, false);
}

// --- inspire
// --------------------------------------------------------------------------------------

int SpawnAttackIndicator::getNearestCard(int myIdx) {
  const auto& list = terms::friendlyBattlefield(ctx(), team_Side);
  const int last = names::battlefieldSlots - 1;
  // Searches outwards: from slot 3 it looks at 2, 4, 1, 5 and so on. Starting at distance 1 keeps
  // the unit from finding itself, and the loop ends only when both directions have left the
  // battlefield.
  for (int d = 1;; ++d) {
    const int left = myIdx - d, right = myIdx + d;
    if (left < 0 && right > last) return kNoCard;
    if (left >= 0 && terms::cardOfSlot(terms::slotAt(list, left))) return left;
    if (right <= last && terms::cardOfSlot(terms::slotAt(list, right))) return right;
  }
}

void SpawnAttackIndicator::Inspire(std::string_view StatName, int myIdx) {
  const int ally = getNearestCard(myIdx);
  // Having no ally is normal and ends quietly. The test must come first, since kNoCard is not a
  // slot that IncreaseHp or IncreaseDmg could use.
  if (ally == kNoCard) return;
  if (StatName == rn::inspireHealth)
    IncreaseHp(ally);
  else if (StatName == rn::inspireDamage)
    IncreaseDmg(ally);
}

void SpawnAttackIndicator::IncreaseHp(int allyIndex) {
  // The card is looked up again by its index, and an empty slot throws, so a caller other than
  // Inspire must pass an occupied slot.
  ek::GameObject* card =
      terms::cardOfSlot(terms::slotAt(terms::friendlyBattlefield(ctx(), team_Side), allyIndex));
  if (!card) throw ek::MissingObject("no friendly card on slot " + std::to_string(allyIndex));
  cardStats& cs = statsOf(*card);
  // Only the current health rises; baseHP stays. DoBasicHeal therefore has to allow for units
  // standing above their base.
  writeNumber(cs.healthLabel, saturatingAdd(numberOf(cs.healthLabel), 1));
  changeStat(*card, rn::statHealth, rn::flagIncrease, 1);
}

void SpawnAttackIndicator::IncreaseDmg(int allyIndex) {
  ek::GameObject* card =
      terms::cardOfSlot(terms::slotAt(terms::friendlyBattlefield(ctx(), team_Side), allyIndex));
  if (!card) throw ek::MissingObject("no friendly card on slot " + std::to_string(allyIndex));
  cardStats& cs = statsOf(*card);
  writeNumber(cs.damageLabel, saturatingAdd(numberOf(cs.damageLabel), 1));
  changeStat(*card, rn::statDamage, rn::flagIncrease, 1);
}

// --- shake
// ----------------------------------------------------------------------------------------

void SpawnAttackIndicator::shaker() { startSequence(shakerSeq(), std::string(rn::seqShaker)); }

ek::Task SpawnAttackIndicator::shakerSeq() {
  // damageEventSeq starts this as the attacker sets off on its half-second flight, so the shake
  // falls halfway through the approach.
  co_await ek::wait(0.25);
  effects::shakeBoard(scene());
}

}  // namespace emberkin
