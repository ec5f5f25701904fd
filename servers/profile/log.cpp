#include "servers/profile/log.hpp"

#include <spdlog/sinks/stdout_sinks.h>

namespace emberkin::server {

bool setupLogging(const std::string& level) {
  const auto lvl = spdlog::level::from_str(level);
  // from_str reads anything unknown as "off"; only the word itself means that.
  if (lvl == spdlog::level::off && level != "off") return false;
  auto logger = spdlog::stderr_logger_mt("emberkin-server");
  logger->set_pattern(R"({"time":"%Y-%m-%dT%H:%M:%S.%fZ","level":"%l",%v})", spdlog::pattern_time_type::utc);
  logger->set_level(lvl);
  logger->flush_on(spdlog::level::info);
  spdlog::set_default_logger(logger);
  return true;
}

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
