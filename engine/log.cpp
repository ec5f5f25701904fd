/*
 * Stores log lines in memory with an index, drained_, marking how far drain has handed them out.
 * Errors are counted and lines echoed before the capacity check, so both work even when nothing is
 * kept.
 */
#include "engine/log.hpp"

#include <cstdio>

namespace ek {

void Log::add(LogLevel level, std::string text) {
  if (level == LogLevel::Error) ++errors_;
  if (echo)
    std::fprintf(stderr, "%s%s\n",
                 level == LogLevel::Error     ? "error: "
                 : level == LogLevel::Warning ? "warning: "
                                              : "",
                 text.c_str());
  if (capacity == 0) return;
  // Dropping half at once spares an erase per line. With 100000 lines and drained_ at 60000, 50000
  // go and drained_ becomes 10000; at 30000 it becomes 0, and the 20000 undrained lines among
  // those dropped never reach drain.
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
