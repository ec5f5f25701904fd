#pragma once
// A seedable pseudo-random source (xoshiro256**), the same sequence on every machine for a
// given seed. Time-seeded unless a seed is given.
#include <cstdint>

namespace ek {

class Random {
 public:
  Random();  // seeded from the wall clock
  explicit Random(uint64_t seed) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t next();
  /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  /// A float in [0, 1).
  float value();
  /// A float in [lo, hi].
  float rangeFloat(float lo, float hi);

 private:
  uint64_t s_[4];
};

}  // namespace ek
