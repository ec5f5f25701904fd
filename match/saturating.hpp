#pragma once
// Arithmetic on the numbers the board holds in labels (health, damage, shield, mana, class
// values). A label may hold any 32-bit number, so every rule adds and subtracts through these:
// a result beyond the 32-bit range is held at its end instead of overflowing.
#include <cstdint>
#include <limits>

namespace emberkin {

/// a + b, held within the 32-bit range.
constexpr int32_t saturatingAdd(int32_t a, int32_t b) {
  const int64_t r = int64_t{a} + b;
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

/// a - b, held within the 32-bit range.
constexpr int32_t saturatingSub(int32_t a, int32_t b) {
  const int64_t r = int64_t{a} - b;
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

}  // namespace emberkin
