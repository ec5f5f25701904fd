#pragma once
// Client texts (names, versions, methods) in the relay's log lines: quotes, backslashes and
// control bytes are escaped, so a name cannot end its field or forge a line of its own.
#include <cstdio>
#include <string>
#include <string_view>

namespace relay {

inline std::string logText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace relay
