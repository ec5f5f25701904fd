#include "servers/profile/log.hpp"

#include <spdlog/sinks/base_sink.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace emberkin::server {

namespace {

// Standard error, or a file that SIGHUP reopens (after logrotate moved the old one away).
class ReopenableSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit ReopenableSink(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) file_ = std::fopen(path_.c_str(), "a");
  }
  ~ReopenableSink() override {
    if (file_) std::fclose(file_);
  }
  bool ok() const { return path_.empty() || file_; }

  bool reopen() {
    std::lock_guard lock(mutex_);
    if (path_.empty()) return true;
    std::FILE* fresh = std::fopen(path_.c_str(), "a");
    if (!fresh) return false;  // keep writing to the old one rather than lose lines
    if (file_) std::fclose(file_);
    file_ = fresh;
    return true;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    std::fwrite(line.data(), 1, line.size(), out());
  }
  void flush_() override { std::fflush(out()); }

 private:
  std::FILE* out() const { return file_ ? file_ : stderr; }
  std::string path_;
  std::FILE* file_ = nullptr;
};

std::shared_ptr<ReopenableSink> gSink;

}  // namespace

bool setupLogging(const std::string& level, const std::string& file) {
  const auto lvl = spdlog::level::from_str(level);
  // from_str reads anything unknown as "off"; only the word itself means that.
  if (lvl == spdlog::level::off && level != "off") return false;
  gSink = std::make_shared<ReopenableSink>(file);
  if (!gSink->ok()) return false;
  auto logger = std::make_shared<spdlog::logger>("emberkin-server", gSink);
  logger->set_pattern(R"({"time":"%Y-%m-%dT%H:%M:%S.%fZ","level":"%l",%v})", spdlog::pattern_time_type::utc);
  logger->set_level(lvl);
  logger->flush_on(spdlog::level::info);
  spdlog::set_default_logger(logger);
  return true;
}

bool reopenLog() { return !gSink || gSink->reopen(); }

void logEvent(spdlog::level::level_enum level, std::string_view event,
              const nlohmann::json& fields) {
  if (!spdlog::should_log(level)) return;
  nlohmann::json line = fields.is_object() ? fields : nlohmann::json::object();
  line["event"] = event;
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The pattern puts the members after time and level, so the braces come off here.
  spdlog::log(level, "{}", std::string_view(text).substr(1, text.size() - 2));
}

}  // namespace emberkin::server
