#pragma once
// What the game does with the profile server's replies: the stored profile (handler 1), the
// random opponent (handler 2) and the leaderboard (handler 3). Each reads the reply's JSON,
// stores what it should and calls the screen steps given to it; an unreadable reply changes
// nothing stored.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/context.hpp"

namespace emberkin::profilereplies {

// The screen steps around handler 1, given by the login screen.
struct ProfileScreen {
  std::function<void(int32_t points)> showLevel;  // the level for these experience points
  // The player panel with name, identifier, level and login mode.
  std::function<void(const std::string& name, const std::string& id, int32_t level,
                     const std::string& mode)>
      showPlayerPanel;
  std::function<void()> hideLoginDialog;
  // No profile on the server: send the new profile (name, identifier of the sign-in), then
  // leave the login screen.
  std::function<void()> sendNewProfile;
  std::function<void()> startGame;
};

enum class ProfileOutcome {
  Unreadable,  // not a JSON object, or a member of the wrong kind: nothing stored
  Created,     // the server had none: a new profile was stored and sent
  Restored,    // the server's profile is now the stored one
};

// Handler 1 (`WcRespCallback`) for a sign-in as `fbPlayerName` / `fbPlayerFBID`.
ProfileOutcome WcRespCallback(ek::ClientContext& ctx, const std::string& reply,
                              const std::string& fbPlayerName, const std::string& fbPlayerFBID,
                              const ProfileScreen& screen);

// The steps around handler 2.
struct RandomOpponentScreen {
  std::function<void()> askAgain;  // send request 2 again
  // Start the two picture downloads of the main menu.
  std::function<void(const std::string& myID, const std::string& enemyID)> giveRandomPlayer;
};

// How often in a row handler 2 asks again when the server names the player itself. A server
// whose only profile is the player's would otherwise be asked without end.
inline constexpr int maxOwnProfileRepeats = 3;

// Handler 2 (`WcRespRanCallback`). `repeats` counts the replies in a row that named the
// player itself; the caller keeps it for one round of asking and starts it at 0.
void WcRespRanCallback(ek::ClientContext& ctx, const std::string& reply, int& repeats,
                       const RandomOpponentScreen& screen);

// One leaderboard row: the label text ("name, Wins: n") and whose picture it shows.
struct LeaderboardRow {
  std::string label;
  std::string id;
};

// Handler 3 (`LeaderbaordsResu`): the first five rows in the order received; an empty list when
// the reply lists nobody; nothing when the reply cannot be read (the offline message then).
std::optional<std::vector<LeaderboardRow>> LeaderbaordsResu(ek::ClientContext& ctx,
                                                            const std::string& reply);

}  // namespace emberkin::profilereplies
