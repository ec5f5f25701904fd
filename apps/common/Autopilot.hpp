#pragma once
// The autopilot: a simple, seeded player for side A that plays its turns exactly as a person
// would, through finger drags and a tap on the end-turn control, for the local player's side
// (side A in a bot match; in a human match whichever side this client plays). It places what it can
// afford, casts what it can, attacks taunts first and then the god, and ends its turn when
// nothing is left to do. The simulator and `--autopilot A` use it; the bot plays side B.
#include <set>
#include <string>

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"

namespace ek {
class GameObject;
}

namespace emberkin {

class countDown;

class Autopilot : public ek::BehaviourT<Autopilot> {
 public:
  static constexpr const char* kTypeName = "Autopilot";
  /// Seconds to let a new turn's cards arrive before the first move.
  static constexpr double kTurnStartPause = 3.5;

  void start() override;
  void update() override;

  /// Moves made by this autopilot since it started (drags, counted as the finger goes down, and
  /// taps), for tools and tests.
  int movesMade = 0;

 private:
  struct Move {
    // The card the press at `from` reaches: the hit test that chose the move found it there.
    ek::GameObject* pressed = nullptr;
    ek::Vec2 from, to;
    std::string key;  // the card and target, so that a refused move is not tried again
    bool endsTurn = false;
    int mana = 0;  // the side's mana when the move was chosen (also when none was)
  };
  ek::Task playTurn(int round);
  bool chooseMove(Move& out);
  /// The side the autopilot plays: the local player's.
  std::string side();
  /// The turn clock, looked up by name once and then kept: it is asked before every frame.
  countDown* clock();
  /// The side's mana as its label shows it; the label is looked up by name once and then kept.
  int readMana(const std::string& ourSide);

  int turnRound_ = -1;
  bool busy_ = false;
  std::set<std::string> tried_;
  ek::Ref<countDown> clock_;
  ek::Ref<ek::GameObject> manaObject_;
};

}  // namespace emberkin
