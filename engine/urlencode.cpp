/*
 * Encodes text byte by byte for URLs and builds form bodies from the same encoder, so separators
 * inside a name or value cannot be mistaken for real ones.
 */
#include "engine/urlencode.hpp"

namespace ek {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Unsigned, so bytes from 0x80 up cannot give a negative index into kHex; 0xE9 becomes %E9.
    const auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

// Fields {a, 1&2} and {b, empty} give a=1%262&b=, and no fields give an empty string.
std::string formEncode(const std::vector<FormField>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back('&');
    out += percentEncode(fields[i].first);
    out.push_back('=');
    out += percentEncode(fields[i].second);
  }
  return out;
}

}  // namespace ek
