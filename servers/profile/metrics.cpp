#include "servers/profile/metrics.hpp"

#include <sstream>

namespace emberkin::server {

void Metrics::request(const std::string& command, int status, double seconds) {
  std::lock_guard lock(mutex_);
  ++requests_[{command, status}];
  Latency& l = latency_[command];
  for (size_t i = 0; i < kBuckets.size(); ++i)
    if (seconds <= kBuckets[i]) ++l.buckets[i];
  ++l.count;
  l.sum += seconds;
}

void Metrics::counted(const std::string& command) {
  std::lock_guard lock(mutex_);
  ++counters_[command];
}

std::string Metrics::render() const {
  std::ostringstream out;
  std::lock_guard lock(mutex_);
  out << "# HELP emberkin_requests_total Requests answered, by command and HTTP status.\n"
         "# TYPE emberkin_requests_total counter\n";
  for (const auto& [key, n] : requests_)
    out << "emberkin_requests_total{command=\"" << key.first << "\",status=\"" << key.second
        << "\"} " << n << "\n";
  out << "# HELP emberkin_request_seconds Time to answer a request, by command.\n"
         "# TYPE emberkin_request_seconds histogram\n";
  for (const auto& [command, l] : latency_) {
    for (size_t i = 0; i < kBuckets.size(); ++i)
      out << "emberkin_request_seconds_bucket{command=\"" << command << "\",le=\"" << kBuckets[i]
          << "\"} " << l.buckets[i] << "\n";
    out << "emberkin_request_seconds_bucket{command=\"" << command << "\",le=\"+Inf\"} "
        << l.count << "\n";
    out << "emberkin_request_seconds_sum{command=\"" << command << "\"} " << l.sum << "\n";
    out << "emberkin_request_seconds_count{command=\"" << command << "\"} " << l.count << "\n";
  }
  out << "# HELP emberkin_counted_total Counter commands received, by command.\n"
         "# TYPE emberkin_counted_total counter\n";
  for (const auto& [command, n] : counters_)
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
