#pragma once
// The name of the disguised bot opponent: "Ghost" followed by four digits.
#include <string>

#include "engine/random.hpp"

namespace emberkin {

inline constexpr int kGhostNumberLow = 1000, kGhostNumberHigh = 9998;  // both drawn

/// "Ghost" and an integer drawn uniformly from 1000 to 9998.
inline std::string ghostName(ek::Random& random) {
  return "Ghost" + std::to_string(random.range(kGhostNumberLow, kGhostNumberHigh + 1));
}

}  // namespace emberkin
