/*
 * Turns the profile server's JSON replies into stored preferences, screen steps and leaderboard
 * rows. The three handlers share one path: playersOf finds the player array, then text and integer
 * read single members and give nullopt instead of throwing when a member is absent or of the wrong
 * kind. Each handler reads all it needs before its first write, so a refused reply leaves the
 * store as it was. Screen steps are optional and an unset one is skipped.
 */
#include "profile/profileReplies.hpp"

#include <charconv>
#include <nlohmann/json.hpp>

#include "profile/prefsKeys.hpp"
#include "protocol/profile/names.hpp"
#include "protocol/profile/wire.hpp"

namespace emberkin::profilereplies {

namespace proto = profileproto;
namespace pk = prefkeys;
using json = nlohmann::json;

namespace {

// The "player" array under `top` ("Profiles" or "Leaderboard"): an absent member reads as an
// empty array; nothing when the reply is not a JSON object or a member has the wrong kind.
std::optional<json> playersOf(const std::string& reply, std::string_view top) {
  // With exceptions switched off, malformed text parses to a discarded value, which is not an
  // object and so ends here as nullopt.
  json j = json::parse(reply, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto t = j.find(std::string(top));
  // Absent and wrong kind are kept apart: {} gives an empty list, which WcRespCallback takes as
  // "no profile yet", while a null or a text under this name makes the reply unreadable.
  if (t == j.end()) return json::array();
  if (!t->is_object()) return std::nullopt;
  const auto p = t->find(std::string(proto::playerMember));
  if (p == t->end()) return json::array();
  if (!p->is_array()) return std::nullopt;
  return *p;
}

std::optional<int32_t> decimal(std::string_view text) {
  int32_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // The end check refuses trailing characters, so "12" gives 12 but "12a" and "1.5" give nullopt.
  if (text.empty() || ec != std::errc{} || p != end) return std::nullopt;
  return v;
}

// An integer member, as a JSON number or a decimal text.
std::optional<int32_t> integer(const json& player, std::string_view member) {
  const auto it = player.find(std::string(member));
  if (it == player.end()) return std::nullopt;
  // A number written as 12.0 is a float to the JSON library and is refused, even though its value
  // is whole.
  if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    // The range is checked in 64 bits before narrowing, so 3000000000 is refused instead of
    // wrapping to a negative number.
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  if (it->is_string()) return decimal(it->get<std::string>());
  return std::nullopt;
}

std::optional<std::string> text(const json& player, std::string_view member) {
  const auto it = player.find(std::string(member));
  if (it == player.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

ProfileOutcome WcRespCallback(ek::ClientContext& ctx, const std::string& reply,
                              const std::string& fbPlayerName, const std::string& fbPlayerFBID,
                              const ProfileScreen& screen) {
  const auto players = playersOf(reply, proto::profilesMember);
  if (!players) {
    // The login dialog stays as it was.
    ctx.log.error("profile reply: not a profile list");
    return ProfileOutcome::Unreadable;
  }
  ek::Prefs& prefs = ctx.prefs();
  // An empty list is a valid answer. Just the name, identifier and points are written here; the
  // other stored counters keep their values.
  if (players->empty()) {
    ctx.log.info("adding fb info to local");
    ctx.log.info("Setting data");
    pk::set(prefs, pk::playername, fbPlayerName);
    pk::set(prefs, pk::fbid, fbPlayerFBID);
    pk::set(prefs, pk::PlayerExp, "0");
    // Runs after the three writes, so the step can already find the new profile in the store.
    if (screen.sendNewProfile) screen.sendNewProfile();
    ctx.log.info("fbplayername :" + fbPlayerName);
    ctx.log.info("fbid :" + fbPlayerFBID);
    if (screen.startGame) screen.startGame();
    if (screen.hideLoginDialog) screen.hideLoginDialog();
    return ProfileOutcome::Created;
  }

  // Every member is read before anything is stored, so a bad reply leaves the profile whole.
  const json& first = (*players)[0];
  if (!first.is_object()) {
    ctx.log.error("profile reply: the first player is not an object");
    return ProfileOutcome::Unreadable;
  }
  const auto name = text(first, proto::profileFields[0]);
  const auto id = text(first, proto::profileFields[1]);
  std::array<int32_t, proto::profileIntegerCount> n{};
  for (size_t i = 0; i < n.size(); ++i) {
    // Fields 0 and 1 are the name and identifier, so n[i] holds field i + 2: n[0] is field 2, the
    // points, and n[11] is field 13.
    const auto v = integer(first, proto::profileFields[i + 2]);
    if (!v) {
      ctx.log.error("profile reply: \"" + std::string(proto::profileFields[i + 2]) +
                    "\" is not an integer");
      return ProfileOutcome::Unreadable;
    }
    n[i] = *v;
  }
  if (!name || !id) {
    ctx.log.error("profile reply: \"name\" or \"id\" is not a text");
    return ProfileOutcome::Unreadable;
  }
  const std::string shown = proto::shownName(*name);
  pk::set(prefs, pk::playername, shown);
  pk::set(prefs, pk::fbid, *id);
  // The indexes below must follow the order of profileFields; moving a field there without moving
  // its line here would store a value under another key. The points are stored as text, the rest
  // as integers.
  pk::set(prefs, pk::PlayerExp, std::to_string(n[0]));
  pk::set(prefs, pk::pLevel, n[1]);
  pk::set(prefs, pk::Wins, n[2]);
  pk::set(prefs, pk::PvPMatches, n[3]);
  pk::set(prefs, pk::HighestDamageDone, n[4]);
  pk::set(prefs, pk::HighestDamageRecieved, n[5]);
  pk::set(prefs, pk::SpellCardsUsed, n[6]);
  pk::set(prefs, pk::TauntsDropped, n[7]);
  pk::set(prefs, pk::LongestMatchTime, n[8]);
  pk::set(prefs, pk::ShortestMatchTime, n[9]);
  pk::set(prefs, pk::LongestWinStreak, n[10]);
  pk::set(prefs, pk::BotMatches, n[11]);
  ctx.log.info("Updating from the sql server : " + pk::get(prefs, pk::PlayerExp));
  // This step takes the points, n[0], whereas the player panel takes the level as the server sent
  // it, n[1].
  if (screen.showLevel) screen.showLevel(n[0]);
  if (screen.showPlayerPanel) screen.showPlayerPanel(shown, *id, n[1], "FB");
  if (screen.hideLoginDialog) screen.hideLoginDialog();
  return ProfileOutcome::Restored;
}

void WcRespRanCallback(ek::ClientContext& ctx, const std::string& reply, int& repeats,
                       const RandomOpponentScreen& screen) {
  const auto players = playersOf(reply, proto::profilesMember);
  if (!players || players->empty()) return;  // silently: no reply, or nobody to show
  const json& first = (*players)[0];
  if (!first.is_object()) return;
  const auto name = text(first, proto::profileFields[0]);
  const auto id = text(first, proto::profileFields[1]);
  // This is the field that WcRespCallback stores as experience points, so RnOpponentLevel holds
  // points and not a level.
  const auto level = integer(first, proto::profileFields[2]);
  if (!name || !id || !level) {
    ctx.log.error("random opponent reply: \"name\", \"id\" or \"level\" cannot be read");
    return;
  }
  ek::Prefs& prefs = ctx.prefs();
  pk::set(prefs, pk::RnOpponentName, proto::shownName(*name));
  pk::set(prefs, pk::RnOpponentId, *id);
  pk::set(prefs, pk::RnOpponentLevel, *level);
  const std::string own = pk::get(prefs, pk::fbid);
  if (own == *id) {
    // Starting from 0, the first three replies naming this player each ask again; the fourth finds
    // repeats at 3 and logs the warning instead.
    if (repeats < maxOwnProfileRepeats) {
      ++repeats;
      if (screen.askAgain) screen.askAgain();
    } else {
      ctx.log.warning("random opponent: the server keeps naming this player; not asking again");
    }
  } else {
    // A different player ends the run, so only consecutive repeats count towards the limit.
    repeats = 0;
  }
  // Reached in every case above, including when the reply named this player and another request
  // has just been made.
  if (screen.giveRandomPlayer) screen.giveRandomPlayer(own, *id);
}

std::optional<std::vector<LeaderboardRow>> LeaderbaordsResu(ek::ClientContext& ctx,
                                                            const std::string& reply) {
  const auto players = playersOf(reply, proto::leaderboardMember);
  if (!players) return std::nullopt;
  std::vector<LeaderboardRow> rows;
  // Rows past leaderboardSize are never looked at, so a bad one there does not spoil the list.
  for (size_t i = 0; i < players->size() && i < proto::leaderboardSize; ++i) {
    const json& p = (*players)[i];
    const auto name = p.is_object() ? text(p, proto::nameField) : std::nullopt;
    const auto id = p.is_object() ? text(p, proto::idField) : std::nullopt;
    // For a row that is not an object, end() stands in for "not found", so the single test below
    // covers this case too.
    const auto wins = p.is_object() ? p.find(std::string(proto::winsField)) : p.end();
    // One unreadable row discards the whole list, including rows already built.
    if (!name || !id || wins == p.end() || !(wins->is_string() || wins->is_number_integer())) {
      ctx.log.error("leaderboard reply: row " + std::to_string(i + 1) + " cannot be read");
      return std::nullopt;
    }
    // A text is shown as received, without checking that it is a number; an integer is written out
    // by dump, so "12" and 12 both end the label with "Wins: 12".
    const std::string w = wins->is_string() ? wins->get<std::string>() : wins->dump();
    rows.push_back({proto::shownName(*name) + ", Wins: " + w, *id});
  }
  return rows;
}

}  // namespace emberkin::profilereplies
