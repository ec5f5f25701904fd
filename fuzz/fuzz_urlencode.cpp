// libFuzzer target for the URL and form encoders: whatever bytes an identifier or a form
// value holds, the encoding uses only safe characters, decodes back to the same bytes, and
// never lets a value add a form field or a query parameter.
// Build: clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. fuzz/fuzz_urlencode.cpp
// engine/urlencode.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/urlencode.hpp"

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower-case hex is not what the encoder writes
}

// Decodes `s`, aborting on anything the encoder must never produce.
std::string decodeStrict(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      if (i + 2 >= s.size()) std::abort();  // a cut-off escape
      const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
      if (hi < 0 || lo < 0) std::abort();
      const auto byte = static_cast<unsigned char>(hi * 16 + lo);
      if (isUnreserved(byte)) std::abort();  // unreserved bytes are kept as they are
      out.push_back(static_cast<char>(byte));
      i += 2;
    } else {
      if (!isUnreserved(c)) std::abort();
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (decodeStrict(ek::percentEncode(input)) != input) std::abort();

  // Fields separated by NUL, name and value by 0x01.
  std::vector<ek::FormField> fields;
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view field = input.substr(start, end - start);
    const size_t split = field.find('\x01');
    fields.emplace_back(
        std::string(field.substr(0, split)),
        split == std::string_view::npos ? std::string() : std::string(field.substr(split + 1)));
    start = end + 1;
  }
  const std::string body = ek::formEncode(fields);
  size_t index = 0, pos = 0;
  for (;;) {
    const size_t amp = body.find('&', pos);
    const std::string_view part = std::string_view(body).substr(
        pos, amp == std::string::npos ? std::string::npos : amp - pos);
    const size_t eq = part.find('=');
    if (eq == std::string_view::npos || part.find('=', eq + 1) != std::string_view::npos)
      std::abort();
    if (index >= fields.size() || decodeStrict(part.substr(0, eq)) != fields[index].first ||
        decodeStrict(part.substr(eq + 1)) != fields[index].second)
      std::abort();
    ++index;
    if (amp == std::string::npos) break;
    pos = amp + 1;
  }
  if (index != fields.size()) std::abort();
  return 0;
}
