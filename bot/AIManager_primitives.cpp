// The bot's moves. Each one reaches the card rules through the same operation that carries out
// a player's drag (placement, unit attack, clone, spell effect), without the drag's checks:
// the plans test their own conditions first. A card that has left the board since the bot's
// lists were built is skipped without a word; a failure inside a rule is logged and costs only
// that move, never the rest of the turn.
#include <algorithm>

#include "bot/AIManager.hpp"
#include "bot/botReads.hpp"
#include "cards/cardKeywords.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"
#include "rules/DroponBB.hpp"
#include "rules/SpawnAttackIndicator.hpp"
#include "rules/SpellCardMechanics.hpp"

namespace emberkin {

namespace bn = botnames;
using botreads::exists;

namespace {

// Units of these classes attack cards and gods alike.
bool attacksLikeAUnit(const std::string& cls) {
  return cls == kw::classBasicDmg || cls == kw::classHeroDmg || cls == kw::classTaunt;
}

}  // namespace

void AIManager::move(const char* what, const std::function<void()>& fn) {
  scene().guarded(what, this, fn);
}

void AIManager::doCardPlacement(const ek::Ref<ek::GameObject>& myCard) {
  ek::GameObject* card = myCard.get();
  if (!exists(card) || !inMyHand(*card)) return;
  const int32_t slotIndex = findVacantBattlefield();
  if (slotIndex == kNone) return;
  ek::GameObject* slot = terms::slotAt(ownField(), slotIndex);
  auto* placement = card->get<DroponBB>();
  if (!slot || !placement) return;
  move("doCardPlacement", [&] { placement->placeOnBattlefield(*slot); });
}

void AIManager::doAttackMove(const ek::Ref<ek::GameObject>& myCard,
                             const ek::Ref<ek::GameObject>& enemyCard) {
  ek::GameObject* card = myCard.get();
  ek::GameObject* enemy = enemyCard.get();
  if (!exists(card) || !exists(enemy)) return;
  auto* unit = card->get<SpawnAttackIndicator>();
  auto* cs = card->get<cardStats>();
  if (!unit || !cs) return;
  if (attacksLikeAUnit(cs->cardSpellAbility))
    move("doAttackMove", [&] { unit->DoBasicDmg(*enemy); });
  else if (cs->cardSpellAbility == kw::classJoker)
    move("doAttackMove", [&] { unit->DoJoker(*enemy); });
}

void AIManager::doGodAttackMove(const ek::Ref<ek::GameObject>& myCard,
                                const ek::Ref<ek::GameObject>& enemyGod) {
  ek::GameObject* card = myCard.get();
  ek::GameObject* god = enemyGod.get();
  if (!exists(card) || !exists(god)) return;
  auto* unit = card->get<SpawnAttackIndicator>();
  auto* cs = card->get<cardStats>();
  if (!unit || !cs || !attacksLikeAUnit(cs->cardSpellAbility)) return;
  move("doGodAttackMove", [&] { unit->DoBasicGodDmg(*god); });
}

void AIManager::doAddShield(const ek::Ref<ek::GameObject>& myCard,
                            const ek::Ref<ek::GameObject>& allyCard) {
  ek::GameObject* card = myCard.get();
  ek::GameObject* ally = allyCard.get();
  if (!exists(card) || !exists(ally)) return;
  auto* spell = card->get<SpellCardMechanics>();
  if (!spell) return;
  move("doAddShield", [&] { spell->DoAddShield(*ally); });
}

void AIManager::castOutOfSlot(const ek::Ref<ek::GameObject>& myCard,
                              const ek::Ref<ek::GameObject>& target,
                              void (SpellCardMechanics::*effect)(ek::GameObject&),
                              const char* what) {
  ek::GameObject* card = myCard.get();
  ek::GameObject* t = target.get();
  if (!exists(card) || !exists(t)) return;
  auto* spell = card->get<SpellCardMechanics>();
  if (!spell) return;
  move(what, [&] { (spell->*effect)(*t); });
  // The spell leaves its hand slot for the hand holder itself, which frees the slot; its own
  // sequence destroys it there.
  ek::GameObject* slot = card->parent();
  if (exists(card) && slot && slot->parent()) reparentKeepWorld(*card, *slot->parent());
}

void AIManager::doSpellDmgMove(const ek::Ref<ek::GameObject>& myCard,
                               const ek::Ref<ek::GameObject>& enemyCard) {
  castOutOfSlot(myCard, enemyCard, &SpellCardMechanics::DoSpellDmg, "doSpellDmgMove");
}

void AIManager::doSpellGodDmgMove(const ek::Ref<ek::GameObject>& myCard,
                                  const ek::Ref<ek::GameObject>& enemyGod) {
  castOutOfSlot(myCard, enemyGod, &SpellCardMechanics::DoSpellGodDmg, "doSpellGodDmgMove");
}

void AIManager::doSheepMove(const ek::Ref<ek::GameObject>& myCard,
                            const ek::Ref<ek::GameObject>& enemyCard) {
  castOutOfSlot(myCard, enemyCard, &SpellCardMechanics::DoSheep, "doSheepMove");
}

bool AIManager::isAble(const ek::Ref<ek::GameObject>& unit) const {
  ek::GameObject* card = unit.get();
  if (!exists(card)) return false;
  auto* cs = card->get<cardStats>();
  auto* handler = card->get<SpawnAttackIndicator>();
  return cs && handler && cs->cardType == kw::typeUnit && handler->canPlayThisRound;
}

}  // namespace emberkin
