#pragma once
// The leaderboard as a small web page: the five best with their pictures, and the place of the
// player who asks.

#include <optional>
#include <string>
#include <vector>

#include "servers/profile/player.hpp"

namespace emberkin::server {

// The page for `rows` (best first). `askerId` and `askerRank` name the asking player and
// their place, when known. Every text from players is escaped.
std::string leaderboardPage(const std::vector<LeaderRow>& rows, const std::string& askerId,
                            std::optional<int64_t> askerRank);

// `text` with &, <, >, " and ' written as HTML entities.
std::string htmlEscape(const std::string& text);

}  // namespace emberkin::server
