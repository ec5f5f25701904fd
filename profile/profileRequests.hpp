#pragma once
// The requests the game sends to the profile server, each with its fields in order and where
// every value comes from, and the sign-in that tells the game who the player is. The screens
// that send them (login, leaderboard) call these; the replies go to profileReplies.

#include <functional>
#include <string>

#include "engine/context.hpp"
#include "profile/WebClient.hpp"

namespace emberkin::profilerequests {

// Request 1: the stored profile of `fbPlayerFBID` (percent-encoded); the reply goes to
// `callback` (handler 1).
void getData(WebClient& wc, const std::string& fbPlayerFBID, WebClientCallback callback);

// Request 2: a random profile for the login screen's `fbid` (percent-encoded); the reply goes to
// `callback` (handler 2).
void RandomPlayerid(WebClient& wc, const std::string& fbid, WebClientCallback callback);

// Request 3: the leaderboard; the reply goes to `callback` (handler 3).
void getLeaderbaord(WebClient& wc, WebClientCallback callback);

// Request 4 as an upload: every value from the stored preferences, "pLevel" from `levelLabel`
// (the level label's number). Shows the stored session in "X-Access-Token" so the server lets
// this player, and only this player, write the profile. Nothing is reported back.
void UpdateData(WebClient& wc, int32_t levelLabel);

// Request 4 as a new profile: `name` and `id` from the sign-in, "level" "0", "pLevel" "1" and
// every other field "0"; with the stored session like an upload.
void setData(WebClient& wc, const std::string& name, const std::string& id);

// Request 5: a guest login, the command alone.
void OnGuestLogin(WebClient& wc);

// What a sign-in gave: the player's identifier and name, or `error` (the server's reason, or
// "no reply from the profile server").
struct SignInResult {
  bool ok = false;
  std::string id;
  std::string name;
  std::string error;
};

// Signs `name` in with `password` at the profile server (a name not seen before becomes a new
// account). On success the session is stored under "AccessToken" before `done` runs; the
// password is sent once in the form body and kept nowhere. `done` runs once, on the main thread
// in a later frame, unless `wc` is gone by then.
void signIn(WebClient& wc, const std::string& name, const std::string& password,
            std::function<void(const SignInResult&)> done);

}  // namespace emberkin::profilerequests
