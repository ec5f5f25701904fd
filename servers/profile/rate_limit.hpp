#pragma once
// Requests per second per client address, as a token bucket per address.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace emberkin::server {

class RateLimiter {
 public:
  // `perSecond` tokens come back each second up to `burst`; perSecond 0 turns limiting off.
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  // Takes one token of `address`; false when it has none left.
  bool allow(const std::string& address,
             std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point last;
  };
  // Addresses whose buckets are full again are forgotten once this many are known.
  static constexpr size_t kSweepAt = 65536;

  double perSecond_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace emberkin::server
