#include "engine/log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace ek {

std::string echoLine(std::chrono::system_clock::time_point when, LogLevel level,
                     const std::string& text) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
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
  if (capacity == 0) return;
  if (lines_.size() >= capacity) {
    size_t drop = lines_.size() / 2;
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(drop));
    drained_ = drained_ > drop ? drained_ - drop : 0;
  }
  lines_.push_back({level, std::move(text)});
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
}

}  // namespace ek
