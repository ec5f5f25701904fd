/*
 * Keeps log lines in memory for a caller that drains them in batches, and writes them to stderr
 * while echo is on. Lines are stored by add, which repeated also calls after thinning out floods
 * by kind. The drained_ index marks how far drain has read.
 */
#include "engine/log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace ek {

std::string echoLine(std::chrono::system_clock::time_point when, LogLevel level,
                     const std::string& text) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
  // 1500 ms after the epoch splits into second 1 and ".500Z".
  const std::time_t seconds = static_cast<std::time_t>(ms.count() / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  char millis[8];
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms.count() % 1000));
  const char* name = level == LogLevel::Error     ? "error"
                     : level == LogLevel::Warning ? "warning"
                                                  : "info";
  return std::string(stamp) + millis + " " + name + " " + text;
}

void Log::add(LogLevel level, std::string text) {
  if (level == LogLevel::Error) ++errors_;
  if (echo)
    std::fprintf(stderr, "%s\n", echoLine(std::chrono::system_clock::now(), level, text).c_str());
  // The error count and the echo come first, so they work even when no lines are kept.
  if (capacity == 0) return;
  if (lines_.size() >= capacity) {
    // Dropping half at once keeps the costly erase at the front rare. With capacity 100 and 70
    // lines drained, 50 go and drained_ becomes 20, so the next drain starts at the same line as
    // before.
    size_t drop = lines_.size() / 2;
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(drop));
    drained_ = drained_ > drop ? drained_ - drop : 0;
  }
  lines_.push_back({level, std::move(text)});
}

void Log::repeated(LogLevel level, std::string_view kind, std::string text) {
  auto it = repeats_.find(kind);
  if (it == repeats_.end()) it = repeats_.emplace(std::string(kind), 0).first;
  const uint64_t n = ++it->second;
  if (n <= kFullRepeats) return add(level, std::move(text));
  if (n == kFullRepeats + 1)
    return add(level, std::move(text) + " (more lines like it: one in " +
                          std::to_string(kRepeatEvery) + " is logged)");
  if (n % kRepeatEvery == 0)
    add(level, std::move(text) + " (" + std::to_string(n) + " lines like it so far)");
}

std::vector<LogLine> Log::drain() {
  std::vector<LogLine> out(lines_.begin() + static_cast<long>(drained_), lines_.end());
  drained_ = lines_.size();
  return out;
}

void Log::clear() {
  lines_.clear();
  drained_ = 0;
  errors_ = 0;
  repeats_.clear();
}

}  // namespace ek
