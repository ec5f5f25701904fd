/*
 * Adds up the counter blocks of the io threads, either to one number of open connections or to the
 * whole Prometheus page. The loads are relaxed and the threads go on counting meanwhile, so a page
 * is not a snapshot of one instant. Values that no counter holds are handed in by the caller as
 * Gauges, and the text of processFigures() closes the page.
 */
#include "servers/relay/metrics.hpp"

#include <sstream>

#include "servers/relay/process_figures.hpp"

namespace relay {

// The strings become label values, so changing one starts a new time series. Count is the number
// of reasons, not a reason: it gets "unknown", as does a value outside the enum.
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
    case DropReason::FrameTimeout: return "frame_timeout";
    case DropReason::MemoryBudget: return "memory_budget";
    case DropReason::Ticket: return "ticket";
    case DropReason::Count: break;
  }
  return "unknown";
}

// Server::stop() polls this sum until it reaches zero. Parked sessions are not in it, since park()
// takes them off when their link breaks.
int64_t Metrics::connections() const {
  int64_t n = 0;
  for (const auto& t : perThread_) n += t.connections.load(std::memory_order_relaxed);
  return n;
}

std::string Metrics::prometheus(const std::string& node, const Gauges& g) const {
  auto sum = [this](auto field) {
    int64_t n = 0;
    for (const auto& t : perThread_) n += (t.*field).load(std::memory_order_relaxed);
    return n;
  };
  std::ostringstream o;
  const std::string label = "{node=\"" + node + "\"}";
  auto metric = [&](const char* name, const char* type, const char* help, int64_t v) {
    o << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n'
      << name << label << ' ' << v << '\n';
  };
  // The value is a constant 1 because the information sits in the labels. EMBERKIN_VERSION must be
  // a string literal, since it is joined to its neighbours at compile time.
  o << "# HELP emberkin_build_info The program and its release.\n"
       "# TYPE emberkin_build_info gauge\n"
       "emberkin_build_info{program=\"emberkin-relay\",version=\"" EMBERKIN_VERSION "\"} 1\n";
  metric("emberkin_relay_connections", "gauge", "Client connections open now.",
         sum(&ThreadCounters::connections));
  metric("emberkin_relay_connections_accepted_total", "counter", "Client connections accepted.",
         sum(&ThreadCounters::accepted));
  metric("emberkin_relay_connections_refused_total", "counter",
         "Connections refused because their address held its cap.", sum(&ThreadCounters::refused));
  metric("emberkin_relay_rooms", "gauge", "Rooms open now.", g.rooms);
  metric("emberkin_relay_held_bytes", "gauge",
         "Bytes queued to and buffered for clients (the memory budget's use).", g.heldBytes);
  metric("emberkin_relay_addresses", "gauge", "Client addresses holding a connection or a call.",
         g.addresses);
  metric("emberkin_relay_ready", "gauge", "1 while the node takes new rooms.", g.ready ? 1 : 0);
  metric("emberkin_relay_draining", "gauge", "1 while the node drains for a restart.",
         g.draining ? 1 : 0);
  metric("emberkin_relay_calls_received_total", "counter", "Remote calls received from clients.",
         sum(&ThreadCounters::callsReceived));
  metric("emberkin_relay_calls_relayed_total", "counter", "Remote calls delivered to other clients.",
         sum(&ThreadCounters::callsRelayed));
  metric("emberkin_relay_bytes_in_total", "counter", "Bytes received.", sum(&ThreadCounters::bytesIn));
  metric("emberkin_relay_bytes_out_total", "counter", "Bytes sent.", sum(&ThreadCounters::bytesOut));
  // Written by hand because HELP and TYPE belong once to a metric name, while this name has one
  // sample per reason.
  o << "# HELP emberkin_relay_drops_total Clients dropped, by reason.\n"
       "# TYPE emberkin_relay_drops_total counter\n";
  // A reason added before Count gets its slot in drops and its row here by itself; only its label
  // has to be added to dropReasonName(). Reasons still at zero are printed too, so their series
  // exist before the first drop.
  for (int r = 0; r < static_cast<int>(DropReason::Count); ++r) {
    int64_t n = 0;
    for (const auto& t : perThread_) n += t.drops[static_cast<size_t>(r)].load(std::memory_order_relaxed);
    o << "emberkin_relay_drops_total{node=\"" << node << "\",reason=\""
      << dropReasonName(static_cast<DropReason>(r)) << "\"} " << n << '\n';
  }
  o << processFigures();
  return o.str();
}

}  // namespace relay
