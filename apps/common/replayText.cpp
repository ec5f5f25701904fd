/*
 * Carries arbitrary bytes through JSON and back without loss. savedText() picks the form by asking
 * isUtf8(), and savedBytes() undoes either form, decoding base64 where needed. Malformed input is
 * reported by JSON exceptions, which isSavedText() turns into a plain false.
 */
#include "apps/common/replayText.hpp"

namespace emberkin {

using Json = nlohmann::json;

bool isUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // False past the end as well, so a sequence cut off by the end of the text is refused without
  // reading beyond it.
  auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return k < n && at(k) >= lo && at(k) <= hi;
  };
  while (i < n) {
    const unsigned c = at(i);
    if (c < 0x80) {
      ++i;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (!cont(i + 1)) return false;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      // No overlong forms (E0 needs A0..BF) and no surrogates (ED needs 80..9F).
      const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      if (!cont(i + 1, lo, hi) || !cont(i + 2)) return false;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      // Nothing overlong (F0 needs 90..BF) and nothing past U+10FFFF (F4 needs 80..8F).
      const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      if (!cont(i + 1, lo, hi) || !cont(i + 2) || !cont(i + 3)) return false;
      i += 4;
    } else {
      // Reached by a continuation byte with no lead (80..BF), by C0 and C1, which could only start
      // overlong forms, and by F5 and above.
      return false;
    }
  }
  return true;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

[[noreturn]] void notBase64(const std::string& why) {
  throw Json::other_error::create(501, "a saved text is not base64: " + why, nullptr);
}
}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  auto b = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes make 24 bits, cut into four sextets from the top: "Man" is 4D 61 6E, giving 19,
    // 22, 5, 46 and so "TWFu".
    const unsigned v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(v >> shift) & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest) {
    // Missing bytes count as zero bits and '=' marks their places: "M" alone becomes "TQ==".
    const unsigned v = b(i) << 16 | (rest == 2 ? b(i + 1) << 8 : 0);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string base64Decode(std::string_view text) {
  // This also keeps the reads of text[i + 3] below within bounds. An empty text passes and decodes
  // to nothing.
  if (text.size() % 4) notBase64("its length is not a multiple of 4");
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only in the last group. An '=' anywhere else reaches sextet(), which gives
    // -1, and the text is refused. "TQ==" has pad 2 and yields one byte.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const int s = k >= 4 - pad ? 0 : sextet(text[i + static_cast<size_t>(k)]);
      if (s < 0) notBase64("it holds a character out of its alphabet");
      v = v << 6 | static_cast<unsigned>(s);
    }
    out += static_cast<char>(v >> 16 & 0xFF);
    if (pad < 2) out += static_cast<char>(v >> 8 & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

Json savedText(const std::string& bytes) {
  if (isUtf8(bytes)) return bytes;
  return Json{{"base64", base64Encode(bytes)}};
}

std::string savedBytes(const Json& saved) {
  if (saved.is_string()) return saved.get<std::string>();
  // The size test refuses an object with further keys beside base64.
  if (!(saved.is_object() && saved.size() == 1 && saved.contains("base64") &&
        saved["base64"].is_string()))
    throw Json::type_error::create(302, "a saved text must be a string or {\"base64\": ...}",
                                   nullptr);
  return base64Decode(saved["base64"].get<std::string>());
}

bool isSavedText(const Json& saved) {
  try {
    savedBytes(saved);
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

}  // namespace emberkin
