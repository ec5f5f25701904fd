// Phases that both of the bot's plans walk: sheep and damage spells on the player's taunts,
// hand blockers, slow cards and shields. Each move is followed by a pause so that the player can watch the
// bot play one move at a time.
#include <array>

#include "bot/AIManager.hpp"
#include "bot/botReads.hpp"
#include "cards/cardKeywords.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"
#include "match/saturating.hpp"

namespace emberkin {

namespace bn = botnames;
using botreads::birthOf;
using botreads::classOf;
using botreads::exists;
using botreads::healthOf;
using botreads::typeOf;

ek::Task AIManager::sheepOnTaunts(int32_t minHealth) {
  for (int32_t i = 0; i < numberofEnemyCardsonBf; ++i) {
    const ek::Ref<ek::GameObject> enemy = refEnemies[static_cast<size_t>(i)];
    if (!exists(enemy) || classOf(*enemy) != kw::classTaunt || healthOf(*enemy) < minHealth)
      continue;
    // The same taunt stays the target for the whole walk, so several sheep can land on it.
    for (int32_t j = 0; j < numberofMyAllyCardOnHand; ++j) {
      const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
      if (!exists(card)) break;
      if (hasEnoughManaToDeploy(card) && classOf(*card) == kw::classSheep) {
        doSheepMove(card, enemy);
        co_await pause(bn::shortWait);
      }
    }
  }
}

ek::Task AIManager::spellsOnTaunts(int32_t minHealth, double killWait) {
  std::array<int32_t, bn::usedIndexSize> cardUsedIndex;
  cardUsedIndex.fill(1);
  for (int32_t i = 0; i < numberofEnemyCardsonBf; ++i) {
    const ek::Ref<ek::GameObject> enemy = refEnemies[static_cast<size_t>(i)];
    if (!exists(enemy) || classOf(*enemy) != kw::classTaunt || healthOf(*enemy) < minHealth)
      continue;
    bool isCardAlive = true;
    for (int32_t j = 0;
         j < numberofMyAllyCardOnHand && exists(refMyHandCards[static_cast<size_t>(j)]) &&
         isCardAlive && exists(enemy);
         ++j) {
      // A spell already used on an earlier taunt ends the walk for this one.
      if (cardUsedIndex[static_cast<size_t>(j)] == 0) break;
      const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
      if (!hasEnoughManaToDeploy(card) || classOf(*card) != kw::classSpellDmg) continue;
      const bool kills = saturatingSub(healthOf(*enemy), botreads::spellValueOf(*card)) < 1;
      if (kills) isCardAlive = false;
      doSpellDmgMove(card, enemy);
      cardUsedIndex[static_cast<size_t>(j)] = 0;
      co_await pause(kills ? killWait : bn::shortWait);
    }
  }
}

ek::Task AIManager::placeHandBlockers() {
  for (int32_t j = 0; j < numberofMyAllyCardOnHand; ++j) {
    const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
    if (hasEnoughManaToDeploy(card) && classOf(*card) == kw::classBlockDraw) {
      doCardPlacement(card);
      co_await pause(bn::shortWait);
    }
  }
}

ek::Task AIManager::placeSlowCards(bool unitsOnly) {
  for (int32_t j = 0; j < numberofMyAllyCardOnHand; ++j) {
    const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
    if (!hasEnoughManaToDeploy(card) || (unitsOnly && typeOf(*card) != kw::typeUnit)) continue;
    const std::string& birth = birthOf(*card);
    if (birth == kw::birthSleep || birth == kw::birthInspireAtt || birth == kw::birthInspireHp) {
      doCardPlacement(card);
      co_await pause(bn::shortWait);
    }
  }
}

ek::Task AIManager::castShields() {
  for (int32_t j = 0; j < numberofMyAllyCardOnHand; ++j) {
    const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
    if (!hasEnoughManaToDeploy(card) || classOf(*card) != kw::classAddShield) continue;
    const int32_t s = findFilledBattlefield();
    if (s != kNone)
      if (ek::GameObject* ally = botreads::liveCardOf(terms::slotAt(ownField(), s)))
        doAddShield(card, ally->ref());
    // The pause comes also when the bot has no card to shield.
    co_await pause(bn::shortWait);
  }
}

}  // namespace emberkin
