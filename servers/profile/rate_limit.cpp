/*
 * Meters requests with one token bucket per address, refilled lazily from the time since its last
 * use, so no timer thread is needed.
 */
#include "servers/profile/rate_limit.hpp"

#include <algorithm>

namespace emberkin::server {

bool RateLimiter::allow(const std::string& address, std::chrono::steady_clock::time_point now) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(mutex_);
  auto refill = [&](Bucket& b) {
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_);
    b.last = now;
  };
  // A full bucket behaves exactly like a fresh one, so erasing it changes no later answer.
  if (buckets_.size() >= kSweepAt) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      refill(it->second);
      it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
    }
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
  if (!fresh) refill(it->second);
  if (it->second.tokens < 1) return false;
  it->second.tokens -= 1;
  return true;
}

}  // namespace emberkin::server
