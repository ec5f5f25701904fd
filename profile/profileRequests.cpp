/*
 * Sends the game's requests to the profile server through the web client. Reads go out as GETs
 * whose callback gets the reply, while uploads and the guest login are form POSTs without one.
 * Sign-in is different: it runs as a coroutine that waits for its reply, stores the session token
 * in the preferences and then reports. Later uploads pick that token up from there as their
 * session header, so a sign-in has to succeed before they can carry one.
 */
#include "profile/profileRequests.hpp"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/sequence.hpp"
#include "profile/prefsKeys.hpp"
#include "profile/profileProtocol.hpp"

namespace emberkin::profilerequests {

namespace proto = profileproto;
namespace pk = prefkeys;

namespace {

std::string endpoint(WebClient& wc) { return proto::profileEndpoint(wc.ctx().settings); }

// The session header of a profile upload; none when the player never signed in.
ek::Headers sessionHeader(ek::Prefs& prefs) {
  const std::string token = pk::get(prefs, pk::AccessToken);
  if (token.empty()) return {};
  return {{std::string(proto::accessTokenHeader), token}};
}

// Request 4's form: "command", then the profile fields in order.
std::vector<ek::FormField> profileForm(const std::string& name, const std::string& id,
                                       const std::array<int32_t, proto::profileIntegerCount>& n) {
  // The form has 15 entries: the command, two texts and twelve integers, with n[i] sent under
  // profileFields[i + 2].
  std::vector<ek::FormField> form{{std::string(proto::commandField),
                                   std::string(proto::setPlayerProfile)},
                                  {std::string(proto::profileFields[0]), name},
                                  {std::string(proto::profileFields[1]), id}};
  for (size_t i = 0; i < n.size(); ++i)
    form.emplace_back(std::string(proto::profileFields[i + 2]), std::to_string(n[i]));
  return form;
}

// Experience points are stored as text, so they may be empty or not a number. stoll throws on
// those, and `used` catches trailing characters: "120" gives 120, while "", "12x" and anything
// beyond 32 bits give 0.
int32_t decimalOrZero(const std::string& text) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used == text.size() && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
  } catch (const std::exception&) {
  }
  return 0;
}

}  // namespace

void getData(WebClient& wc, const std::string& fbPlayerFBID, WebClientCallback callback) {
  wc.GET(proto::profileGetUrl(wc.ctx().settings, proto::getPlayer, fbPlayerFBID),
         std::move(callback));
}

void RandomPlayerid(WebClient& wc, const std::string& fbid, WebClientCallback callback) {
  wc.GET(proto::profileGetUrl(wc.ctx().settings, proto::getRandomPlayers, fbid),
         std::move(callback));
}

void getLeaderbaord(WebClient& wc, WebClientCallback callback) {
  wc.GET(proto::profileGetUrl(wc.ctx().settings, proto::getLeaderboard), std::move(callback));
}

// A value's position in the array is its only link to a field name, so the order must match
// profileFields from "level" on; two swapped lines would upload each number under the other's
// name.
void UpdateData(WebClient& wc, int32_t levelLabel) {
  ek::Prefs& p = wc.ctx().prefs();
  // "level" carries the experience points, "pLevel" the level; "MatchesPlayed" is "PvPMatches".
  const std::array<int32_t, proto::profileIntegerCount> numbers{
      decimalOrZero(pk::get(p, pk::PlayerExp)),
      levelLabel,
      pk::get(p, pk::Wins),
      pk::get(p, pk::PvPMatches),
      pk::get(p, pk::HighestDamageDone),
      pk::get(p, pk::HighestDamageRecieved),
      pk::get(p, pk::SpellCardsUsed),
      pk::get(p, pk::TauntsDropped),
      pk::get(p, pk::LongestMatchTime),
      pk::get(p, pk::ShortestMatchTime),
      pk::get(p, pk::LongestWinStreak),
      pk::get(p, pk::BotMatches)};
  wc.POST(endpoint(wc), profileForm(pk::get(p, pk::playername), pk::get(p, pk::fbid), numbers),
          sessionHeader(p));
}

void setData(WebClient& wc, const std::string& name, const std::string& id) {
  // The braces zero all twelve numbers; without them, those not set below would be indeterminate.
  std::array<int32_t, proto::profileIntegerCount> numbers{};
  numbers[1] = 1;  // "pLevel": a new player is level 1
  wc.POST(endpoint(wc), profileForm(name, id, numbers), sessionHeader(wc.ctx().prefs()));
}

void OnGuestLogin(WebClient& wc) {
  wc.POST(endpoint(wc),
          {{std::string(proto::commandField), std::string(proto::updateGuestLogin)}});
}

namespace {

// The sign-in as a sequence of the web client: the reply lives in the sequence's frame, so
// when the web client goes with its scene the reply is dropped and `done` never runs.
ek::Task signInSequence(ek::ClientContext& ctx, std::string url, std::vector<ek::FormField> form,
                        std::function<void(const SignInResult&)> done) {
  struct Reply {
    bool arrived = false;
    std::string body;
  };
  // The coroutine frame owns the reply across the wait, and the callback has only a weak
  // reference. A body that arrives after the last owner is gone is dropped instead of being
  // written to freed memory.
  auto reply = std::make_shared<Reply>();
  std::weak_ptr<Reply> slot = reply;
  ctx.web().postForm(
      std::move(url), {}, std::move(form),
      [slot](std::string body) {
        if (auto r = slot.lock()) {
          // The body goes in before the flag, because the flag is what ends the wait.
          r->body = std::move(body);
          r->arrived = true;
        }
      },
      reply);
  // The raw pointer is valid for as long as the wait lasts, since `reply` lives in the same frame.
  co_await ek::waitUntil([r = reply.get()] { return r->arrived; });

  SignInResult r;
  // An empty or malformed body gives a value that is not an object, so every text() below returns
  // "" and the sign-in ends as refused.
  const auto j = nlohmann::json::parse(reply->body, nullptr, false);
  auto text = [&](std::string_view member) -> std::string {
    const std::string m(member);
    // contains() has to come first: `j` is const, and indexing a const object by an absent key is
    // undefined behaviour.
    return j.is_object() && j.contains(m) && j[m].is_string() ? j[m].get<std::string>() : "";
  };
  const std::string token = text(proto::tokenMember);
  r.id = text(proto::idField);
  r.name = text(proto::nameField);
  // The name may be missing; without a token or an identifier there is no session to keep.
  r.ok = !token.empty() && !r.id.empty();
  if (r.ok) {
    // Stored before `done` runs, so an upload started from there already carries the new session.
    pk::set(ctx.prefs(), pk::AccessToken, token);
    ctx.log.info("signed in as " + r.name);
  } else {
    r.error = text(proto::errorMember);
    if (r.error.empty()) r.error = "no reply from the profile server";
    ctx.log.warning("sign-in refused: " + r.error);
  }
  // Called without a check, so `done` must not be empty.
  done(r);
}

}  // namespace

void signIn(WebClient& wc, const std::string& name, const std::string& password,
            std::function<void(const SignInResult&)> done) {
  // The sign-in path starts at the host and not below the endpoint, so the host is trimmed here
  // instead of using profileEndpoint.
  std::string host = wc.ctx().settings.profileHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  wc.startSequence(
      signInSequence(wc.ctx(), host + std::string(proto::signInPath),
                     {{std::string(proto::nameField), name},
                      {std::string(proto::passwordField), password}},
                     std::move(done)),
      "signIn");
}

}  // namespace emberkin::profilerequests
