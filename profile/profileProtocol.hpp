#pragma once
// The profile server as the game sees it: one endpoint, the command names of its requests,
// the fields of the profile form, and the picture endpoint of the social network.

#include <array>
#include <string>
#include <string_view>

#include "engine/context.hpp"

namespace emberkin::profileproto {

// The one endpoint, after the profile server's host.
inline constexpr std::string_view endpointPath = "/dovra/emberkin/tovald_Server.php";

// The query and form field that names the request, and the query field of an identifier.
inline constexpr std::string_view commandField = "command";
inline constexpr std::string_view idField = "id";

// GET commands.
inline constexpr std::string_view getPlayer = "getPlayer";
inline constexpr std::string_view getRandomPlayers = "getRandomPlayers";
inline constexpr std::string_view getLeaderboard = "getLeaderboard";
// POST commands.
inline constexpr std::string_view setPlayerProfile = "setPlayerProfile";
inline constexpr std::string_view updateGuestLogin = "updateGuestLogin";
inline constexpr std::string_view updateRandomDeck = "updateRandomDeck";
inline constexpr std::string_view updateOutofTime = "updateOutofTime";

// The fields of "setPlayerProfile" after "command", in the order they are sent; the same
// names are the members of a player object in replies.
inline constexpr std::array<std::string_view, 14> profileFields{"name",
                                                                "id",
                                                                "level",
                                                                "pLevel",
                                                                "Wins",
                                                                "MatchesPlayed",
                                                                "HighestDamageDone",
                                                                "HighestDamageRecieved",
                                                                "SpellCardsUsed",
                                                                "TauntsDropped",
                                                                "LongestMatchTime",
                                                                "ShortestMatchTime",
                                                                "LongestWinStreak",
                                                                "BotMatches"};

// The picture path after the identifier: an 80 by 80 picture.
inline constexpr std::string_view picturePathTail = "/picture?width=80&height=80";

// The endpoint's URL: settings.profileHost (a trailing "/" dropped) followed by endpointPath.
// Never fails; an empty host gives a URL the web service refuses, which reads as no reply.
std::string profileEndpoint(const ek::ClientSettings& settings);

// The endpoint with "?command=" and `command`, for a GET.
std::string profileGetUrl(const ek::ClientSettings& settings, std::string_view command);

// The endpoint with "?command=", `command`, "&id=" and `id` percent-encoded as a query value,
// so no identifier can add or change query fields.
std::string profileGetUrl(const ek::ClientSettings& settings, std::string_view command,
                          std::string_view id);

// The social network's picture of `id`: settings.pictureHost (a trailing "/" dropped), "/",
// `id` percent-encoded as one path segment (so it cannot climb or leave the path), then
// picturePathTail.
std::string pictureUrl(const ek::ClientSettings& settings, std::string_view id);

}  // namespace emberkin::profileproto
