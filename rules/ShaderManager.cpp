/*
 * Turns the current state of the match into marks on cards and colours on slots. Two methods judge
 * the card itself, by its cost or by its unit handler's flag; two others paint the other cards
 * while this one is carried, and loseTargets undoes that painting and hands over to the turn
 * clock. All of them write the same single state mark of a card, so the last call decides what is
 * seen. An enemy whose labels cannot be read is logged and the loop goes on to the next.
 */
#include "rules/ShaderManager.hpp"

#include <exception>

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/log.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "match/ruleTerms.hpp"
#include "match/saturating.hpp"
#include "rules/markColors.hpp"

namespace emberkin {

namespace {

// The state mark of a card: shown or hidden, and its picture coloured when a colour is given.
void stateMark(ek::GameObject& card, bool shown, const ek::Color* color = nullptr) {
  // Colour and visibility are separate: without a colour the picture keeps its last one, and a
  // colour may be set on a mark that stays hidden.
  cardStats& cs = statsOf(card);
  if (color) {
    ek::GameObject& pic = cs.stateSprite.deref();
    if (!pic.sprite) pic.sprite.emplace();
    pic.sprite->color = *color;
  }
  showPart(cs.state, shown);
}

void showIfThere(const ek::Ref<ek::GameObject>& part, bool on) {
  if (part) showPart(part, on);
}

void colourSlot(ek::GameObject& slot, const ek::Color& c) {
  if (!slot.sprite) slot.sprite.emplace();
  slot.sprite->color = c;
}

// Finds the handler by its seam, not by its concrete class. A removed handler may still stand in
// the list and is skipped; the result is null when no other is there.
UnitHandlerSeam* unitHandlerOf(ek::GameObject& card) {
  for (auto& b : card.behaviours())
    if (auto* u = ek::behaviourCast<UnitHandlerSeam>(b.get()); u && !b->removed()) return u;
  return nullptr;
}

// What is left of a target after a hit of `damage`: its shield (while shown) and health.
int32_t remainingAfter(cardStats& target, int32_t damage) {
  // A hidden shield counts as 0 whatever its label says. With shield 2 shown, health 3 and damage
  // 4, 5 - 4 leaves 1 and the target lives; with the shield hidden, 3 - 4 gives -1 and it dies.
  const int32_t shield =
      partShown(target.shieldSprite) ? labelNumber(target.shieldLabel.deref()) : 0;
  return saturatingSub(saturatingAdd(shield, labelNumber(target.healthLabel.deref())), damage);
}

void deathAndTaunt(cardStats& target, bool death, bool taunt) {
  showIfThere(target.deathIcon, death);
  showIfThere(target.tauntIcon, taunt);
}

}  // namespace

cardStats& ShaderManager::record() {
  if (!myCS) {
    myCS = gameObject().getRef<cardStats>();
    if (!myCS) throw ek::MissingObject("'" + gameObject().name + "' carries no cardStats");
  }
  return *myCS;
}

void ShaderManager::readFields() {
  team_Side = terms::sideOfTag(gameObject().tag);
  myCS = gameObject().getRef<cardStats>();
  if (auto* cs = myCS.get()) {
    myState = cs->stateSprite;
    // The read is guarded so that a card without a readable cost still wakes: myMana keeps its old
    // value and the lookups below still run.
    try {
      myMana = labelNumber(cs->manaLabel.deref());
    } catch (const std::exception& e) {
      log().warning("ShaderManager on '" + gameObject().name + "': no cost to read: " + e.what());
    }
  }
  if (auto* clock = terms::turnClock(scene())) cd = clock->gameObject().getRef<countDown>();
  // The local player's label; a scene without it (a screen outside the match) is no error.
  const bool master = terms::isMasterClient(ctx());
  if (auto* mana = terms::boardObject(
          scene(), terms::manaObjectName(master, master ? names::sideA : names::sideB)))
    ref_to_RoundMana = mana->ref();
}

void ShaderManager::awake() {
  readFields();
  // Dealing switches the highlighter on only for the local player's hand cards.
  if (enabled) checkIfIHaveManaToDeploy();
}

void ShaderManager::remap(const ek::CloneMap& m) {
  // Only references to this card's own parts go through the map. The mana label and the clock are
  // scene objects outside the card, so a copy goes on using the same ones.
  m(myCS);
  m(myState);
  m(refToSleep);
  m(refGreen1Arrow);
  m(refGreen2Arrow);
  m(refRed1Arrow);
  m(refRed2Arrow);
}

bool ShaderManager::isMyRound() const { return terms::isLocalPlayersTurn(ctx()); }

void ShaderManager::checkIfIHaveManaToDeploy() {
  cardStats& cs = record();
  // Hidden before anything is read, so a failed read or a card that costs too much leaves no old
  // mark behind.
  showPart(cs.state, false);
  try {
    if (!ref_to_RoundMana) {
      const bool master = terms::isMasterClient(ctx());
      ref_to_RoundMana = terms::manaObject(scene(), master ? names::sideA : names::sideB).ref();
    }
    roundMana = labelNumber(ref_to_RoundMana.deref());
    myMana = labelNumber(cs.manaLabel.deref());
  } catch (const std::exception& e) {
    log().warning("checkIfIHaveManaToDeploy on '" + gameObject().name + "': " + e.what());
    return;
  }
  // Exact cost is enough: mana 3 against cost 3 gives 0 and the mark shows; against cost 4 it
  // gives -1 and the mark stays hidden.
  if (isMyRound() && saturatingSub(roundMana, myMana) >= 0)
    stateMark(gameObject(), true, &marks::playable);
}

void ShaderManager::canIPlayThisRound() {
  cardStats& cs = record();
  UnitHandlerSeam* unit = unitHandlerOf(gameObject());
  const bool mayAct = isMyRound() && unit && unit->getCanPlayThisRound();
  const bool arrows = mayAct;
  if (mayAct) {
    // Only the colour is set here; the mark stays hidden until the last line of the method shows
    // it.
    stateMark(gameObject(), false, &marks::mayAttack);
    showIfThere(refToSleep, false);
  } else if (cs.cardType == kw::typeUnit) {
    showIfThere(refToSleep, true);
  }
  showIfThere(refGreen1Arrow, arrows);
  showIfThere(refGreen2Arrow, arrows);
  showIfThere(refRed1Arrow, arrows);
  showIfThere(refRed2Arrow, arrows);
  showPart(cs.state, mayAct);
}

void ShaderManager::hideSleepMark() { showIfThere(refToSleep, false); }

void ShaderManager::showBattlefieldPlacement() {
  for (auto& slot : terms::localBattlefield(ctx()))
    if (auto* s = slot.get(); s && s->childCount() == 0) colourSlot(*s, marks::freeSlot);
}

void ShaderManager::loseBattlefieldPlacement() {
  // Occupied slots are reset too, because a slot coloured while empty may hold a card by the time
  // this runs.
  for (auto& slot : terms::localBattlefield(ctx()))
    if (auto* s = slot.get()) colourSlot(*s, marks::slotAtRest);
}

void ShaderManager::showMyEnemies() {
  ek::GameObject& me = gameObject();
  cardStats& mine = record();
  // The visible damage picture, not the card type, selects the attack branch; the type matters
  // only when no damage shows.
  const bool dealsDamage = partShown(mine.damageSprite);
  const bool isSpell = mine.cardType == kw::typeSpell;
  const int32_t damage = dealsDamage ? labelNumber(mine.damageLabel.deref()) : 0;
  // Asked once for the whole side: while the count is not 0, only taunt cards are marked as
  // targets of an attack.
  const bool enemyHasTaunt = terms::enemyTauntCount(ctx(), terms::sideOfTag(me.tag)) != 0;
  for (auto& slot : terms::opponentBattlefield(ctx())) {
    ek::GameObject* target = terms::cardOfSlot(slot.get());
    if (!target) continue;
    try {
      cardStats& t = statsOf(*target);
      if (dealsDamage) {
        const bool dies = remainingAfter(t, damage) <= 0;
        if (!enemyHasTaunt) {
          stateMark(*target, true, &marks::enemyTarget);
          deathAndTaunt(t, dies, false);
        } else if (t.cardSpellAbility == kw::classTaunt) {
          stateMark(*target, true, &marks::enemyTarget);
          // Exactly 0 left counts as dead. A taunt with health 3 and no shield shown gets the
          // taunt mark from damage 2 (1 left) and the death mark from damage 3 (0 left).
          deathAndTaunt(t, dies, !dies);
        } else {
          stateMark(*target, false);
          deathAndTaunt(t, false, false);
        }
      } else if (isSpell) {
        // Spells pass taunts: every enemy is open to them.
        const bool dies = mine.cardSpellAbility == kw::classSpellDmg &&
                          remainingAfter(t, mine.cardSpellAbilityStat) <= 0;
        stateMark(*target, true, &marks::enemyTarget);
        deathAndTaunt(t, dies, false);
      }
    } catch (const std::exception& e) {
      log().warning("showMyEnemies: cannot mark '" + target->name + "': " + e.what());
    }
  }
  for (auto& slot : terms::localBattlefield(ctx())) {
    if (slot.get() == me.parent()) continue;
    if (ek::GameObject* other = terms::cardOfSlot(slot.get())) {
      try {
        stateMark(*other, false);
      } catch (const std::exception& e) {
        log().warning("showMyEnemies: " + std::string(e.what()));
      }
    }
  }
}

void ShaderManager::showMyAllies() {
  ek::GameObject& me = gameObject();
  for (auto& slot : terms::localBattlefield(ctx())) {
    if (slot.get() == me.parent()) continue;
    if (ek::GameObject* ally = terms::cardOfSlot(slot.get())) {
      try {
        stateMark(*ally, true, &marks::friendlyTarget);
      } catch (const std::exception& e) {
        log().warning("showMyAllies: " + std::string(e.what()));
      }
    }
  }
}

void ShaderManager::loseTargets() {
  for (auto& slot : terms::opponentBattlefield(ctx())) {
    if (ek::GameObject* target = terms::cardOfSlot(slot.get())) {
      try {
        cardStats& t = statsOf(*target);
        showPart(t.state, false);
        deathAndTaunt(t, false, false);
      } catch (const std::exception& e) {
        log().warning("loseTargets: " + std::string(e.what()));
      }
    }
  }
  for (auto& slot : terms::localBattlefield(ctx())) {
    if (ek::GameObject* own = terms::cardOfSlot(slot.get())) {
      try {
        // Only the state mark goes, since the two painting methods set no death or taunt icons on
        // local cards.
        stateMark(*own, false);
      } catch (const std::exception& e) {
        log().warning("loseTargets: " + std::string(e.what()));
      }
    }
  }
  // Comes last, because the loops above also hid the marks of units that may attack, and the clock
  // refreshes them. The kept reference is preferred, a search of the scene is the fallback, and
  // without a clock nothing is refreshed.
  if (auto* clock = cd.get() ? cd.get() : terms::turnClock(scene()))
    clock->checkIfPlayableForOtherCards();
}

namespace {
ek::GameObject& markPicture(ek::GameObject& parent, const char* name, ek::Vec2 pos,
                            const char* picture, ek::Vec2 size,
                            ek::Color tint = ek::colors::white) {
  ek::GameObject& o = parent.addChild(name);
  o.position = pos;
  o.sprite.emplace();
  o.sprite->picture = picture;
  o.sprite->size = size;
  o.sprite->color = tint;
  o.sprite->depth = 66;
  o.setActive(false);
  return o;
}
}  // namespace

ShaderManager& ShaderManager::attachTo(ek::GameObject& cardTemplate) {
  ek::GameObject* face = cardTemplate.childOrNull(0);
  ek::GameObject& on = face ? *face : cardTemplate;
  ShaderManager& h = cardTemplate.add<ShaderManager>();
  // While this is off, awake reads the fields but skips the mana check.
  h.enabled = false;
  h.refToSleep = markPicture(on, "SleepMark", {30, -50}, "mark_sleep", {28, 28}).ref();
  // The arrows are one picture, tinted: two green ones above, two red ones below.
  h.refGreen1Arrow =
      markPicture(on, "GreenArrow1", {-56, -20}, "mark_arrow", {16, 24}, marks::mayAttack).ref();
  h.refGreen2Arrow =
      markPicture(on, "GreenArrow2", {56, -20}, "mark_arrow", {16, 24}, marks::mayAttack).ref();
  h.refRed1Arrow =
      markPicture(on, "RedArrow1", {-56, 20}, "mark_arrow", {16, 24}, marks::enemyTarget).ref();
  h.refRed2Arrow =
      markPicture(on, "RedArrow2", {56, 20}, "mark_arrow", {16, 24}, marks::enemyTarget).ref();
  return h;
}

void ShaderManager::DropDepthManager() {
  // Loops over a copy, because removeBehaviour may change the list it takes from. The handler is
  // known by its role, not its class.
  for (auto& b : std::vector(gameObject().behaviours())) {
    auto* h = ek::behaviourCast<CardHandlerSeam>(b.get());
    if (h && !b->removed() && h->cardHandlerRole() == CardHandlerRole::Depth)
      gameObject().removeBehaviour(*b);
  }
}

}  // namespace emberkin
