#pragma once
// Structured logs: one JSON object a line on standard error or in a file, with the time, the level, an
// event name and its fields. Never given a password or a token.

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>
#include <string>
#include <string_view>

namespace emberkin::server {

// Sets the lowest level written ("trace", "debug", "info", "warn", "error", "off") and where
// lines go: standard error, or the file `file` when given. False when `level` is none of them
// or the file cannot be opened.
bool setupLogging(const std::string& level, const std::string& file = "");

// Opens the log file again by its name (after it was rotated); false, writing on to the old
// one, when that fails. Nothing to do when logging to standard error.
bool reopenLog();

// Writes `event` with `fields` (an object) at `level`.
void logEvent(spdlog::level::level_enum level, std::string_view event,
              const nlohmann::json& fields = nlohmann::json::object());

}  // namespace emberkin::server
