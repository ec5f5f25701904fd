// Skipping idle frames: every due moment is met in the frame a run of every frame meets it,
// and a stretch in which nothing waits is crossed in the longest frames allowed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/scene.hpp"
#include "tests/engine_fixture.hpp"

using namespace ek;
using enginetest::bareClient;

namespace {

long tick(double t) { return std::lround(t * Clock::kGridPerSecond); }

std::string exact(Vec2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%a, %a)", v.x, v.y);
  return buf;
}

// A chain of moves whose ends fall between frames, each with a delay, started from the end of
// the one before; a long shake of a second object runs under them. Every end is logged with
// its tick, where the object landed and where the shake had the other object at that moment.
struct TweenChain : BehaviourT<TweenChain> {
  static constexpr const char* kTypeName = "TweenChain";
  std::vector<std::string>* out = nullptr;
  GameObject* shaken = nullptr;
  static constexpr float kDurations[] = {0.37f, 0.2f, 1.f / 3, 0.05f, 1.234f, 0.f, 2.71828f};
  static constexpr float kDelays[] = {0.f, 0.11f, 0.5f, 0.0167f, 0.f, 0.3f, 0.999f};
  void start() override {
    scene().tweens().shake(*shaken, {8, 5}, 30.f);
    next(0);
  }
  void next(size_t i) {
    if (i >= std::size(kDurations)) return;
    const float x = 10.f * static_cast<float>(i + 1);
    scene().tweens().moveTo(gameObject(), {x, -x / 3}, kDurations[i],
                            {.delay = kDelays[i], .onComplete = [this, i] {
                               out->push_back("move " + std::to_string(i) + " ended at tick " +
                                              std::to_string(tick(time())) + " on " +
                                              exact(gameObject().position) + ", shake at " +
                                              exact(shaken->position));
                               next(i + 1);
                             }});
  }
};

struct Waiter : BehaviourT<Waiter> {
  static constexpr const char* kTypeName = "Waiter";
  std::vector<std::string>* out = nullptr;
  Task go() {
    for (double w : {0.123, 2.0 / 3, 1.0, 0.0001}) {
      co_await wait(w);
      out->push_back(std::to_string(tick(time())));
    }
  }
};

std::vector<std::string> chainLog(bool fast, uint64_t* frames) {
  std::vector<std::string> out;
  auto client = bareClient([&](Scene& s) {
    GameObject& shaken = s.create("Shaken");
    auto& chain = s.create("Mover").add<TweenChain>();
    chain.out = &out;
    chain.shaken = &shaken;
  });
  // Start a little off the frame grid's beginning, as a match does.
  client->advance(0.25);
  if (fast)
    client->advanceFast(12.0);
  else
    client->advance(12.0);
  *frames = client->ctx().clock.frame();
  return out;
}

}  // namespace

TEST(EngineFastForward, TweenEndsAndShakesLandOnTheSameFrameAndValue) {
  uint64_t slowFrames = 0, fastFrames = 0;
  const auto slow = chainLog(false, &slowFrames);
  const auto fast = chainLog(true, &fastFrames);
  ASSERT_EQ(slow.size(), std::size(TweenChain::kDurations));
  EXPECT_EQ(fast, slow);
  EXPECT_LT(fastFrames * 4, slowFrames) << "frames in which nothing is due were skipped";
}

TEST(EngineFastForward, AStretchWithNothingDueIsCrossedInTheLongestFrames) {
  struct Case {
    double seconds, maxStep;
    uint64_t frames;
  };
  for (const Case c : {Case{10.0, 1.0, 10}, Case{10.0, 0.5, 20}, Case{10.25, 1.0, 11},
                       Case{10.0, 2.5, 4}, Case{0.5, 1.0, 1}}) {
    auto client = bareClient();
    ASSERT_EQ(client->scene().nextDueTime(), std::numeric_limits<double>::infinity());
    client->advanceFast(c.seconds, 1.0 / 60, c.maxStep);
    EXPECT_EQ(client->ctx().clock.frame(), c.frames) << c.seconds << " s by " << c.maxStep;
    EXPECT_EQ(tick(client->ctx().clock.now()), tick(c.seconds)) << c.seconds << " s";
  }
}

TEST(EngineFastForward, AWaitAfterALongEmptyStretchIsMetOnItsFrame) {
  // Nothing is due for a while, then a sequence made from outside waits a time off the grid.
  std::vector<std::string> seen[2];
  for (int fast = 0; fast < 2; ++fast) {
    auto client = bareClient();
    auto run = [&](double s) { fast ? client->advanceFast(s) : client->advance(s); };
    run(7.0);
    auto& w = client->scene().create("W").add<Waiter>();
    w.out = &seen[fast];
    w.startSequence(w.go());
    run(5.0);
  }
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"428", "468", "528", "529"}));
}

TEST(EngineFastForward, StretchesToATimeRunTheirLastFrameOnlyWhenSomethingIsDueInIt) {
  // Nothing waits: frames of a second up to the end, whose own frame is left out.
  {
    auto client = bareClient();
    client->advanceFastTo(10.0, 1.0 / 60, 1.0);
    EXPECT_EQ(client->ctx().clock.frame(), 9u);
    EXPECT_EQ(tick(client->ctx().clock.now()), tick(9.0));
    client->advanceFastTo(10.0, 1.0 / 60, 1.0);
    EXPECT_EQ(client->ctx().clock.frame(), 9u) << "the end again calls for no frame";
  }
  // Waits met across stretches of half a second land on the ticks a run of every frame meets
  // them on, and the stretches' ends between them run no frame.
  std::vector<std::string> seen[2];
  uint64_t frames[2] = {0, 0};
  for (int fast = 0; fast < 2; ++fast) {
    auto client = bareClient();
    client->advance(0.25);
    auto& w = client->scene().create("W").add<Waiter>();
    w.out = &seen[fast];
    w.startSequence(w.go());
    const uint64_t before = client->ctx().clock.frame();
    for (double until = 0.5; until <= 3.0; until += 0.5)
      fast ? client->advanceFastTo(until, 1.0 / 60, 1.0) : client->advance(0.5);
    frames[fast] = client->ctx().clock.frame() - before;
  }
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"23", "63", "123", "124"}));
  EXPECT_EQ(frames[1], 4u) << "only the four waits' frames";
}

