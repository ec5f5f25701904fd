/*
 * Turns spdlog messages written as key=value pairs into JSON lines on stderr or in an appended
 * file. startJsonLog builds the sink and its pattern and makes them the default logger; the
 * pattern's %* flag then hands each message to jsonFields for the part after the fixed members.
 * gSink keeps the sink reachable for reopenJsonLog, which returns false before a start. gSink is a
 * plain pointer, so startJsonLog must finish before another thread may call reopenJsonLog.
 */
#include "servers/relay/json_log.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

namespace relay {

namespace {

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      // The longest escape is six characters and a terminator, so eight bytes are enough. Bytes
      // from 0x80 up go out unchanged, which keeps UTF-8 text whole.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
}

// Accepts only plain decimals that JSON can hold unquoted: -0.5 and 12 pass, while 007, .5, 1. and
// 1e5 fail and are written as strings.
bool isNumber(std::string_view s) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  if (s[i] == '0' && i + 1 < s.size() && s[i + 1] != '.') return false;  // no leading zeros
  bool dot = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !dot && i + 1 < s.size()) {
      dot = true;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// Undoes logText's escapes (\" \\ \xNN) of a quoted value.
std::string unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    if (s[i + 1] == 'x' && i + 3 < s.size()) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      out += s[++i];
    }
  }
  return out;
}

// The log file of the process; replaced under the sink's lock by a reopen.
class ReopenableSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  ReopenableSink(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
  ~ReopenableSink() override {
    if (file_ && file_ != stderr) std::fclose(file_);
  }
  bool reopen() {
    if (path_.empty()) return true;
    std::FILE* f = std::fopen(path_.c_str(), "a");
    if (!f) return false;
    // The new file is already open here, so a failed open leaves the old one in use; the lock
    // keeps a line from being written between the close and the swap.
    std::lock_guard lock(mutex_);
    std::fclose(file_);
    file_ = f;
    return true;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);  // a line is whole on disk when it is logged (crashes, tail -f)
  }
  void flush_() override { std::fflush(file_); }

 private:
  std::string path_;
  std::FILE* file_;
};

std::shared_ptr<ReopenableSink> gSink;

class JsonFieldsFlag : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    const std::string fields = jsonFields(std::string_view(msg.payload.data(), msg.payload.size()));
    dest.append(fields.data(), fields.data() + fields.size());
  }
  std::unique_ptr<custom_flag_formatter> clone() const override {
    return std::make_unique<JsonFieldsFlag>();
  }
};

}  // namespace

std::string jsonFields(std::string_view m) {
  std::string out;
  size_t i = 0;
  // Drops the pairs built so far and puts the whole message under msg, so a line is never half
  // pairs and half text.
  auto fail = [&m] {
    std::string msg = "\"msg\":";
    appendJsonString(msg, m);
    return msg;
  };
  while (i < m.size()) {
    while (i < m.size() && m[i] == ' ') ++i;
    if (i == m.size()) break;
    const size_t keyStart = i;
    while (i < m.size() && (std::isalnum(static_cast<unsigned char>(m[i])) || m[i] == '_')) ++i;
    if (i == keyStart || i >= m.size() || m[i] != '=') return fail();
    const std::string_view key = m.substr(keyStart, i - keyStart);
    ++i;
    if (!out.empty()) out += ',';
    appendJsonString(out, key);
    out += ':';
    if (i < m.size() && m[i] == '"') {
      const size_t start = ++i;
      while (i < m.size() && m[i] != '"') i += m[i] == '\\' ? 2 : 1;
      // A backslash skips two characters, so an escaped quote does not end the value; a trailing
      // backslash steps past the end, hence >= here.
      if (i >= m.size()) return fail();
      appendJsonString(out, unescape(m.substr(start, i - start)));
      ++i;
    } else {
      const size_t start = i;
      while (i < m.size() && m[i] != ' ') ++i;
      const std::string_view value = m.substr(start, i - start);
      if (isNumber(value))
        out += value;
      else
        appendJsonString(out, value);
    }
  }
  return out.empty() ? fail() : out;
}

bool startJsonLog(const std::string& path, std::string& error) {
  std::FILE* file = stderr;
  if (!path.empty()) {
    file = std::fopen(path.c_str(), "a");
    if (!file) {
      error = "cannot open the log file " + path;
      return false;
    }
  }
  gSink = std::make_shared<ReopenableSink>(path, file);
  auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc);
  // The flag has to be added before set_pattern, which compiles the pattern and looks the flag up.
  formatter->add_flag<JsonFieldsFlag>('*').set_pattern(
      R"({"time":"%Y-%m-%dT%H:%M:%S.%fZ","level":"%l","program":"emberkin-relay",%*})");
  gSink->set_formatter(std::move(formatter));
  auto logger = std::make_shared<spdlog::logger>("relay", gSink);
  // A new logger starts at info, so the level already set on the default logger is carried over.
  logger->set_level(spdlog::default_logger()->level());
  spdlog::set_default_logger(logger);
  return true;
}

bool reopenJsonLog() { return gSink && gSink->reopen(); }

}  // namespace relay
