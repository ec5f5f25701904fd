#pragma once
// Both seats played from outside, in one process: two game clients meet through a relay inside
// the process and play a human match, each side's moves given as the numbered actions of
// MatchEnv, made by the finger on that side's own client. Both clients run the same frames, so
// the match runs as fast as two clients' frames do, with no network and no other program.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/common/legalMoves.hpp"

namespace ek {
class Client;
class MemoryRelay;
}  // namespace ek

namespace emberkin {

class DuelEnv {
 public:
  DuelEnv();
  ~DuelEnv();

  /// Starts a new match: side A's client opens the room, side B's joins it; runs to the first
  /// choice. `deckA`/`deckB` are deck strings ("" = the random deck of a new player). A side
  /// not played from outside (`outsideA`/`outsideB` false) is played by the autopilot on its
  /// own client, and only the other side's choices are offered.
  void reset(uint64_t seed, const std::string& deckA = {}, const std::string& deckB = {},
             bool outsideA = true, bool outsideB = true);
  /// The side whose choice it is ("A" or "B"), "" once the match is over.
  const std::string& toMove() const { return toMove_; }
  /// Its legal actions (MatchEnv's numbering), ascending.
  std::vector<int> legalActions() const;
  /// The move behind a legal action of the side to move.
  const LegalMove* move(int action) const;
  /// Takes a legal action of the side to move and runs to the next choice or the end. Throws
  /// std::invalid_argument for an action that is not legal now.
  void step(int action);
  bool done() const { return done_; }
  const std::string& winner() const { return winner_; }
  double reward(const std::string& side) const;
  /// The board as `side` sees it on its own client.
  nlohmann::json observation(const std::string& side) const;
  int steps() const { return steps_; }
  ek::Client& client(const std::string& side) const;

 private:
  void frame();
  void runToChoice();
  std::unique_ptr<ek::MemoryRelay> relay_;
  std::unique_ptr<ek::Client> a_, b_;
  std::vector<LegalMove> moves_;
  std::vector<int> actions_;
  std::string toMove_, winner_;
  bool outside_[2] = {true, true};
  bool done_ = true;
  int steps_ = 0;
  double time_ = 0;
};

}  // namespace emberkin
