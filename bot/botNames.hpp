#pragma once
// The bot's fixed words and numbers: the names of its timed sequences (shown by dumps and in
// the log when a sequence fails), the order in which it searches its own battlefield, and the
// pauses that let the player watch it play one move at a time.
#include <array>
#include <string_view>

namespace emberkin::botnames {

// Timed sequences of the bot.
inline constexpr std::string_view seqOffensiveThings = "doOffensiveThings";
inline constexpr std::string_view seqDefensiveThings = "doDefensiveThings";
inline constexpr std::string_view seqPlacementBf = "placementBf";
inline constexpr std::string_view seqDefensivePlacementBf = "defensiveplacementBf";
inline constexpr std::string_view seqAttackMoves = "doAttackMoves";
inline constexpr std::string_view seqDefensiveAttackMoves = "doDefensiveAttackMoves";

// The bot fills its battlefield from the centre outward.
inline constexpr std::array<int, 8> slotSearchOrder{4, 3, 5, 2, 6, 1, 7, 0};
// What the searches return when no slot or card was found.
inline constexpr int none = 8;

// Lengths of the lists the bot keeps.
inline constexpr int battlefieldSize = 8;
inline constexpr int handSize = 6;
// cardUsedIndex has room for eight hand positions although a hand holds six.
inline constexpr int usedIndexSize = 8;

// Pauses, in seconds.
inline constexpr double shortWait = 1.0;  // after most moves
inline constexpr double longWait =
    2.0;  // after a move expected to kill, and before ending a defensive turn

}  // namespace emberkin::botnames
