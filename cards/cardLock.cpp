/*
 * Makes the name and the cover text of a collection card from its unlock level, without keeping
 * any state.
 */
#include "cards/cardLock.hpp"

#include <algorithm>

#include "cards/cardKeywords.hpp"

namespace emberkin {

std::string lockedObjectName(std::string_view name, std::int32_t playerLevel,
                             std::int32_t cardLevel) {
  // In 64 bits: a level near the 32-bit limits must not overflow the difference.
  const std::int64_t missing = static_cast<std::int64_t>(cardLevel) - playerLevel;
  // A negative difference, from a player above the card's level, becomes 0 and leaves the name
  // bare: player 7 and card 5 give -2, so no prefix.
  const std::int64_t prefixes = std::clamp<std::int64_t>(missing, 0, maxLockPrefixes);
  std::string out;
  out.reserve(static_cast<std::size_t>(prefixes) * kw::lockedNamePrefix.size() + name.size());
  for (std::int64_t i = 0; i < prefixes; ++i) out += kw::lockedNamePrefix;
  out += name;
  return out;
}

std::string lockCoverText(std::int32_t cardLevel) {
  return std::string(kw::lockText) + std::to_string(cardLevel);
}

}  // namespace emberkin
