#pragma once
// The turn clock on "Clock": counts each turn down, ends turns, advances the round, refills
// mana, deals new cards at every new round, wakes the units of the side whose turn begins and
// hands even rounds to the bot in a bot match. Its creation step (the clock start) runs when
// the board sequence first activates the clock.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchStatics.hpp"

namespace emberkin {

class NetworkManager1;
class boardBoss;

class countDown : public ek::BehaviourT<countDown> {
 public:
  static constexpr const char* kTypeName = "countDown";
  static constexpr float kFirstTurnSeconds = 35.f;
  static constexpr float kTurnSeconds = 30.f;

  /// Seconds left in the current turn, as of this frame's count (it keeps falling below 0
  /// while a remote turn change has not arrived).
  double timer() const { return timer_; }
  /// Sets the seconds left in the current turn; they run down from the clock's time now.
  void setTimer(double secondsLeft);
  /// Seconds played in this match, as of this frame's count.
  double matchTime() const { return matchTime_; }
  /// Sets the seconds played; the match time grows on from the clock's time now.
  void setMatchTime(double seconds);
  bool gameEnded = false;  // set when a god dies; stops the clock
  /// The side whose god survived ("A" or "B"), written by the match end; "" while it runs.
  std::string winnerSide;
  int32_t emptySlots_A = 0, emptySlots_B = 0, emptySlots_RemoteA = 0, emptySlots_RemoteB = 0;

  // Given by the scene.
  ek::Ref<ek::GameObject> timerLabel, roundHolder;
  ek::Ref<ek::GameObject> ref_ManaA, ref_ManaB, ref_Mana_RemoteA, ref_Mana_RemoteB;
  ek::Ref<ek::GameObject> refRope;        // sprite whose fill shows the time left
  ek::Ref<ek::GameObject> endTurnButton;  // the end-turn control's picture
  ek::Ref<ek::GameObject> endTurnLabel;   // its text
  ek::Ref<ek::GameObject> mTimerObject;   // the timer's picture
  ek::Ref<ek::GameObject> turnBanner;     // the turn banner with its four corner pieces
  std::vector<ek::Ref<ek::GameObject>> bannerCorners;
  ek::Ref<ek::GameObject> bannerTopPoint, bannerCentrePoint;
  ek::Ref<NetworkManager1> nm1;
  ek::Ref<ek::Behaviour>
      aim;  // the bot (a BotTurnSeam), found on the opponent's god at clock start

  // The end of a match (countDown_end.cpp, countDown_results.cpp, countDown_exp.cpp), given by
  // the scene: the result screen with its titles, the single-player result screen with its
  // panels, the tutorial's end screen, the result screen's experience display, and the board's
  // decoration.
  ek::Ref<ek::GameObject> WinLoseScreen, Win, Lose;
  ek::Ref<ek::GameObject> refSingleplayerEndScreen, refSingleplayerWin, refSingleplayerLose;
  ek::Ref<ek::GameObject> tutorialScreenEnd;
  ek::Ref<ek::GameObject> refToExpThisRound, refToExpHolderSprite, refToExpSprite, refToPlayerExp;
  ek::Ref<ek::GameObject> myDesign, enemyDesign, enemyGodOutSidePos;
  ek::Ref<ek::GameObject> refDesign1, refDesign2, refDesign3;
  std::string damageDesign1, damageDesign2, damageDesign3;  // the damaged decoration pictures
  ek::Ref<ek::GameObject> refToGodShower;                   // the god display
  std::vector<ek::Ref<ek::GameObject>> godFrames;           // both gods' health and mana frames
  ek::Ref<boardBoss> bb;                                    // shakes the board's background
  // The consistency check (countDown_sync.cpp): each side's cards as counted by the side-A
  // client ("syncCheckA") and by the side-B client ("syncCheckB"); 0 until the first counts.
  int32_t playerACardCount = 0, playerARemoteCardCount = 0;
  int32_t playerBCardCount = 0, playerBRemoteCardCount = 0;
  /// Starts the consistency check of a human match (the sequence compareSyncs).
  void syncCheck();
  /// Counts the cards and takes the board's digest at once, at the turn change where both
  /// clients' boards stand at the same point of the match; after 5 s they go to the room with
  /// the round, after 1 more s the call to compare.
  ek::Task compareSyncs();
  /// Remote-call targets: store the side-A client's / side-B client's counts and digest of the
  /// board, taken at the turn change that began `round`.
  void syncCheckA(int32_t A, int32_t B, int32_t round, const std::string& digest);
  void syncCheckB(int32_t A, int32_t B, int32_t round, const std::string& digest);
  /// Remote-call target: compares each round both clients have reported (a round whose other
  /// report is still on its way is compared when it comes): "Synced" when the counts and the
  /// digests agree, else the "Didnt sync" line naming what differs, and the disconnection,
  /// which ends the match as a lost room (the other sees this player leave).
  void checkSync();
  /// The board's numbers in short, by side, the same text on both clients whose boards agree:
  /// "A.god=30 A.mana=3 A.hand=12,4,- ... A.field2=12:5/3/0/1 ... B.god=...", each battlefield
  /// card as identifier:health/damage/shield/class value (a hidden badge reads "-").
  std::string boardDigest() const;

  /// The clock start; also run again by a new bot match on the same scene.
  void awake() override;
  /// Back from inactive: the turn timer and the match time go on from where they stood.
  void onEnable() override;
  void update() override;
  void remap(const ek::CloneMap& m) override;

