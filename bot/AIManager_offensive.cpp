// The bot's offensive plan: clear the player's taunts with sheep and damage spells, throw the
// remaining damage spells at the god, bring out its cards, then attack the taunts and, while
// the player has none, the god; the turn ends with the turn change.
#include <array>
#include <limits>

#include "bot/AIManager.hpp"
#include "bot/botReads.hpp"
#include "cards/cardKeywords.hpp"
#include "match/boardHelpers.hpp"
#include "match/matchStatics.hpp"
#include "match/saturating.hpp"

namespace emberkin {

namespace bn = botnames;
using botreads::birthOf;
using botreads::classOf;
using botreads::damageOf;
using botreads::exists;
using botreads::healthOf;
using botreads::typeOf;

ek::Task AIManager::placementBf() {
  // 1.
  checkMyPotentialDmg();
  // 2. Sheep on the player's taunts, whatever their health.
  co_await sheepOnTaunts(std::numeric_limits<int32_t>::min());
  // 3, 4. Damage spells on the taunts.
  handDeckAnalyser();
  co_await spellsOnTaunts(std::numeric_limits<int32_t>::min(), bn::shortWait);
  // 5, 6. Damage spells on the god until the bot expects it to die.
  handDeckAnalyser();
  std::array<int32_t, bn::usedIndexSize> cardUsedIndex;
  cardUsedIndex.fill(1);
  for (int32_t j = 0;
       j < numberofMyAllyCardOnHand && isGodAlive && cardUsedIndex[static_cast<size_t>(j)] == 1;
       ++j) {
    const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
    if (!hasEnoughManaToDeploy(card) || classOf(*card) != kw::classSpellDmg) continue;
    const int32_t health = labelNumber(refPlayerGod->child(0));
    doSpellGodDmgMove(card, refPlayerGod);
    cardUsedIndex[static_cast<size_t>(j)] = 0;
    if (saturatingSub(health, botreads::spellValueOf(*card)) < 1) isGodAlive = false;
    co_await pause(bn::shortWait);
  }
  // 7. Units that may attack at once.
  handDeckAnalyser();
  for (int32_t j = 0; j < numberofMyAllyCardOnHand; ++j) {
    const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
    if (hasEnoughManaToDeploy(card) && typeOf(*card) == kw::typeUnit &&
        birthOf(*card) == kw::birthAwake) {
      doCardPlacement(card);
      co_await pause(bn::shortWait);
    }
  }
  // 8. Hand blockers.
  handDeckAnalyser();
  co_await placeHandBlockers();
  // 9. Slow cards of any type.
  handDeckAnalyser();
  co_await placeSlowCards(false);
  // 10. Shields.
  handDeckAnalyser();
  co_await castShields();
  // 11.
  handDeckAnalyser();
  co_await pause(bn::shortWait);
  startChainStep(doAttackMoves(), bn::seqAttackMoves);
}

ek::Task AIManager::doAttackMoves() {
  co_await pause(bn::shortWait);
  checkMyPotentialDmg();
  checkEnemyPotentialDmg();
  co_await pause(bn::longWait);
  // 3. Every able unit on each taunt in turn, until the bot expects the taunt to die.
  for (int32_t i = 0; i < numberofEnemyCardsonBf; ++i) {
    const ek::Ref<ek::GameObject> enemy = refEnemies[static_cast<size_t>(i)];
    if (!exists(enemy) || classOf(*enemy) != kw::classTaunt) continue;
    bool isCardAlive = true;
    for (int32_t j = 0; j < numberofAllyCardsonBf && isCardAlive && exists(enemy); ++j) {
      const ek::Ref<ek::GameObject> unit = refMyCards[static_cast<size_t>(j)];
      if (!isAble(unit)) continue;
      if (saturatingSub(healthOf(*enemy), damageOf(*unit)) < 1) {
        isCardAlive = false;
        doAttackMove(unit, enemy);
        co_await pause(bn::longWait);
      } else {
        doAttackMove(unit, enemy);
        co_await pause(bn::shortWait);
      }
    }
  }
  // 4. The god, only while the opponent has no taunt on the battlefield.
  for (int32_t i = 0; i < numberofAllyCardsonBf && enemyTaunts() == 0 && isGodAlive; ++i) {
    const ek::Ref<ek::GameObject> unit = refMyCards[static_cast<size_t>(i)];
    if (!isAble(unit) || classOf(*unit) == kw::classJoker) continue;
    const int32_t damage = damageOf(*unit);
    const int32_t health = labelNumber(refPlayerGodHP.deref());
    doGodAttackMove(unit, refPlayerGod);
    if (saturatingSub(health, damage) < 1) isGodAlive = false;
    co_await pause(bn::shortWait);
  }
  // 5. The tutorial hands the turn back at once.
  if (!tutorial()) co_await pause(bn::shortWait);
  endTurn();
}

}  // namespace emberkin
