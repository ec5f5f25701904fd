#pragma once
// The turn clock's numbers: the mana schedule by round and how many cards a hand draws.
#include <cstdint>
#include <optional>
#include <string>

namespace emberkin {

/// The texts written into the four mana labels at the start of a round.
struct ManaRefill {
  std::string manaA, manaB, manaRemoteA, manaRemoteB;
  bool operator==(const ManaRefill&) const = default;
};

/// The refill of round `roundNum`: 1 (clock start) "1"/"2"/"2"/"1", 3 all "3", 5 all "7", odd
/// rounds from 7 on all "10"; nothing (no label is written) for every other round.
std::optional<ManaRefill> manaRefillForRound(int32_t roundNum);

/// A new round deals at most this many cards to a hand.
inline constexpr int32_t maxCardsPerDraw = 3;

/// Cards a hand with `emptySlots` free slots draws when `blocked` of them are blocked: the
/// free slots capped at 3, less the block; 0 when that is 0 or less.
int32_t cardsToDraw(int32_t emptySlots, int32_t blocked);

}  // namespace emberkin