  /// Clock start: timer 35, round 1, the first banner after 3 s, slot arrays, opening mana,
  /// counters to 0 and the end-turn control.
  void clockStart();

  /// Ends the current turn if it is the local player's; otherwise does nothing. In a human
  /// match the turn ends on a board at rest (so the other client ends it on the same board):
  /// while a move's consequences are still under way, it ends as soon as they are over.
  void changeTurn();
  /// The turn change itself (remote-call target "changeTurnRPC"; the bot calls it directly).
  void changeTurnRPC();
  /// Wakes the local battlefield's units or hides the markers, by whose turn it is.
  void wakeupAllCards();
  /// Wakes the bot's units (bot match, every turn change).
  void wakeAICards();
  /// In a human match, on the client whose turn has ended: wakes the opponent's units as the
  /// opponent's client does, so that their may-act flags agree on both clients.
  void wakeOpponentUnits();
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

  // --- the end of a match ---
  /// Ends the match because `god` died: match music off, the game-end sound, the end sequence.
  /// Only the first call of a match counts; later ones, and an object that is no god, are
  /// ignored (the latter logged).
  void killGod(ek::GameObject& god);
  /// The end sequence: shake, stop the clock, and after 1 s the result for this client's role
  /// and the match kind, by the dead god's tag.
  ek::Task killGodIE(std::string deadGodTag);
  /// The side-A client's win and loss, with `n` experience shown and added.
  ek::Task doWinAnim(int32_t n);
  ek::Task doLoseAnim(int32_t n);
  /// The side-B client's win (`n` experience) and loss (200).
  ek::Task doWin1Anim(int32_t n);
  ek::Task doLose1Anim();
  /// The result screen's experience display for a gain of `n` on the stored points (read
  /// before the gain is added). A stored value that is no whole number is logged and shown as 0.
  ek::Task expChange(int32_t n);
  /// Sets the bar to `initialFill`, then adds 0.01 every 0.01 s of the clock until it reaches
  /// `finalFill` (never beyond it).
  ek::Task filler(float initialFill, float finalFill);
  /// The fraction of its level that `n` points have reached.
  static float showFill(int32_t n);
  /// The level of `n` points.
  static int32_t showLevel(int32_t n);
  /// Stores the match-length records of this match's `matchTime`.
  void matchTimeRegister();
  /// Reloads the first scene, and nothing else.
  void RestartGame();

 private:
  countDownStatics& st() const;
  NetworkManager1Statics& flags() const;
  bool isMaster() const;
  void fillSlotArrays();
  void writeMana(int32_t round);
  void wakeUnit(ek::GameObject& card);
  void wakeOwnUnits(const std::vector<ek::Ref<ek::GameObject>>& slots);
  void hideMarkers(const std::vector<ek::Ref<ek::GameObject>>& slots, bool ignoreFailures);
  bool outOfTimeSentThisTurn_ = false;
  // This client's match fields, found at the first ask (the clock reads them a few times a
  // frame). A copy finds its own: a template may have served another client.
  struct FieldsFound {
    countDownStatics* round = nullptr;
    NetworkManager1Statics* flags = nullptr;
    FieldsFound() = default;
    FieldsFound(const FieldsFound&) {}
    FieldsFound& operator=(const FieldsFound&) { return *this; }
  };
  mutable FieldsFound fields_;
  // Both counts are read from the clock against a fixed moment, never summed from frame steps,
  // so they are the same however the time was cut into frames. They stand still while the
  // clock does not count (the tutorial, a finished match).
  double timer_ = kFirstTurnSeconds, matchTime_ = 0;
  double turnEndsAt_ = kFirstTurnSeconds;  // the clock time at which timer_ reaches 0
  double matchStartedAt_ = 0;              // the clock time at which matchTime_ was 0
  // A number shown on a label every frame (the timer's seconds, the round), which changes
  // about once a second; a text written by anyone else is put right as before.
  static void showNumber(ek::GameObject& holder, int number);

  // The end of a match.
  void remapEnd(const ek::CloneMap& m);
  void registerSyncCalls();
  // One round's reports of the consistency check, by the client that sent them.
  struct SyncReport {
    bool known = false;
    int32_t own = 0, other = 0;  // the sender's own side's cards, the other side's
    std::string digest;
  };
  struct SyncRound {
    SyncReport a, b;
    bool due = false;  // a "checkSync" has been heard for it
  };
  std::map<int32_t, SyncRound> syncRounds_;
  void storeSyncReport(bool sideA, int32_t own, int32_t other, int32_t round,
                       const std::string& digest);
  void compareSyncRound(int32_t round, SyncRound& r);
  // An end of the turn asked while the board was still busy: done once it is at rest.
  bool turnEndAsked_ = false;
  int occupiedSlotsOf(std::string_view holder) const;
  void hideFramesAndTimer();
  void hideHolders(bool sideA);
  void moveDecoration(float ownScale);
  void damageDecoration();
  void showTitle(bool won);
  void addExperience(bool won);
  void hideEndTurnControl();
  void runResultScreenSetUp();
  /// The win streak after a result: one more on a win (and the longest raised), 0 on a loss.
  void keepWinStreak(bool won);
  ek::Task sideAResult(bool won, int32_t n);
  ek::Task sideBResult(bool won, int32_t n);
  void setBarFill(float fill);
};

}  // namespace emberkin
