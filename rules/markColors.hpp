#pragma once
// The colours of the move marks: what a player reads from a mark is its colour, so each
// meaning has one colour here and the highlighter, the renderer and the tests share it.
#include <string_view>

#include "engine/math.hpp"

namespace emberkin::marks {

/// A hand card that can be paid for now, and a friendly target of a friendly card.
inline constexpr ek::Color playable = ek::colors::blue;
inline constexpr ek::Color friendlyTarget = ek::colors::blue;
/// A unit that may attack, and a free slot while a card is carried.
inline constexpr ek::Color mayAttack = ek::colors::green;
inline constexpr ek::Color freeSlot = ek::colors::green;
/// An enemy the carried attack or hostile spell may reach.
inline constexpr ek::Color enemyTarget = ek::colors::red;
/// A battlefield slot at rest.
inline constexpr ek::Color slotAtRest = ek::colors::white;

/// Same hue, whatever the alpha (a fading mark keeps its meaning).
constexpr bool sameHue(const ek::Color& a, const ek::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

/// The word for a mark colour ("blue", "green", "red", "white"), for dumps and tests; "" for
/// any other colour.
constexpr std::string_view colorName(const ek::Color& c) {
  if (sameHue(c, ek::colors::blue)) return "blue";
  if (sameHue(c, ek::colors::green)) return "green";
  if (sameHue(c, ek::colors::red)) return "red";
  if (sameHue(c, ek::colors::white)) return "white";
  return "";
}

}  // namespace emberkin::marks
