/*
 * Works out a round's mana texts and a hand's draw count from the arguments alone, without reading
 * match state.
 */
#include "match/roundRules.hpp"

#include <algorithm>

namespace emberkin {

std::optional<ManaRefill> manaRefillForRound(int32_t roundNum) {
  if (roundNum == 1) return ManaRefill{"1", "2", "2", "1"};
  if (roundNum < 3 || roundNum % 2 == 0) return std::nullopt;
  // Only odd rounds from 3 on arrive here, so round 9 gives "10".
  const char* v = roundNum == 3 ? "3" : roundNum == 5 ? "7" : "10";
  return ManaRefill{v, v, v, v};
}

int32_t cardsToDraw(int32_t emptySlots, int32_t blocked) {
  // The cap comes before the block: 5 free slots with 1 blocked give 3 - 1 = 2, not 3.
  const int32_t n = std::min(emptySlots, maxCardsPerDraw) - blocked;
  return n > 0 ? n : 0;
}

}  // namespace emberkin
