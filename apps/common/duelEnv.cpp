/*
 * Runs two game clients in lockstep against one in-process relay and stops whenever a side played
 * from outside has a choice to make. A reset builds the relay and clients and must come first; it
 * and each step end by running frames until the next choice or the end of the match. The moves
 * found there and their action numbers are kept side by side, and the queries and the next step
 * read them. A chosen move is played as pointer input on the mover's own client, so the ordinary
 * game code carries it out.
 */
#include "apps/common/duelEnv.hpp"

#include <algorithm>
#include <stdexcept>

#include "apps/common/Autopilot.hpp"
#include "apps/common/automation.hpp"
#include "apps/common/finger.hpp"
#include "apps/common/game.hpp"
#include "apps/common/matchEnv.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/client.hpp"
#include "engine/memory_relay.hpp"
#include "engine/scene.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin {

using Json = nlohmann::json;

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr double kPauseAfterDrag = 1.6;  // as MatchEnv and the random player
// The opening: the room, the deck exchange and the deal; a match not started by then never will.
constexpr double kMostSecondsToStart = 120;
}  // namespace

DuelEnv::DuelEnv() = default;
DuelEnv::~DuelEnv() {
  // The moves point at objects in the clients' scenes, so they go first; the relay that gave the
  // clients their rooms goes last.
  moves_.clear();
  a_.reset();
  b_.reset();
  relay_.reset();
}

ek::Client& DuelEnv::client(const std::string& side) const {
  if (side == names::sideA) return *a_;
  if (side == names::sideB) return *b_;
  throw std::invalid_argument("a side is \"A\" or \"B\"");
}

// Both clients advance by the same sixtieth of a second, A before B, and time_ counts match time,
// not wall time.
void DuelEnv::frame() {
  a_->frame(kFrame);
  b_->frame(kFrame);
  time_ += kFrame;
}

void DuelEnv::reset(uint64_t seed, const std::string& deckA, const std::string& deckB,
                    bool outsideA, bool outsideB) {
  outside_[0] = outsideA;
  outside_[1] = outsideB;
  moves_.clear();
  a_.reset();
  b_.reset();
  relay_ = std::make_unique<ek::MemoryRelay>();
  a_ = makeTestClient(seed, relay_->client("A"));
  // B gets a different seed derived from the same number, so one seed fixes both clients' random
  // streams: seed 1 gives B 7920.
  b_ = makeTestClient(seed * 7919 + 1, relay_->client("B"));
  for (auto [c, deck, name] : {std::tuple{a_.get(), &deckA, "Ann"}, {b_.get(), &deckB, "Bob"}}) {
    c->ctx().log.capacity = 4000;
    c->ctx().settings.shortDrags = true;
    c->load();
    c->frame(0);
    // With no deck stored, the search started below generates a random one.
    if (!deck->empty()) c->ctx().prefs().setString(std::string(names::prefMyDeck), *deck);
    c->ctx().prefs().setString("playername", name);
    c->ctx().prefs().setString("fbid", "0");
  }
  done_ = false;
  winner_.clear();
  steps_ = 0;
  time_ = 0;
  // A opens the room first, so it is the master: side A.
  startHumanSearch(*a_);
  // Twelve frames, 0.2 s, let A's room open before B starts looking for one.
  for (int i = 0; i < 12; ++i) frame();
  startHumanSearch(*b_);
  if (!outsideA) a_->scene().create("Autopilot").add<Autopilot>();
  if (!outsideB) b_->scene().create("Autopilot").add<Autopilot>();
  runToChoice();
}

void DuelEnv::runToChoice() {
  moves_.clear();
  actions_.clear();
  toMove_.clear();
  const double startedAt = time_;
  while (true) {
    countDown* ca = terms::turnClock(a_->scene());
    countDown* cb = terms::turnClock(b_->scene());
    // One client's word is enough to end the match; the loop below then waits at most 3 s for the
    // other.
    if ((ca && ca->gameEnded) || (cb && cb->gameEnded)) {
      // The other client hears of the end a frame or so later; both are let see it.
      for (double t = 0; t < 3 && !((ca && ca->gameEnded) && (cb && cb->gameEnded)); t += kFrame) {
        frame();
        ca = terms::turnClock(a_->scene());
        cb = terms::turnClock(b_->scene());
      }
      done_ = true;
      winner_ = ca && !ca->winnerSide.empty() ? ca->winnerSide : cb ? cb->winnerSide : "";
      return;
    }
    // Running out of time ends the match with winner_ still empty, which rewards both sides with
    // 0. The second test applies only while A has no turn clock.
    if (time_ >= MatchEnv::kLimitSeconds || (!ca && time_ - startedAt > kMostSecondsToStart)) {
      done_ = true;
      return;
    }
    for (const char* side : {"A", "B"}) {
      if (!outside_[side[0] == 'A' ? 0 : 1]) continue;
      ek::Client& c = client(side);
      countDown* clock = terms::turnClock(c.scene());
      // A choice is offered only on the side's own turn, with setup over and the cards at rest, so
      // that a press lands on the card it means.
      if (!clock || !clock->gameObject().activeInHierarchy() || !clock->isMyRound() ||
          matchSettingUp(c.scene()) || !boardAtRest(c.scene(), c.ctx(), side))
        continue;
      moves_ = legalMoves(c.scene());
      actions_.clear();
      bool any = false;
      for (const auto& m : moves_) {
        // A move without a number gets a negative action and stays in the list, which keeps both
        // lists on the same index. If no move has a number, the frames run on.
        actions_.push_back(actionOf(c.scene(), m));
        any = any || actions_.back() >= 0;
      }
      if (any) {
        toMove_ = side;
        return;
      }
    }
    frame();
  }
}

std::vector<int> DuelEnv::legalActions() const {
  std::vector<int> out;
  for (int a : actions_)
    if (a >= 0) out.push_back(a);
  // Several moves may share a number: actions 5, -1, 3, 5 come out as 3, 5, and looking up 5 gives
  // the first of them.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

const LegalMove* DuelEnv::move(int action) const {
  for (size_t i = 0; i < moves_.size(); ++i)
    if (action >= 0 && actions_[i] == action) return &moves_[i];
  return nullptr;
}

void DuelEnv::step(int action) {
  const LegalMove* found = done_ ? nullptr : move(action);
  if (!found) throw std::invalid_argument("action " + std::to_string(action) + " is not legal now");
  const LegalMove m = *found;
  ek::Scene& scene = client(toMove_).scene();
  auto& in = scene.input();
  ++steps_;
  const ek::Vec2 from = m.kind == LegalMove::Kind::Tap ? m.surface->worldPosition()
                                                       : m.source->worldPosition();
  // A drag's target is looked up in the scene now, before the press; a tap is released where it
  // was pressed.
  const ek::Vec2 to = m.kind == LegalMove::Kind::Tap
                          ? from
                          : Automation::resolve(scene, m.to).worldPosition();
  in.down(from, 0);
  frame();
  in.up(to);
  frame();
  // About 96 frames let the drag's own sequences play out before the board is examined again; a
  // tap goes straight on.
  if (m.kind == LegalMove::Kind::Drag)
    for (double t = 0; t < kPauseAfterDrag; t += kFrame) frame();
  runToChoice();
}

double DuelEnv::reward(const std::string& side) const {
  // Zero covers both a match still running and one that ended without a winner.
  if (winner_.empty()) return 0;
  return winner_ == side ? 1.0 : -1.0;
}

Json DuelEnv::observation(const std::string& side) const {
  return matchState(client(side).scene(), side);
}

}  // namespace emberkin
