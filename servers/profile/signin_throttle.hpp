#pragma once
// Wrong passwords slow their account down: after a few free tries each further failure
// doubles the wait before that name may try again, up to a ceiling; a right password clears
// it. Guessing one account's password from many connections or addresses meets the same wait.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace emberkin::server {

struct ThrottleRules {
  int freeFailures = 3;                      // wrong passwords in a row without a wait
  std::chrono::seconds firstDelay{1};        // the wait after the first one beyond those
  std::chrono::seconds longestDelay{300};    // the ceiling of the doubling
};

class SignInThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit SignInThrottle(ThrottleRules rules = {}) : rules_(rules) {}

  // How long `key` must still wait before its password is checked again; zero when it may.
  std::chrono::seconds waitFor(const std::string& key, Clock::time_point now = Clock::now());
  // A wrong password for `key`.
  void failed(const std::string& key, Clock::time_point now = Clock::now());
  // A right password for `key`: its count starts again.
  void succeeded(const std::string& key);

 private:
  struct Entry {
    int failures = 0;
    Clock::time_point until{};
  };
  // Entries whose wait has passed are forgotten once this many names are known.
  static constexpr size_t kSweepAt = 100'000;

  ThrottleRules rules_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace emberkin::server
