#include "servers/profile/signin_throttle.hpp"

#include <algorithm>

namespace emberkin::server {

std::chrono::seconds SignInThrottle::waitFor(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.until <= now) return std::chrono::seconds{0};
  // Rounded up, so a client told "1" never comes back a moment too early.
  return std::chrono::ceil<std::chrono::seconds>(it->second.until - now);
}

void SignInThrottle::failed(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (entries_.size() >= kSweepAt) {
    // A name whose wait has long passed keeps no memory of its failures.
    for (auto it = entries_.begin(); it != entries_.end();)
      it = it->second.until + rules_.longestDelay < now ? entries_.erase(it) : std::next(it);
  }
  Entry& e = entries_[key];
  ++e.failures;
  const int beyond = e.failures - rules_.freeFailures;
  if (beyond <= 0) return;
  auto delay = rules_.firstDelay;
  for (int i = 1; i < beyond && delay < rules_.longestDelay; ++i) delay *= 2;
  e.until = now + std::min(delay, rules_.longestDelay);
}

void SignInThrottle::succeeded(const std::string& key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

}  // namespace emberkin::server
