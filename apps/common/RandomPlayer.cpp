/*
 * Plays the local turn by drawing from the current list of legal moves until the end-turn move is
 * drawn, the list is empty, the move limit is reached or the turn is over. update starts one
 * playTurn coroutine per round; turnRound_ keeps a round from being played twice and busy_ keeps
 * two coroutines from overlapping. The list is built anew at each step, because a move changes
 * what is legal next.
 */
#include "apps/common/RandomPlayer.hpp"

#include <limits>

#include "apps/common/automation.hpp"
#include "apps/common/finger.hpp"
#include "apps/common/legalMoves.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin {

using namespace terms;

namespace {

constexpr std::string_view kSide = names::sideA;

bool myTurnBegins(ek::Scene& scene, ek::ClientContext& ctx, int turnRound, bool busy) {
  auto* clock = turnClock(scene);
  return clock && !clock->gameEnded && !busy && clock->gameObject().activeInHierarchy() &&
         isLocalPlayersTurn(ctx) && clockStatics(ctx).roundNum != turnRound;
}

// Asked again after each awaited move, since the clock may have passed to another round or the
// match may have ended meanwhile.
bool turnGoesOn(ek::Scene& scene, ek::ClientContext& ctx, int round) {
  auto* clock = turnClock(scene);
  return clock && !clock->gameEnded && clockStatics(ctx).roundNum == round;
}

}  // namespace

void RandomPlayer::start() {
  log().info("random player: playing side A");
  // A new turn is noticed in the frame after it begins, also when bulk simulation skips frames.
  scene().addDueHint(*this, [this] {
    return myTurnBegins(scene(), ctx(), turnRound_, busy_)
               ? time()
               : std::numeric_limits<double>::infinity();
  });
}

void RandomPlayer::update() {
  if (!myTurnBegins(scene(), ctx(), turnRound_, busy_)) return;
  turnRound_ = clockStatics(ctx()).roundNum;
  // Set before the coroutine starts and cleared at its last line, so neither update nor the hint
  // begins another turn in between.
  busy_ = true;
  startSequence(playTurn(turnRound_), "random player turn");
}

ek::Task RandomPlayer::playTurn(int round) {
  co_await ek::wait(kTurnStartPause);
  bool ended = false;
  for (int step = 0; step < kMostMoves && !ended && turnGoesOn(scene(), ctx(), round); ++step) {
    co_await untilBoardAtRest(scene(), ctx(), std::string(kSide));
    const std::vector<LegalMove> moves = legalMoves(scene());
    if (moves.empty()) break;
    int total = 0;
    for (const auto& m : moves) total += m.effect == "endTurn" ? kEndTurnWeight : kMoveWeight;
    int pick = ctx().random.range(0, total);
    size_t i = 0;
    // Walks the weights until the draw is used up. With two card moves and then endTurn the total
    // is 11: a draw of 7 leaves 2, then -3, and picks the second move. The last entry is not
    // subtracted; it takes what remains, so i stays in range.
    for (; i + 1 < moves.size(); ++i) {
      pick -= moves[i].effect == "endTurn" ? kEndTurnWeight : kMoveWeight;
      if (pick < 0) break;
    }
    const LegalMove& m = moves[i];
    log().info("random player: " + m.effect + (m.card.empty() ? "" : " " + m.card) +
               (m.target.empty() ? "" : " on " + m.target));
    ++movesMade;
    if (m.kind == LegalMove::Kind::Tap) {
      ended = true;
      co_await fingerTap(scene(), m.surface->worldPosition());
    } else {
      // Released where the list aimed: at the place its path names, as the drag command does.
      const ek::Vec2 from = m.source->worldPosition();
      ek::Vec2 to{};
      try {
        // resolve throws when the path no longer leads to an object; leaving the loop then still
        // reaches the end-turn tap below.
        to = Automation::resolve(scene(), m.to).worldPosition();
      } catch (const std::exception& e) {
        log().warning(std::string("random player: ") + e.what());
        break;
      }
      // The pause lets the move's own sequences (an attack's run and return, a death) play out.
      co_await fingerDragThenPause(scene(), from, to, 1.6);
    }
  }
  // Skipped after a drawn end-turn tap, which must not be followed by a second one.
  if (!ended && turnGoesOn(scene(), ctx(), round))
    if (auto* button = scene().find(std::string(names::endTurnButton))) {
      co_await fingerTap(scene(), button->worldPosition());
      ++movesMade;
    }
  busy_ = false;
}

}  // namespace emberkin
