#pragma once
// The profile server's wire format, shared by the game and the server: the endpoint, the command
// names, the fields of the profile form, the members of replies and the sign-in exchange.
// Header-only and free of both sides' code.

#include <array>
#include <string_view>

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

// The POST commands that carry nothing but their name: the server only counts them.
inline constexpr std::array<std::string_view, 3> counterCommands{updateGuestLogin, updateRandomDeck,
                                                                 updateOutofTime};

// The fields of "setPlayerProfile" after "command", in the order they are sent; the same
// names are the members of a player object in replies. The first two are texts, the rest
// integers.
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
inline constexpr std::string_view nameField = "name";
inline constexpr std::string_view winsField = "Wins";
// How many of profileFields are integers (all after "name" and "id").
inline constexpr size_t profileIntegerCount = profileFields.size() - 2;

// Replies: {"Profiles":{"player":[...]}} for getPlayer and getRandomPlayers,
// {"Leaderboard":{"player":[{"name","Wins","id"},...]}} for getLeaderboard.
inline constexpr std::string_view profilesMember = "Profiles";
inline constexpr std::string_view leaderboardMember = "Leaderboard";
inline constexpr std::string_view playerMember = "player";
// How many players the leaderboard reply lists.
inline constexpr size_t leaderboardSize = 5;

// The picture path after the identifier: an 80 by 80 picture.
inline constexpr std::string_view picturePathTail = "/picture?width=80&height=80";
inline constexpr int pictureSize = 80;

// Sign-in, beside the profile endpoint: a form POST of "name" and "password". The reply is
// {"id":..., "name":..., "token":...}; a refusal is {"error":...} with a 4xx status. A name
// not seen before makes a new account with that password.
inline constexpr std::string_view signInPath = "/dovra/emberkin/signin";
inline constexpr std::string_view passwordField = "password";
inline constexpr std::string_view tokenMember = "token";
inline constexpr std::string_view errorMember = "error";
// The header that carries the session token of the identifier a profile upload writes.
inline constexpr std::string_view accessTokenHeader = "X-Access-Token";

// The leaderboard as a web page, optionally with the rank of the player named by "id".
inline constexpr std::string_view leaderboardPagePath = "/dovra/emberkin/leaderboard";

}  // namespace emberkin::profileproto
