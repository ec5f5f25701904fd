#pragma once
// Structured logs: one JSON object a line on standard error, with the time, the level, an
// event name and its fields. Never given a password or a token.

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>
#include <string>
#include <string_view>

namespace emberkin::server {

// Sets the lowest level written ("trace", "debug", "info", "warn", "error", "off"); false when
// `level` is none of them.
bool setupLogging(const std::string& level);

// Writes `event` with `fields` (an object) at `level`.
void logEvent(spdlog::level::level_enum level, std::string_view event,
              const nlohmann::json& fields = nlohmann::json::object());

}  // namespace emberkin::server
