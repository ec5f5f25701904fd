// The spell handler's timed sequences: the hit, death, god-hit, stat and sheep sequences and
// the reveal of an opponent's spell. They run on the spell card and only show numbers that are
// already written. A target that is gone when a step needs it ends the showing with a log
// line; the spell card is then still removed, so a cast never leaves a hidden card behind in
// the hand.
#include <exception>

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/log.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchNames.hpp"
#include "match/ruleTerms.hpp"
#include "rules/ShaderManager.hpp"
#include "rules/SpellCardMechanics.hpp"
#include "rules/boardEffects.hpp"
#include "rules/ruleNames.hpp"
#include "rules/ruleSeams.hpp"
#include "rules/spellNames.hpp"

namespace emberkin {

namespace rn = rulenames;
namespace sn = spellnames;

namespace {

constexpr int32_t kShakeFrom = 3;  // hits from this size on shake the board
constexpr float kGodLabelScale = 1.5f, kBadgeScale = 2.f;

// The target, or MissingObject when it has been removed or is on its way out.
ek::GameObject& present(const ek::Ref<ek::GameObject>& r) {
  ek::GameObject& o = r.deref();
  if (o.destroyed()) throw ek::MissingObject("'" + o.name + "' has been destroyed");
  return o;
}

// A unit may die while a change on it is still being shown (a hit in the same second); the
// display then simply ends with it.
struct UnitDied {};
bool gone(const ek::Ref<ek::GameObject>& r) {
  const ek::GameObject* o = r.get();
  return !o || o->destroyed();
}

ek::GameObject& labelOf(ek::GameObject& badge) { return labelObjectOf(badge); }

std::string signed_(const char* sign, int32_t v) { return sign + std::to_string(v); }

}  // namespace

// Waits until every running sequence of the spell is also ready to remove it (a stat sequence
// started by the hit is not cut off halfway with a badge left grown on the target), then
// removes the spell card.
ek::Task SpellCardMechanics::destroyWhenAlone() {
  ++closing_;
  co_await ek::waitUntil([this] { return static_cast<int>(runningSequences()) <= closing_; });
  gameObject().destroy();
}

ek::Task SpellCardMechanics::rotatingAnim() {
  showOwnPicture(false);
  if (ek::GameObject* f = cardFront.get()) f->setActive(true);
  if (ek::GameObject* b = cardBack.get()) b->setActive(false);
  co_await ek::wait(1.0);
}

ek::Task SpellCardMechanics::damageEvent(ek::Ref<ek::GameObject> card, int32_t stats) {
  std::string remembered;
  try {
    hideFaceAndIcon();
    if (terms::isOpponentHandSlot(gameObject().parent()))
      startSequence(rotatingAnim(), std::string(sn::seqRotating));
    ek::GameObject& target = present(card);
    cardStats* t = target.get<cardStats>();
    if (t && terms::isCard(&target)) {
      labelText(t->eventLabel) = signed_("-", stats);
      if (t->cardOnDamageTakenAbility == kw::hitEnrage ||
          t->cardOnDamageTakenAbility == kw::hitLoseDmg)
        remembered = t->cardOnDamageTakenAbility;
      showPart(t->eventSprite, true);
    }
    seams::depthProfile(gameObject(), rn::liftCard);
    if (ek::GameObject* third = gameObject().childOrNull(2)) third->setActive(false);
    co_await ek::wait(0.5);
    if (stats >= kShakeFrom) effects::shakeBoard(scene());
    co_await ek::wait(0.5);
    ek::GameObject* again = card.get();
    if (again && !again->destroyed()) {
      if (cardStats* t2 = again->get<cardStats>()) showPart(t2->eventSprite, false);
      if (remembered == kw::hitEnrage)
        startSequence(changeStat(card, std::string(rn::statDamage), std::string(rn::flagIncrease), 1),
                      std::string(sn::seqSpellChangeStat));
      else if (remembered == kw::hitLoseDmg)
        startSequence(changeStat(card, std::string(rn::statDamage), std::string(rn::flagDecrease), 1),
                      std::string(sn::seqSpellChangeStat));
      spawnEffect(cardAttackSFX, *again);
    } else {
      // A target another hit killed within this second has nothing left to show.
      log().info("The spell '" + gameObject().name + "' lost its target to another hit");
    }
    ek::setAlpha(gameObject(), 0.f, true);
    co_await ek::wait(1.0);
  } catch (const ek::MissingObject& e) {
    log().warning("The spell '" + gameObject().name + "' lost its target: " + e.what());
  }
  co_await destroyWhenAlone();
}

ek::Task SpellCardMechanics::killEvent(ek::Ref<ek::GameObject> card, int32_t stats) {
  startSequence(damageEvent(card, stats), std::string(sn::seqSpellDamageEvent));
  co_await ek::wait(1.0);
  ek::GameObject* target = card.get();
  if (!target || target->destroyed()) {
    log().warning("The spell '" + gameObject().name + "' found its target gone before its death");
    co_return;
  }
  spawnEffect(cardDeathSFX, *target);
  removeDeadCard(*target);
}

ek::Task SpellCardMechanics::goddamageEvent(ek::Ref<ek::GameObject> god, int32_t stats) {
  try {
    ek::GameObject& g = present(god);
    ek::GameObject& hit = g.child(1);
    labelOf(hit).label->text = signed_("-", stats);
    ek::GameObject& health = g.child(0);
    scene().tweens().scaleTo(health, {kGodLabelScale, kGodLabelScale}, 0.5f);
    labelOf(health).label->color = ek::colors::red;
    co_await ek::wait(0.5);
    ek::GameObject& g2 = present(god);
    g2.child(1).setActive(true);
    if (stats >= kShakeFrom) effects::shakeBoard(scene());
    scene().tweens().scaleTo(g2.child(0), {1, 1}, 0.5f);
    spawnEffect(cardAttackSFX, g2);
    g2.child(1).setActive(false);
    scene().tweens().fadeTo(gameObject(), 0.f, 1.f);
    co_await ek::wait(0.5);
  } catch (const ek::MissingObject& e) {
    log().warning("The spell '" + gameObject().name + "' lost its god: " + e.what());
  }
  co_await destroyWhenAlone();
}

ek::Task SpellCardMechanics::changeStat(ek::Ref<ek::GameObject> card, std::string stat,
                                        std::string flag, int32_t stats) {
  const bool increase = flag == rn::flagIncrease;
  try {
    if (ifIsOnMyClient())
      if (auto* h = gameObject().get<ShaderManager>()) h->checkIfIHaveManaToDeploy();
    ek::GameObject& target = present(card);
    cardStats& t = statsOf(target);
    const ek::Ref<ek::GameObject>& changed = stat == rn::statDamage   ? t.damageSprite
                                             : stat == rn::statShield ? t.shieldSprite
                                                                      : t.healthSprite;
    const ek::Ref<ek::GameObject>& perStat = stat == rn::statDamage   ? t.dmgeventSprite
                                             : stat == rn::statShield ? t.shieldeventSprite
                                                                      : t.hpeventSprite;
    const ek::Ref<ek::GameObject>& perStatLabel = stat == rn::statDamage   ? t.dmgeventLabel
                                                  : stat == rn::statShield ? t.shieldeventLabel
                                                                           : t.hpeventLabel;
    ek::GameObject& badge = changed.deref();
    if (!increase) scene().tweens().scaleTo(badge, {kBadgeScale, kBadgeScale}, 0.5f);
    labelOf(badge).label->color = increase ? ek::colors::green : ek::colors::red;
    labelText(t.eventLabel) = signed_(increase ? "+" : "-", stats);
    co_await ek::wait(0.5);
    if (gone(card)) throw UnitDied{};
    const ek::Ref<ek::GameObject>& shown = increase ? perStat : t.eventSprite;
    if (increase) {
      labelText(perStatLabel) = signed_("+", stats);
      showPart(perStat, true);
      scene().tweens().scaleTo(badge, {kBadgeScale, kBadgeScale}, 0.5f);
    } else {
      showPart(t.eventSprite, true);
    }
    co_await ek::wait(0.5);
    if (gone(card)) throw UnitDied{};
    scene().tweens().scaleTo(changed.deref(), {1, 1}, 0.5f);
    showPart(shown, false);
  } catch (const ek::MissingObject& e) {
    log().warning("The spell '" + gameObject().name +
                  "' lost the card it showed a change on: " + e.what());
  } catch (const UnitDied&) {
    log().info("The spell '" + gameObject().name +
               "' ends its change display: the card has left the board");
  }
  if (isAFriendlyCard()) co_await destroyWhenAlone();
}

ek::Task SpellCardMechanics::sheepAnim() {
  co_await ek::wait(2.0);
  co_await destroyWhenAlone();
}

}  // namespace emberkin
