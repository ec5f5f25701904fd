// The players' wait for the board to come to rest: it ends in the frame after the last moving
// card lands, gives up after three seconds of a board that keeps moving, and ends in the same
// frame whether every frame runs or bulk simulation skips the frames in which nothing is due.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/common/finger.hpp"
#include "engine/tween.hpp"
#include "match/ruleTerms.hpp"
#include "tests/match_fixture.hpp"

using namespace emberkin;

namespace {

struct RestWatcher : ek::BehaviourT<RestWatcher> {
  static constexpr const char* kTypeName = "RestWatcher";
  double endedAt = -1;
  ek::Task watch() {
    co_await untilBoardAtRest(scene(), ctx(), "A");
    endedAt = time();
  }
};

long tick(double t) { return std::lround(t * ek::Clock::kGridPerSecond); }

struct Waited {
  long startTick = 0, endTick = 0;
  uint64_t frames = 0;
};

// A bot match without the bot, its hands dealt and at rest; then one hand card of side A moves
// (on the spot) for `moveSeconds` and the wait starts.
Waited waitForRest(double moveSeconds, bool fast) {
  matchtest::Match m;
  m.start();
  m.withoutBot();
  m.advance(10.0);
  EXPECT_TRUE(boardAtRest(m.scene(), m.ctx(), "A"));
  ek::GameObject* card = nullptr;
  for (const auto& slot : terms::friendlyHand(m.ctx(), "A"))
    if (!card && slot.get()) card = terms::cardOfSlot(slot.get());
  EXPECT_NE(card, nullptr);
  if (!card) return {};
  m.scene().tweens().moveTo(*card, card->position, static_cast<float>(moveSeconds));
  auto& watcher = m.scene().create("Watcher").add<RestWatcher>();
  Waited w;
  w.startTick = tick(m.ctx().clock.now());
  watcher.startSequence(watcher.watch());
  const uint64_t before = m.ctx().clock.frame();
  fast ? m.client->advanceFast(5.0) : m.client->advance(5.0);
  w.frames = m.ctx().clock.frame() - before;
  w.endTick = watcher.endedAt < 0 ? -1 : tick(watcher.endedAt);
  return w;
}

}  // namespace

TEST(FingerRest, TheWaitEndsAfterTheLastMoveOrAfterThreeSeconds) {
  struct Case {
    double moveSeconds;
    long ticksWaited;  // from the frame the wait starts in
  };
  // A half-second move lands in the frame of its end; the wait sees it in the next. A ten-second
  // move outlasts the three seconds the wait gives a moving board.
  for (const Case c : {Case{0.5, 31}, Case{10.0, 180}}) {
    const Waited every = waitForRest(c.moveSeconds, false);
    const Waited skipping = waitForRest(c.moveSeconds, true);
    EXPECT_EQ(every.endTick - every.startTick, c.ticksWaited) << c.moveSeconds << " s";
    EXPECT_EQ(skipping.endTick, every.endTick) << c.moveSeconds << " s";
    EXPECT_LT(skipping.frames * 4, every.frames) << c.moveSeconds << " s";
  }
}
