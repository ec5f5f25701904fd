#pragma once
// The server's Prometheus metrics, all named emberkin_*: requests by command and status, their
// latency, the counter commands, database errors, refused writes, open connections and the
// build; and the standard process_* figures.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace emberkin::server {

class Metrics {
 public:
  // One finished request. `command` must come from a fixed set (commands, route names,
  // "unknown"), so the label's values stay few.
  void request(const std::string& command, int status, double seconds);
  void databaseError() { dbErrors_.fetch_add(1, std::memory_order_relaxed); }
  void refusedWrite() { refusedWrites_.fetch_add(1, std::memory_order_relaxed); }

  // What the metrics show besides their own counts: read from the database and the HTTP front
  // when they are asked for.
  struct Live {
    std::vector<std::pair<std::string, int64_t>> counted;  // counter commands and their counts
    size_t connections = 0;
    uint64_t refusedConnections = 0;  // closed at once for the connection caps
  };

  // The text exposition format, version 0.0.4.
  std::string render(const Live& live) const;

 private:
  static constexpr std::array<double, 12> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                    0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
  struct Latency {
    std::array<uint64_t, kBuckets.size()> buckets{};
    uint64_t count = 0;
    double sum = 0;
  };

  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> requests_;
  std::map<std::string, Latency> latency_;
  std::atomic<uint64_t> dbErrors_{0};
  std::atomic<uint64_t> refusedWrites_{0};
};

}  // namespace emberkin::server
