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
  FrameTimeout,
  MemoryBudget,
  Ticket,
  Count
};

/// The label of a drop reason in metrics and logs.
const char* dropReasonName(DropReason r);

struct alignas(64) ThreadCounters {
  std::atomic<int64_t> connections{0};  // open now (accepted minus closed on this thread)
  std::atomic<int64_t> accepted{0};
  std::atomic<int64_t> refused{0};  // connections over the per-address cap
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
  /// What the node holds besides the counters, for the metrics page.
  struct Gauges {
    int64_t rooms = 0;
    int64_t heldBytes = 0;  // queued to and buffered for clients (the memory budget's use)
    int64_t addresses = 0;  // client addresses with a connection or a buffered call
    bool ready = true;
    bool draining = false;
  };
  /// The Prometheus text exposition of every counter, summed over the threads, with the build
  /// and process figures.
  std::string prometheus(const std::string& node, const Gauges& g) const;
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
