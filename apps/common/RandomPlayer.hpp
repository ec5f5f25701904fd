#pragma once
// A player for side A that makes random legal moves: at each step of its turn it lists what the
// finger could do (legalMoves) and makes one of them, drawn with the client's seeded random
// source, as a drag or a tap. Ending the turn is one move among the others, drawn a fifth as
// often as each of them, so that turns get played. The simulator's "random" policy.
#include "engine/behaviour.hpp"

namespace emberkin {

class RandomPlayer : public ek::BehaviourT<RandomPlayer> {
 public:
  static constexpr const char* kTypeName = "RandomPlayer";
  /// Seconds to let a new turn's cards arrive before the first move, as the autopilot waits.
  static constexpr double kTurnStartPause = 3.5;
  /// The draw weights: each move 5, ending the turn 1.
  static constexpr int kMoveWeight = 5, kEndTurnWeight = 1;
  /// The most moves of one turn; a turn still going then is ended.
  static constexpr int kMostMoves = 60;

  void start() override;
  void update() override;

  /// Moves made since it started (drags and taps).
  int movesMade = 0;

 private:
  ek::Task playTurn(int round);
  int turnRound_ = -1;
  bool busy_ = false;
};

}  // namespace emberkin