namespace {
// A move and a turn with no completion step, and a look at the object long after they ended.
struct PlainMover : BehaviourT<PlainMover> {
  static constexpr const char* kTypeName = "PlainMover";
  std::vector<std::string>* out = nullptr;
  void start() override {
    scene().tweens().moveTo(gameObject(), {40, -13}, 0.37f);
    scene().tweens().rotateTo(gameObject(), 30.f, 0.2f, {.delay = 0.1f});
    startSequence(look());
  }
  Task look() {
    co_await wait(1.0);
    out->push_back(std::to_string(tick(time())) + " " + exact(gameObject().position) + " " +
                   std::to_string(gameObject().rotation) +
                   (scene().tweens().isTweening(gameObject()) ? " moving" : " at rest"));
  }
};
}  // namespace

TEST(EngineFastForward, APlainTweenEndNeedsNoFrameAndHasLandedByTheNextOne) {
  std::vector<std::string> seen[2];
  uint64_t frames[2] = {0, 0};
  for (int fast = 0; fast < 2; ++fast) {
    auto client =
        bareClient([&](Scene& s) { s.create("Mover").add<PlainMover>().out = &seen[fast]; });
    client->advance(0.25);  // the move and the turn (started after its delay) are under way
    const uint64_t before = client->ctx().clock.frame();
    if (fast) {
      // Only the look (one second after the first frame) is due: the two ends call for none.
      EXPECT_NEAR(client->scene().nextDueTime(), 1.0 / 60 + 1.0, 1e-9);
      client->advanceFast(3.0);
    } else {
      client->advance(3.0);
    }
    frames[fast] = client->ctx().clock.frame() - before;
  }
  ASSERT_EQ(seen[0].size(), 1u);
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_NE(seen[0][0].find(exact({40, -13}) + " 30.000000 at rest"), std::string::npos)
      << seen[0][0];
  // One frame to the look, then the rest of the three seconds in frames of at most a second;
  // a frame at each of the two ends would make six.
  EXPECT_EQ(frames[1], 4u);
}

namespace {
// A sequence that polls, a frame at a time, for its object to stop moving, and says that it
// cannot stop before its first tween ends.
struct RestPoller : BehaviourT<RestPoller> {
  static constexpr const char* kTypeName = "RestPoller";
  std::vector<std::string>* out = nullptr;
  int polls = 0;
  void start() override {
    scene().tweens().moveTo(gameObject(), {25, 7}, 0.9f);
    scene().tweens().scaleTo(gameObject(), {2, 2}, 1.3f, {.delay = 0.2f});
    startSequence(poll());
  }
  Task poll() {
    const TweenManager& tweens = scene().tweens();
    while (tweens.isTweening(gameObject())) {
      ++polls;
      // Once the last tween has landed (after this poll, in the same frame) the answer is now.
      co_await nextFrame([&] {
        return tweens.isTweening(gameObject()) ? tweens.firstEndOf(gameObject()) : time();
      });
    }
    out->push_back("at rest at tick " + std::to_string(tick(time())) + " on " +
                   exact(gameObject().position));
  }
};
}  // namespace

TEST(EngineFastForward, AFrameWaitThatSaysWhenItMayEndIsSkippedUntilThen) {
  std::vector<std::string> seen[2];
  uint64_t frames[2] = {0, 0};
  int polls[2] = {0, 0};
  for (int fast = 0; fast < 2; ++fast) {
    RestPoller* poller = nullptr;
    auto client = bareClient([&](Scene& s) {
      poller = &s.create("Poller").add<RestPoller>();
      poller->out = &seen[fast];
    });
    client->advance(0.25);  // the tweens are under way, the poll has begun
    const uint64_t before = client->ctx().clock.frame();
    const int pollsBefore = poller->polls;
    fast ? client->advanceFast(3.0) : client->advance(3.0);
    frames[fast] = client->ctx().clock.frame() - before;
    polls[fast] = poller->polls - pollsBefore;
  }
  ASSERT_EQ(seen[0].size(), 1u);
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_GT(polls[0], 60);
  // The poll runs on the frame of each tween's end, the move's and the scale's.
  EXPECT_EQ(polls[1], 2);
  EXPECT_LT(frames[1] * 8, frames[0]);
}

TEST(EngineFastForward, AStoppedSequencesWaitAsksForNoFrame) {
  auto client = bareClient();
  auto& w = client->scene().create("W").add<Waiter>();
  std::vector<std::string> out;
  w.out = &out;
  auto s = w.startSequence(w.go());
  ASSERT_NEAR(client->scene().nextDueTime(), 0.123, 1e-9);
  w.stopSequence(s);
  EXPECT_EQ(client->scene().nextDueTime(), std::numeric_limits<double>::infinity());
  client->advanceFast(5.0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(client->ctx().clock.frame(), 5u) << "frames of a second each";
}
