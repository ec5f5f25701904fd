#pragma once
// A stored player profile, how it is read from a profile upload and written into replies.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "protocol/profile/wire.hpp"
#include "servers/profile/form.hpp"

namespace emberkin::server {

// The rules a display name and an identifier must follow.
struct NameRules {
  size_t maxNameLength = 24;  // in characters (UTF-8 code points)
  size_t maxIdLength = 64;    // bytes; identifiers are ASCII letters, digits, "-", "_" and "."
};

// One profile: the members of a player object, integers in the order of profileFields after
// "name" and "id".
struct PlayerProfile {
  std::string name;
  std::string id;
  std::array<int64_t, profileproto::profileIntegerCount> numbers{};

  int64_t wins() const { return numbers[2]; }  // "Wins" follows "level" and "pLevel"
  bool operator==(const PlayerProfile&) const = default;
};

// One leaderboard row.
struct LeaderRow {
  std::string name;
  std::string id;
  int64_t wins = 0;
};

// Why a display name breaks `rules`, or "" when it is acceptable: 1 to maxNameLength
// characters of valid UTF-8, no control characters, no invisible or text-direction characters
// (bidirectional controls, zero-width characters), no space at either end.
std::string nameProblem(std::string_view name, const NameRules& rules);

// Why an identifier breaks `rules`, or "" when it is acceptable.
std::string idProblem(std::string_view id, const NameRules& rules);

// Reads the fields of a profile upload (every field of profileFields, integers as decimal text
// within 32 bits, besides "command"); `error` says what is wrong, else `profile` is filled.
struct ProfileUpload {
  PlayerProfile profile;
  std::string error;
};
ProfileUpload profileFromForm(const Form& form, const NameRules& rules);

// The player object of a reply; integers are written as decimal texts, as uploads send them.
nlohmann::json playerJson(const PlayerProfile& profile);

}  // namespace emberkin::server
