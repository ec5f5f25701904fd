// The bot's defensive plan: take the sting out of the player's board first (strong taunts,
// then the strongest card, with sheep and damage spells), bring out its cards and shields,
// throw damage spells at the god, then attack the taunts, the strongest card and finally the
// god, whatever taunts stand; the turn ends with the turn change.
#include <array>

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

namespace {
// A taunt counts as strong from this health on; the strongest card is worth a sheep from this
// damage or health on.
constexpr int32_t kStrongTauntHealth = 3;
constexpr int32_t kSheepWorthy = 4;
}  // namespace

ek::Task AIManager::defensiveplacementBf() {
  // 1. Sheep on strong taunts.
  co_await sheepOnTaunts(kStrongTauntHealth);
  // 2, 3. Damage spells on strong taunts; a spell expected to kill is watched longer.
  handDeckAnalyser();
  co_await spellsOnTaunts(kStrongTauntHealth, bn::longWait);
  // 4. Sheep on the strongest card when it is worth one.
  handDeckAnalyser();
  for (int32_t j = 0; j < numberofMyAllyCardOnHand; ++j) {
    const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
    if (!hasEnoughManaToDeploy(card) || classOf(*card) != kw::classSheep) continue;
    const int32_t s = findStrongestIndex();
    if (s == kNone) continue;
    const ek::Ref<ek::GameObject> enemy = refEnemies[static_cast<size_t>(s)];
    if (damageOf(*enemy) >= kSheepWorthy || healthOf(*enemy) >= kSheepWorthy) {
      doSheepMove(card, enemy);
      co_await pause(bn::shortWait);
    }
  }
  // 5, 6. Damage spells on the strongest card, once for every card the player has.
  handDeckAnalyser();
  std::array<int32_t, bn::usedIndexSize> cardUsedIndex;
  cardUsedIndex.fill(1);
  for (int32_t rep = 0; rep < numberofEnemyCardsonBf; ++rep) {
    bool isCardAlive = true;
    for (int32_t j = 0; j < numberofMyAllyCardOnHand && isCardAlive; ++j) {
      if (cardUsedIndex[static_cast<size_t>(j)] == 0) break;
      const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
      if (!hasEnoughManaToDeploy(card) || classOf(*card) != kw::classSpellDmg) continue;
      const int32_t s = findStrongestIndex();
      if (s == kNone) continue;
      const ek::Ref<ek::GameObject> enemy = refEnemies[static_cast<size_t>(s)];
      if (saturatingSub(healthOf(*enemy), botreads::spellValueOf(*card)) < 1) isCardAlive = false;
      doSpellDmgMove(card, enemy);
      cardUsedIndex[static_cast<size_t>(j)] = 0;
      co_await pause(bn::longWait);
    }
  }
  // 7. Units that may attack at once; a copier only when there is something to copy.
  handDeckAnalyser();
  for (int32_t j = 0; j < numberofMyAllyCardOnHand; ++j) {
    const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
    if (!hasEnoughManaToDeploy(card) || birthOf(*card) != kw::birthAwake ||
        typeOf(*card) != kw::typeUnit)
      continue;
    if (classOf(*card) != kw::classJoker || findStrongestIndex() != kNone) doCardPlacement(card);
    co_await pause(bn::shortWait);
  }
  // 8. Hand blockers.
  handDeckAnalyser();
  co_await placeHandBlockers();
  // 9. Slow units.
  handDeckAnalyser();
  co_await placeSlowCards(true);
  // 10. Shields.
  handDeckAnalyser();
  co_await castShields();
  // 11. Damage spells on the god, whatever the bot expects of it.
  handDeckAnalyser();
  cardUsedIndex.fill(1);
  for (int32_t j = 0; j < numberofMyAllyCardOnHand && cardUsedIndex[static_cast<size_t>(j)] == 1;
       ++j) {
    const ek::Ref<ek::GameObject> card = refMyHandCards[static_cast<size_t>(j)];
    if (!hasEnoughManaToDeploy(card) || classOf(*card) != kw::classSpellDmg) continue;
    doSpellGodDmgMove(card, refPlayerGod);
    cardUsedIndex[static_cast<size_t>(j)] = 0;
    co_await pause(bn::shortWait);
  }
  // 12.
  co_await pause(bn::shortWait);
  startChainStep(doDefensiveAttackMoves(), bn::seqDefensiveAttackMoves);
}

ek::Task AIManager::doDefensiveAttackMoves() {
  if (!tutorial()) co_await pause(bn::shortWait);
  checkMyPotentialDmg();
  checkEnemyPotentialDmg();
  // Presented as a human, the bot seems to think a moment longer.
  if (flags().isFakeMP) co_await pause(bn::shortWait);
  // 3. Taunts.
  for (int32_t i = 0; i < numberofEnemyCardsonBf; ++i) {
    const ek::Ref<ek::GameObject> enemy = refEnemies[static_cast<size_t>(i)];
    bool isCardAlive = true;
    if (!exists(enemy) || classOf(*enemy) != kw::classTaunt) continue;
    for (int32_t j = 0; j < numberofAllyCardsonBf && isCardAlive && exists(enemy); ++j) {
      const ek::Ref<ek::GameObject> unit = refMyCards[static_cast<size_t>(j)];
      if (!isAble(unit)) continue;
      if (saturatingSub(healthOf(*enemy), damageOf(*unit)) < 1) isCardAlive = false;
      doAttackMove(unit, enemy);
      co_await pause(bn::shortWait);
    }
  }
  // 4. The strongest card, once for every card the player has (the count follows the board).
  for (int32_t rep = 0; rep < numberofEnemyCardsonBf; ++rep) {
    bool isCardAlive = true;
    for (int32_t j = 0; j < numberofAllyCardsonBf && isCardAlive; ++j) {
      const ek::Ref<ek::GameObject> unit = refMyCards[static_cast<size_t>(j)];
      if (!isAble(unit)) continue;
      const int32_t s = findStrongestIndex();
      if (s == kNone) continue;
      const ek::Ref<ek::GameObject> target = refEnemies[static_cast<size_t>(s)];
      if (saturatingSub(healthOf(*target), damageOf(*unit)) < 1) isCardAlive = false;
      doAttackMove(unit, target);
      co_await pause(bn::shortWait);
    }
  }
  // 5. The god, whatever taunts the player has and whatever the unit's class.
  for (int32_t i = 0; i < numberofAllyCardsonBf && isGodAlive; ++i) {
    const ek::Ref<ek::GameObject> unit = refMyCards[static_cast<size_t>(i)];
    if (!isAble(unit)) continue;
    const int32_t damage = damageOf(*unit);
    const int32_t health = labelNumber(refPlayerGodHP.deref());
    // A copier cannot attack a god: its turn here costs the pause but kills nothing, so it must
    // not make the bot take the god for dead for the rest of the match.
    const bool attacks = classOf(*unit) != kw::classJoker;
    doGodAttackMove(unit, refPlayerGod);
    if (attacks && saturatingSub(health, damage) < 1) isGodAlive = false;
    co_await pause(bn::shortWait);
  }
  // 6. The tutorial hands the turn back at once.
  if (!tutorial()) co_await pause(bn::longWait);
  endTurn();
}

}  // namespace emberkin
