#pragma once
// The texts the profile screens write around their numbers, and the win/loss words of the
// experience reward, spelled exactly as shown and compared.

#include <array>
#include <string_view>

namespace emberkin::profiletext {

// IncreaseExp's argument; compared case-sensitively ("win" earns nothing).
inline constexpr std::string_view win = "Win";
inline constexpr std::string_view lose = "Lose";

// The login mode of a guest, as stored under "LoginMode".
inline constexpr std::string_view guestMode = "Guest";

// The player panel's prefixes.
inline constexpr std::string_view levelPrefix = "Level : ";
inline constexpr std::string_view winsPrefix = "Wins : ";

// The statistics screen's match-time unit.
inline constexpr std::string_view secondsSuffix = "s";
// A match length before any match was played.
inline constexpr std::string_view noLengthYet = "\u2013";

// Unlocked cards out of the whole catalogue, for levels 1 to 4; level 5 and every other
// value (0 included) show unlockedCardsAll.
inline constexpr std::array<std::string_view, 4> unlockedCardsByLevel{"14/35", "18/35", "27/35",
                                                                      "31/35"};
inline constexpr std::string_view unlockedCardsAll = "35/35";

}  // namespace emberkin::profiletext
