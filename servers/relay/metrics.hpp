#pragma once
// Counters of the relay, kept per io thread so the call path never shares a cache line, and
// summed when the metrics page is read.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace relay {

/// Why a client was dropped; each reason is one label of the drops counter.
enum class DropReason : int {
  Malformed,
  FrameTooLong,
  CallRate,
  NameTooLong,
  TextTooLong,
  TooManyArgs,
  PlayerLimit,
  BufferFull,
  Protocol,
  HandshakeTimeout,
  IdleTimeout,
  SlowReader,
  Count
};

/// The label of a drop reason in metrics and logs.
const char* dropReasonName(DropReason r);

struct alignas(64) ThreadCounters {
  std::atomic<int64_t> connections{0};  // open now (accepted minus closed on this thread)
  std::atomic<int64_t> accepted{0};
  std::atomic<int64_t> callsReceived{0};
  std::atomic<int64_t> callsRelayed{0};  // deliveries of a call to another client
  std::atomic<int64_t> bytesIn{0};
  std::atomic<int64_t> bytesOut{0};
  std::array<std::atomic<int64_t>, static_cast<int>(DropReason::Count)> drops{};
};

/// One counter block per io thread; threads only write their own block.
class Metrics {
 public:
  explicit Metrics(int threads) : perThread_(static_cast<size_t>(threads)) {}
  /// The block of io thread `i`.
  ThreadCounters& thread(int i) { return perThread_[static_cast<size_t>(i)]; }
  /// The Prometheus text exposition of every counter, summed over the threads.
  std::string prometheus(const std::string& node, int64_t rooms) const;
  /// Connections open now, over all threads.
  int64_t connections() const;

 private:
  std::vector<ThreadCounters> perThread_;
};

/// Adds to a counter of this thread (relaxed: only sums are read, never orders).
inline void bump(std::atomic<int64_t>& c, int64_t n = 1) {
  c.store(c.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}

}  // namespace relay
