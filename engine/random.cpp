/*
 * Produces pseudo-random integers and floats with xoshiro256**, its four state words filled by
 * SplitMix64. Each draw advances the state through next(), so one seed and the same calls in the
 * same order repeat the same results.
 */
#include "engine/random.hpp"

#include <chrono>

namespace ek {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Random::Random() {
  reseed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void Random::reseed(uint64_t seed) {
  // splitmix advances the local seed by reference, so the four words differ.
  for (auto& v : s_) v = splitmix(seed);
}

uint64_t Random::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened before subtracting, as hi - lo can overflow int. For range(3, 8) the span is 5, giving
  // 3 to 7.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::value() { return static_cast<float>(next() >> 40) / static_cast<float>(1ULL << 24); }

float Random::rangeFloat(float lo, float hi) {
  // Dividing by 2^24 - 1 lets the fraction reach 1, whereas value() stays below it.
  return lo + (hi - lo) * (static_cast<float>(next() >> 40) / static_cast<float>((1ULL << 24) - 1));
}

}  // namespace ek
