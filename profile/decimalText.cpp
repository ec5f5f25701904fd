#include "profile/decimalText.hpp"

#include <charconv>

namespace emberkin {

std::optional<int32_t> parseDecimalInt(std::string_view text) {
  // from_chars accepts a leading '-' but no '+' or spaces, which is the form the game writes.
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace emberkin
