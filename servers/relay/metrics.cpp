/*
 * Turns the per-thread counter blocks into totals and into the Prometheus text. Each io thread
 * writes its own block through bump, a plain load and store that would lose counts if two threads
 * wrote the same counter. The functions here may run on any thread and add up the blocks with
 * relaxed loads, so a total is a sum of values read at slightly different moments, not a snapshot.
 * Server::stop uses the connection total to see when its clients are gone.
 */
#include "servers/relay/metrics.hpp"

#include <sstream>

namespace relay {

const char* dropReasonName(DropReason r) {
  switch (r) {
    case DropReason::Malformed: return "malformed";
    case DropReason::FrameTooLong: return "frame_too_long";
    case DropReason::CallRate: return "call_rate";
    case DropReason::NameTooLong: return "name_too_long";
    case DropReason::TextTooLong: return "text_too_long";
    case DropReason::TooManyArgs: return "too_many_args";
    case DropReason::PlayerLimit: return "player_limit";
    case DropReason::BufferFull: return "buffer_full";
    case DropReason::Protocol: return "protocol";
    case DropReason::HandshakeTimeout: return "handshake_timeout";
    case DropReason::IdleTimeout: return "idle_timeout";
    case DropReason::SlowReader: return "slow_reader";
    // Count is the size of the drops array and no reason of its own, so a new reason goes before
    // it and needs a case here.
    case DropReason::Count: break;
  }
  return "unknown";
}

int64_t Metrics::connections() const {
  int64_t n = 0;
  // A session moving between threads is taken off the old block first and added to the new one on
  // arrival, so in between neither block counts it.
  for (const auto& t : perThread_) n += t.connections.load(std::memory_order_relaxed);
  return n;
}

std::string Metrics::prometheus(const std::string& node, int64_t rooms) const {
  // Takes a pointer to a member of ThreadCounters, so one lambda can sum any of the plain
  // counters.
  auto sum = [this](auto field) {
    int64_t n = 0;
    for (const auto& t : perThread_) n += (t.*field).load(std::memory_order_relaxed);
    return n;
  };
  std::ostringstream o;
  const std::string label = "{node=\"" + node + "\"}";
  // Writes the two header lines and one sample, such as relay_rooms{node="relay"} 3 for a node
  // named relay with three rooms.
  auto metric = [&](const char* name, const char* type, const char* help, int64_t v) {
    o << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n'
      << name << label << ' ' << v << '\n';
  };
  metric("relay_connections", "gauge", "Client connections open now.",
         sum(&ThreadCounters::connections));
  metric("relay_connections_accepted_total", "counter", "Client connections accepted.",
         sum(&ThreadCounters::accepted));
  metric("relay_rooms", "gauge", "Rooms open now.", rooms);
  metric("relay_calls_received_total", "counter", "Remote calls received from clients.",
         sum(&ThreadCounters::callsReceived));
  metric("relay_calls_relayed_total", "counter", "Remote calls delivered to other clients.",
         sum(&ThreadCounters::callsRelayed));
  metric("relay_bytes_in_total", "counter", "Bytes received.", sum(&ThreadCounters::bytesIn));
  metric("relay_bytes_out_total", "counter", "Bytes sent.", sum(&ThreadCounters::bytesOut));
  o << "# HELP relay_drops_total Clients dropped, by reason.\n# TYPE relay_drops_total counter\n";
  // All reasons share one header and differ by label. A reason with no drops is written as 0, so
  // its series exists before the first drop.
  for (int r = 0; r < static_cast<int>(DropReason::Count); ++r) {
    int64_t n = 0;
    for (const auto& t : perThread_) n += t.drops[static_cast<size_t>(r)].load(std::memory_order_relaxed);
    o << "relay_drops_total{node=\"" << node << "\",reason=\""
      << dropReasonName(static_cast<DropReason>(r)) << "\"} " << n << '\n';
  }
  return o.str();
}

}  // namespace relay
