#pragma once
// The lock of a collection card whose unlock level is above the player's level.

#include <cstdint>
#include <string>
#include <string_view>

namespace emberkin {

// A locked name never carries more than this many "zz" prefixes: nothing reads the
// prefixed name back, and an absurd level from a corrupt stored list must not make
// a name of gigabytes.
inline constexpr int maxLockPrefixes = 64;

// True when the player's level is below the card's unlock level; a card at the
// player's level is unlocked.
constexpr bool isCardLocked(std::int32_t playerLevel, std::int32_t cardLevel) {
  return playerLevel < cardLevel;
}

// The collection object's name: "zz" once per missing level before `name` (a card
// two levels away is "zzzz" + name), capped at maxLockPrefixes; `name` itself when
// the card is unlocked.
std::string lockedObjectName(std::string_view name, std::int32_t playerLevel,
                             std::int32_t cardLevel);

// The lock cover's text: "Unlocked at \n Level" followed directly by the level.
std::string lockCoverText(std::int32_t cardLevel);

}  // namespace emberkin
