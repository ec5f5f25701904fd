#pragma once
// The engine's log: plain text lines kept for the automation interface and echoed to stderr
// when asked. Lines kept carry no wall-clock time so that seeded runs log identically; the echo
// (--verbose) stamps each with the time in UTC and its level.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ek {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

/// One echoed line: "2027-01-05T09:30:00.250Z warning TEXT" (ISO 8601 in UTC, to the millisecond).
std::string echoLine(std::chrono::system_clock::time_point when, LogLevel level,
                     const std::string& text);

class Log {
 public:
  void info(std::string text) { add(LogLevel::Info, std::move(text)); }
  void warning(std::string text) { add(LogLevel::Warning, std::move(text)); }
  void error(std::string text) { add(LogLevel::Error, std::move(text)); }
  void add(LogLevel level, std::string text);
  /// A line of a kind that can come in floods (one for each junk call a modified opponent
  /// sends): the first kFullRepeats lines of `kind` are logged as they come, after that one in
  /// kRepeatEvery, with the count so far. The count is by kind, never by time, so that seeded
  /// runs log identically.
  void repeated(LogLevel level, std::string_view kind, std::string text);
  static constexpr uint64_t kFullRepeats = 10, kRepeatEvery = 1000;

  /// Lines logged since the last call (the automation interface's "log" command).
  std::vector<LogLine> drain();
  /// Every line since start (or since clear), for tests and the simulator.
  const std::vector<LogLine>& all() const { return lines_; }
  size_t errorCount() const { return errors_; }
  void clear();
  /// Also write each line to stderr.
  bool echo = false;
  /// Keep at most this many lines in memory (the oldest go first); 0 = keep none.
  size_t capacity = 100000;

 private:
  std::vector<LogLine> lines_;
  size_t drained_ = 0;
  size_t errors_ = 0;
  std::map<std::string, uint64_t, std::less<>> repeats_;  // lines of each flooding kind
};

}  // namespace ek
