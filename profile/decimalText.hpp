#pragma once
// Reading the numbers the profile keeps as text: experience points in "PlayerExp" and the
// level in the level label.

#include <cstdint>
#include <optional>
#include <string_view>

namespace emberkin {

// The value of `text` as a decimal integer: an optional '-' and digits only, within the
// range of int32. Anything else (empty, spaces, a fraction, too large) gives nullopt.
std::optional<int32_t> parseDecimalInt(std::string_view text);

}  // namespace emberkin
