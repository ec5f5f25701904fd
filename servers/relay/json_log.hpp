#pragma once
// The relay's log as JSON lines in UTC, one object a line, like the profile server's. Call sites
// write "event=name key=value key=\"text\"" (texts escaped by logText); each pair becomes a
// member of the line: quoted values as strings, bare numbers as numbers. The log goes to
// stderr or to a file that SIGHUP reopens (for log rotation).
#include <string>
#include <string_view>

namespace relay {

/// The JSON members (without braces) for a message of key=value pairs; a message that is not
/// such pairs becomes {"msg": ...}.
std::string jsonFields(std::string_view message);

/// Sends every log line to `path` (stderr when empty) as JSON lines in UTC; false with the
/// reason in `error` when the file cannot be opened.
bool startJsonLog(const std::string& path, std::string& error);
/// Opens the log file again (after it was moved away); false when it cannot be opened, and the
/// old file is then kept.
bool reopenJsonLog();

}  // namespace relay
