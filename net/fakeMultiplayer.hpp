#pragma once
// The searching dialog's ghost timer: when nobody has come after 25 s of searching, the search
// turns into a bot match presented as a human opponent ("Ghost" and four digits, "Level 1").
// It counts only while the dialog is shown; the switch happens once until the scene reloads.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"

namespace emberkin {

class NetworkManager1;
class vsScreenRef;

class fakeMultiplayer : public ek::BehaviourT<fakeMultiplayer>, public GhostSearchSeam {
 public:
  static constexpr const char* kTypeName = "fakeMultiplayer";
  static constexpr double kSwitchSeconds = 25.0;
  static constexpr double kBotMatchDelaySeconds = 1.0;

  float timer = 0;          // seconds since the search started
  bool sentSignal = false;  // the switch to a bot match has happened
  ek::Ref<ek::GameObject> pmm;   // the play-mode screen (its bot match start)
  ek::Ref<vsScreenRef> vsScrn;   // the versus screen
  ek::Ref<NetworkManager1> nm;   // the match manager, which disconnects and deals

  void awake() override;
  void update() override;
  /// A search starts: the timer counts from now.
  void resetTimer() override;
  /// A search taken up again: the timer counts from `startedAt`.
  void resumeTimer(double startedAt) override;
  /// The switch: "PvPMatches" + 1, the ghost flag, the disconnection, the bot match after 1 s
  /// and the versus screen for the disguised opponent.
  void connectToFakePlayer();

  void remap(const ek::CloneMap& m) override {
    m(pmm);
    m(vsScrn);
    m(nm);
  }

 private:
  double startedAt_ = 0;  // the clock time of the search's start
};

}  // namespace emberkin
