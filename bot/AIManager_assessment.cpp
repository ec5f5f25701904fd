// The bot's view of the board: its three lists (the player's battlefield cards, its own
// battlefield cards and its hand), the damage each side could deal, the strongest enemy, the
// free and occupied slots in its search order, and whether it can pay for a card.
//
// In a bot match the only client is the side-A client, so the bot's battlefield is the
// opponent's battlefield there (player1_refBattlefieldRemote), its hand the opponent's hand
// (player1_refHandRemote) and the player's battlefield player1_refBattlefield. A bot that plays
// side A (the simulator's) reads the same lists the other way round.
#include <algorithm>

#include "bot/AIManager.hpp"
#include "bot/botReads.hpp"
#include "cards/cardKeywords.hpp"
#include "engine/context.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"
#include "match/saturating.hpp"

namespace emberkin {

namespace bn = botnames;
using botreads::exists;
using botreads::liveCardOf;

void AIManager::rebuild(CardList8& list, int32_t& count,
                        const std::vector<ek::Ref<ek::GameObject>>& slots) {
  list.fill({});
  count = 0;
  for (int i = 0; i < bn::battlefieldSize; ++i)
    if (ek::GameObject* card = liveCardOf(terms::slotAt(slots, i)))
      list[static_cast<size_t>(count++)] = card->ref();
}

int32_t AIManager::myShownUnitDamage() {
  int32_t sum = 0;
  for (int32_t i = 0; i < numberofAllyCardsonBf; ++i) {
    ek::GameObject* card = refMyCards[static_cast<size_t>(i)].get();
    cardStats* cs = card ? card->get<cardStats>() : nullptr;
    // Deploy and periodic cards, and units without a damage badge, add no pressure.
    if (!cs || cs->cardType != kw::typeUnit || !partShown(cs->damageSprite)) continue;
    sum = saturatingAdd(sum, labelNumber(cs->damageLabel.deref()));
  }
  return sum;
}

int32_t AIManager::checkMyPotentialDmg() {
  rebuild(refMyCards, numberofAllyCardsonBf, ownField());
  return myShownUnitDamage();
}

int32_t AIManager::checkEnemyPotentialDmg() {
  rebuild(refEnemies, numberofEnemyCardsonBf, enemyField());
  int32_t sum = 0;
  // Every card counts, whatever its type; one without damage still holds the placeholder 30.
  for (int32_t i = 0; i < numberofEnemyCardsonBf; ++i)
    if (ek::GameObject* card = refEnemies[static_cast<size_t>(i)].get();
        card && card->get<cardStats>())
      sum = saturatingAdd(sum, botreads::damageOf(*card));
  return sum;
}

void AIManager::handDeckAnalyser() {
  refMyHandCards.fill({});
  numberofMyAllyCardOnHand = 0;
  const auto& slots = ownHand();
  for (int i = 0; i < bn::handSize; ++i) {
    ek::GameObject* slot = terms::slotAt(slots, i);
    // A hand slot counts when it holds exactly one card.
    if (!slot || slot->childCount() != 1 || !exists(slot->childOrNull(0))) continue;
    refMyHandCards[static_cast<size_t>(numberofMyAllyCardOnHand++)] = slot->child(0).ref();
  }
}

bool AIManager::canKillGod() {
  rebuild(refMyCards, numberofAllyCardsonBf, ownField());
  return myShownUnitDamage() >= labelNumber(refPlayerGodHP.deref());
}

int32_t AIManager::findStrongestIndex() {
  checkEnemyPotentialDmg();
  int32_t best = kNone;
  int32_t bestDamage = 0;
  for (int32_t i = 0; i < numberofEnemyCardsonBf; ++i) {
    ek::GameObject* card = refEnemies[static_cast<size_t>(i)].get();
    if (!card || !card->get<cardStats>()) continue;
    const int32_t d = botreads::damageOf(*card);
    // Strictly higher only: on equal damage the earlier card stays the strongest.
    if (best == kNone || d > bestDamage) {
      best = i;
      bestDamage = d;
    }
  }
  return best;
}

int32_t AIManager::findVacantBattlefield() {
  const auto& slots = ownField();
  for (int idx : bn::slotSearchOrder)
    if (ek::GameObject* slot = terms::slotAt(slots, idx); slot && !liveCardOf(slot)) return idx;
  return kNone;
}

int32_t AIManager::findFilledBattlefield() {
  const auto& slots = ownField();
  for (int idx : bn::slotSearchOrder)
    if (liveCardOf(terms::slotAt(slots, idx))) return idx;
  return kNone;
}

const std::vector<ek::Ref<ek::GameObject>>& AIManager::ownField() const {
  return playsSideA_ ? st().player1_refBattlefield : st().player1_refBattlefieldRemote;
}

const std::vector<ek::Ref<ek::GameObject>>& AIManager::ownHand() const {
  return playsSideA_ ? st().player1_refHand : st().player1_refHandRemote;
}

const std::vector<ek::Ref<ek::GameObject>>& AIManager::enemyField() const {
  return playsSideA_ ? st().player1_refBattlefieldRemote : st().player1_refBattlefield;
}

int32_t AIManager::enemyTaunts() const {
  return playsSideA_ ? st().noofTaunts_B : st().noofTaunts_A;
}

bool AIManager::inMyHand(const ek::GameObject& card) const {
  const ek::GameObject* parent = card.parent();
  if (!parent) return false;
  const auto& slots = ownHand();
  return std::any_of(slots.begin(), slots.end(),
                     [parent](const ek::Ref<ek::GameObject>& s) { return s.get() == parent; });
}

bool AIManager::hasEnoughManaToDeploy(const ek::Ref<ek::GameObject>& card) {
  ek::GameObject* c = card.get();
  // A placed card, or a spell cast and moved out of its slot, has left the hand: it was used.
  if (!exists(c) || !inMyHand(*c)) return false;
  return saturatingSub(labelNumber(AImana.deref()), botreads::manaCostOf(*c)) >= 0;
}

}  // namespace emberkin
