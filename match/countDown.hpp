#pragma once
// The turn clock on "Clock": counts each turn down, ends turns, advances the round, refills
// mana, deals new cards at every new round, wakes the units of the side whose turn begins and
// hands even rounds to the bot in a bot match. Its creation step (the clock start) runs when
// the board sequence first activates the clock.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchStatics.hpp"

namespace emberkin {

class NetworkManager1;

class countDown : public ek::BehaviourT<countDown> {
 public:
  static constexpr const char* kTypeName = "countDown";
  static constexpr float kFirstTurnSeconds = 35.f;
  static constexpr float kTurnSeconds = 30.f;

  float timer = kFirstTurnSeconds;  // seconds left in the current turn
  float matchTime = 0;              // seconds played in this match
  bool gameEnded = false;           // set when a god dies; stops the clock
  /// The side whose god survived ("A" or "B"), written by the match end; "" while it runs.
  std::string winnerSide;
  int32_t emptySlots_A = 0, emptySlots_B = 0, emptySlots_RemoteA = 0, emptySlots_RemoteB = 0;

  // Given by the scene.
  ek::Ref<ek::GameObject> timerLabel, roundHolder;
  ek::Ref<ek::GameObject> ref_ManaA, ref_ManaB, ref_Mana_RemoteA, ref_Mana_RemoteB;
  ek::Ref<ek::GameObject> refRope;            // sprite whose fill shows the time left
  ek::Ref<ek::GameObject> endTurnButton;      // the end-turn control's picture
  ek::Ref<ek::GameObject> endTurnLabel;       // its text
  ek::Ref<ek::GameObject> mTimerObject;       // the timer's picture
  ek::Ref<ek::GameObject> turnBanner;         // the turn banner with its four corner pieces
  std::vector<ek::Ref<ek::GameObject>> bannerCorners;
  ek::Ref<ek::GameObject> bannerTopPoint, bannerCentrePoint;
  ek::Ref<NetworkManager1> nm1;
  ek::Ref<ek::Behaviour> aim;  // the bot (a BotTurnSeam), found on the opponent's god at clock start

  /// The clock start; also run again by a new bot match on the same scene.
  void awake() override;
  void update() override;
  void remap(const ek::CloneMap& m) override;

  /// Clock start: timer 35, round 1, the first banner after 3 s, slot arrays, opening mana,
  /// counters to 0 and the end-turn control.
  void clockStart();

  /// Ends the current turn if it is the local player's; otherwise does nothing.
  void changeTurn();
  /// The turn change itself (remote-call target "changeTurnRPC"; the bot calls it directly).
  void changeTurnRPC();
  /// Wakes the local battlefield's units or hides the markers, by whose turn it is.
  void wakeupAllCards();
  /// Wakes the bot's units (bot match, every turn change).
  void wakeAICards();
  /// The draw at a new round: up to 3 cards a hand, less the blocked ones.
  void spawnCardsForNextRound();
  /// Asks every face-up card of the local hand to re-check whether it can be paid for.
  void checkManaForOtherCards();
  /// Asks every unit of the local battlefield to re-check whether it may act.
  void checkIfPlayableForOtherCards();

  /// The local player may act now.
  bool isMyRound() const;
  /// It is side B's turn (in a bot match, the bot's).
  bool isAIRound() const;
  /// Occupied slots (exactly one child) of a holder.
  int getNumberofCards(const ek::GameObject& holder) const;

  /// The end-turn control's pictures and text and the rope's look, by whose turn it is.
  void endTurnSpriteManager();
  /// The turn banner (only on the client whose turn begins, never in the tutorial).
  ek::Task turnIndicator();
  /// The banner 3 s after the clock starts.
  ek::Task firstRoundIndicator();

 private:
  countDownStatics& st() const;
  NetworkManager1Statics& flags() const;
  bool isMaster() const;
  void fillSlotArrays();
  void writeMana(int32_t round);
  void wakeOwnUnits(const std::vector<ek::Ref<ek::GameObject>>& slots);
  void hideMarkers(const std::vector<ek::Ref<ek::GameObject>>& slots, bool ignoreFailures);
  bool outOfTimeSentThisTurn_ = false;
};

}  // namespace emberkin
