/*
 * Gathers request counts, latencies and error counts while the server runs, and writes them out as
 * Prometheus text on demand. request() adds a finished request to both maps under mutex_, while
 * the two error counters are atomics that need no lock. render() joins these with the figures its
 * caller passes in Live and with process figures read afresh from /proc. It takes mutex_ itself,
 * so it must not be called with that mutex held.
 */
#include "servers/profile/metrics.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace emberkin::server {

void Metrics::request(const std::string& command, int status, double seconds) {
  std::lock_guard lock(mutex_);
  // A map entry starts at zero when its key is first used, so a command appears in the output only
  // after its first request.
  ++requests_[{command, status}];
  Latency& l = latency_[command];
  // Buckets are cumulative: a request counts in each bucket whose bound it does not exceed. One of
  // 0.003 s skips 0.0005, 0.001 and 0.0025 and raises the nine from 0.005 to 2.5; one of 3 s
  // raises none and shows only in `count`.
  for (size_t i = 0; i < kBuckets.size(); ++i)
    if (seconds <= kBuckets[i]) ++l.buckets[i];
  ++l.count;
  l.sum += seconds;
}

namespace {

// The standard process figures of Prometheus' client libraries, from /proc/self.
void renderProcess(std::ostringstream& out) {
  const long ticks = ::sysconf(_SC_CLK_TCK), page = ::sysconf(_SC_PAGESIZE);
  std::ifstream statFile("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), {});
  // The fields after the command name (which may hold spaces), from field 3 on.
  const size_t close = stat.rfind(')');
  // Cutting at the last ")" keeps a name that itself holds ")" from shifting the fields. The 2
  // skips the parenthesis and the space after it.
  std::istringstream rest(close == std::string::npos ? "" : stat.substr(close + 2));
  // Three empty entries stand in for index 0 and fields 1 and 2, so that f[3] is the process state
  // and the indexes below match the 1-based numbering of the proc manual.
  std::vector<std::string> f{"", "", ""};
  for (std::string w; rest >> w;) f.push_back(w);
  // A field that is not there reads as 0, so an unreadable stat file gives zeros instead of an
  // access past the end.
  auto field = [&](size_t i) { return i < f.size() ? std::strtod(f[i].c_str(), nullptr) : 0.0; };
  double bootTime = 0;
  std::ifstream procStat("/proc/stat");
  for (std::string key; procStat >> key;) {
    if (key == "btime") {
      procStat >> bootTime;
      break;
    }
    // Skips the rest of the line, so that only the first word of a line is compared with "btime".
    procStat.ignore(1 << 20, '\n');
  }
  size_t fds = 0;
  std::error_code ec;
  // The error_code forms keep a failed listing from throwing; the loop then ends with what it has
  // counted.
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++fds;
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  // Units differ by field: 14, 15 and 22 are clock ticks, 24 is pages and 23 is already bytes.
  // With 100 ticks a second, fields 14 and 15 of 250 and 50 make 3 seconds of CPU time. Field 22
  // counts from boot, hence the added boot time. Fixed notation keeps the memory figures as whole
  // numbers instead of exponents.
  out << "# HELP process_cpu_seconds_total User and system CPU time spent in seconds.\n"
         "# TYPE process_cpu_seconds_total counter\n"
      << "process_cpu_seconds_total " << (field(14) + field(15)) / static_cast<double>(ticks)
      << "\n# HELP process_resident_memory_bytes Resident memory size in bytes.\n"
         "# TYPE process_resident_memory_bytes gauge\n"
      << "process_resident_memory_bytes " << std::fixed << std::setprecision(0)
      << field(24) * static_cast<double>(page)
      << "\n# HELP process_virtual_memory_bytes Virtual memory size in bytes.\n"
         "# TYPE process_virtual_memory_bytes gauge\n"
      << "process_virtual_memory_bytes " << field(23)
      << "\n# HELP process_start_time_seconds Start time of the process since the Unix epoch.\n"
         "# TYPE process_start_time_seconds gauge\n"
      << "process_start_time_seconds " << std::setprecision(2)
      << bootTime + field(22) / static_cast<double>(ticks) << std::defaultfloat
      << "\n# HELP process_open_fds Number of open file descriptors.\n"
         "# TYPE process_open_fds gauge\n"
      << "process_open_fds " << (fds > 0 ? fds - 1 : 0)  // less the listing's own
      << "\n# HELP process_max_fds Maximum number of open file descriptors.\n"
         "# TYPE process_max_fds gauge\n"
      << "process_max_fds " << lim.rlim_cur << "\n";
}

}  // namespace

std::string Metrics::render(const Live& live) const {
  std::ostringstream out;
  out << "# HELP emberkin_build_info The program and its release.\n"
         "# TYPE emberkin_build_info gauge\n"
         "emberkin_build_info{program=\"emberkin-server\",version=\"" EMBERKIN_VERSION "\"} 1\n";
  out << "# HELP emberkin_open_connections HTTP connections open now.\n"
         "# TYPE emberkin_open_connections gauge\n"
         "emberkin_open_connections "
      << live.connections << "\n";
  out << "# HELP emberkin_refused_connections_total Connections closed at once: too many open, "
         "in all or from one address.\n"
         "# TYPE emberkin_refused_connections_total counter\n"
         "emberkin_refused_connections_total "
      << live.refusedConnections << "\n";
  renderProcess(out);
  // Taken only after the /proc reads, so that request() does not wait for them. Held to the end,
  // it keeps each command's buckets, sum and count consistent with one another.
  std::lock_guard lock(mutex_);
  out << "# HELP emberkin_requests_total Requests answered, by command and HTTP status.\n"
         "# TYPE emberkin_requests_total counter\n";
  for (const auto& [key, n] : requests_)
    out << "emberkin_requests_total{command=\"" << key.first << "\",status=\"" << key.second
        << "\"} " << n << "\n";
  out << "# HELP emberkin_request_seconds Time to answer a request, by command.\n"
         "# TYPE emberkin_request_seconds histogram\n";
  for (const auto& [command, l] : latency_) {
    // Written as stored, since request() has already made the buckets cumulative; adding them up
    // here would count requests twice.
    for (size_t i = 0; i < kBuckets.size(); ++i)
      out << "emberkin_request_seconds_bucket{command=\"" << command << "\",le=\"" << kBuckets[i]
          << "\"} " << l.buckets[i] << "\n";
    // The +Inf bucket must equal the count, as it also takes in requests slower than the last
    // bound.
    out << "emberkin_request_seconds_bucket{command=\"" << command << "\",le=\"+Inf\"} "
        << l.count << "\n";
    out << "emberkin_request_seconds_sum{command=\"" << command << "\"} " << l.sum << "\n";
    out << "emberkin_request_seconds_count{command=\"" << command << "\"} " << l.count << "\n";
  }
  // Counts kept in the database, so they add up over every server and survive restarts; left
  // out while it cannot tell them.
  out << "# HELP emberkin_counted_total Counter commands received, by command.\n"
         "# TYPE emberkin_counted_total counter\n";
  for (const auto& [command, n] : live.counted)
    out << "emberkin_counted_total{command=\"" << command << "\"} " << n << "\n";
  out << "# HELP emberkin_db_errors_total Requests that failed in the database.\n"
         "# TYPE emberkin_db_errors_total counter\n"
         "emberkin_db_errors_total "
      << dbErrors_.load() << "\n";
  out << "# HELP emberkin_refused_writes_total Profile uploads refused for a missing or wrong "
         "access token.\n"
         "# TYPE emberkin_refused_writes_total counter\n"
         "emberkin_refused_writes_total "
      << refusedWrites_.load() << "\n";
  return out.str();
}

}  // namespace emberkin::server
