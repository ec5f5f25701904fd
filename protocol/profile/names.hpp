#pragma once
// Display names as both ends treat them: the server refuses a name holding a control or hidden
// format character, and the game shows a name from any server only after taking them out, so a
// name can never turn a leaderboard row around or hide what it says.

#include <cstdint>
#include <string>
#include <string_view>

namespace emberkin::profileproto {

// Characters that draw nothing but change how the text around them is shown: the marks,
// embeddings, overrides and isolates of bidirectional text (a name starting with U+202E shows
// reversed, and turns the rest of its row with it), zero-width characters, the line and
// paragraph separators, invisible operators, the soft hyphen and the byte order mark.
inline bool isHiddenFormat(uint32_t cp) {
  return cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB) ||
         cp == 0x00AD || cp == 0x180E;
}

inline bool isControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// `name` as the game shows it: control and hidden format characters left out, bytes that are
// not UTF-8 shown as U+FFFD.
inline std::string shownName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                                    : (c & 0xF8) == 0xF0 ? 4 : 0;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool valid = len > 0 && i + len <= name.size();
    for (size_t k = 1; valid && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(name[i + k]);
      valid = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr uint32_t minOf[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && cp >= minOf[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!valid) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
      continue;
    }
    if (!isControl(cp) && !isHiddenFormat(cp)) out.append(name, i, len);
    i += len;
  }
  return out;
}

}  // namespace emberkin::profileproto
