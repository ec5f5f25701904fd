#pragma once
// The match's long-lived shared fields: what the turn clock, the match manager and the god
// choice keep across a scene reload. Each client holds one of each in its context
// (ctx().statics<T>()), so two clients in one process never share them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace emberkin {

/// The shared counters and slot arrays of `countDown`; reset and refilled at every clock start.
struct countDownStatics {
  int32_t roundNum = 1;  // odd: side A's turn, even: side B's
  int32_t blockDraw_A = 0, blockDraw_B = 0;
  int32_t noofTaunts_A = 0, noofTaunts_B = 0;
  // Slot references in child order; "player1" is the side-A client's view, "player2" the side-B's.
  std::vector<ek::Ref<ek::GameObject>> player1_refBattlefield, player1_refBattlefieldRemote;
  std::vector<ek::Ref<ek::GameObject>> player2_refBattlefield, player2_refBattlefieldRemote;
  std::vector<ek::Ref<ek::GameObject>> player1_refHand, player1_refHandRemote;
  std::vector<ek::Ref<ek::GameObject>> player2_refHand, player2_refHandRemote;
};

/// The match flags of `NetworkManager1` and what it learned about the opponent.
struct NetworkManager1Statics {
  bool isSinglePlayer = false;  // against the bot, also when presented as a human
  bool isTutorialMatch = false;
  bool isFakeMP = false;  // the bot is presented as a human opponent
  std::string playerName2, fbid2;
  int32_t pLevel2 = 0;
  // The clock time the current human search started, and whether the scene that follows a
  // reload takes that search up again (its room was lost before the match began).
  double searchStartedAt = 0;
  bool resumeSearch = false;
};

/// The god the local player chose in the deck builder.
struct GodSelectManagerStatics {
  std::string godID = "god1";
};

}  // namespace emberkin
