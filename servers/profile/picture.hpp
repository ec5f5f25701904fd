#pragma once
// Profile pictures drawn from an identifier: the same identifier always gets the same picture,
// and every text (known player or not) gets one.

#include <string>
#include <string_view>

namespace emberkin::server {

// A `size` by `size` PNG (RGB, 8 bits, deflated): a symmetric 5 by 5 pattern in a colour, both taken
// from a hash of `id`, on a light background. `size` is clamped to 16..512.
std::string pictureOf(std::string_view id, int size = 80);

}  // namespace emberkin::server
