// Timed sequences: ownership, interleaving, exact timing at fixed steps and error handling.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene.hpp"
#include "tests/engine_fixture.hpp"

using namespace ek;
using enginetest::bareClient;
using enginetest::Counted;

namespace {

struct Recorder : BehaviourT<Recorder> {
  static constexpr const char* kTypeName = "Recorder";
  std::vector<std::string>* out = nullptr;
  // The arguments are taken by value so that they live in the coroutine frame. References to the
  // caller's temporaries would dangle after the first wait.
  Task steps(std::string who, std::vector<double> waits) {
    Counted alive;  // lives in the coroutine frame
    for (double w : waits) {
      co_await wait(w);
      // The time is rounded to the nearest sixtieth, since truncating a clock that reads a hair
      // under 1.0 would log frame 59 instead of 60.
      out->push_back(who + "@" + std::to_string(static_cast<int>(std::lround(time() * 60))));
    }
  }
  Task inner(std::string who) {
    co_await wait(0.5);
    out->push_back(who + " inner");
  }
  Task outer(std::string who) {
    out->push_back(who + " before");
    co_await inner(who);
    out->push_back(who + " after");
  }
  // The wait comes first so that the exception leaves the coroutine while the client advances, not
  // inside startSequence.
  Task throws() {
    co_await wait(0.1);
    throw MissingObject("the card has left the board");
  }
};

struct SelfKill : BehaviourT<SelfKill> {
  static constexpr const char* kTypeName = "SelfKill";
  int* after = nullptr;
  Task run() {
    co_await wait(0.2);
    // The coroutine is still executing when it is stopped, so its frame must survive until it next
    // suspends. Freeing it inside this call would leave the next line working on released memory.
    gameObject().setActive(false);  // stops this very sequence
    ++*after;                       // the step still finishes
    co_await wait(0.2);
    ++*after;  // never reached
  }
};

}  // namespace

TEST(EngineSequence, WaitsInterleaveInTimeOrder) {
  std::vector<std::string> out;
  auto client = bareClient();
  auto& r = client->scene().create("R").add<Recorder>();
  r.out = &out;
  r.startSequence(r.steps("a", {1.0, 1.0}));
  // A wait counts from the moment the sequence resumed, so b's second one ends at 0.5 + 1.0 = 1.5
  // seconds, which is frame 90.
  r.startSequence(r.steps("b", {0.5, 1.0}));
  client->advance(3.0);
  // Frame numbers at 60 per second: b at 30 and 90, a at 60 and 120.
  EXPECT_EQ(out, (std::vector<std::string>{"b@30", "a@60", "b@90", "a@120"}));
}

TEST(EngineSequence, OneSecondAtSixtyStepsResumesOnTheSixtiethFrame) {
  std::vector<std::string> out;
  auto client = bareClient();
  auto& r = client->scene().create("R").add<Recorder>();
  r.out = &out;
  r.startSequence(r.steps("x", {1.0}));
  // Sixty additions of 1/60 need not come to exactly 1.0 in floating point, yet the wait must end
  // on the sixtieth frame, neither one early nor one late.
  for (int i = 0; i < 59; ++i) client->frame(1.0 / 60);
  EXPECT_TRUE(out.empty());
  client->frame(1.0 / 60);
  EXPECT_EQ(out, (std::vector<std::string>{"x@60"}));
}

TEST(EngineSequence, DestroyedOwnerNeverResumesAndItsFrameIsFreed) {
  std::vector<std::string> out;
  auto client = bareClient();
  GameObject& obj = client->scene().create("R");
  auto& r = obj.add<Recorder>();
  r.out = &out;
  // The counter is static and shared by the whole test program, so the checks compare with its
  // value at this point instead of with zero.
  const int before = Counted::alive;
  r.startSequence(r.steps("gone", {1.0, 1.0}));
  // The count rises without any frame having run, because startSequence runs the body up to its
  // first wait.
  EXPECT_EQ(Counted::alive, before + 1);
  client->advance(0.5);
  obj.destroy();
  EXPECT_EQ(Counted::alive, before);  // stopped at once, frame gone
  // This passes both moments, at 1.0 and 2.0 seconds, at which the sequence would have resumed.
  // The references obj and r must not be used after the destroy.
  client->advance(3.0);
  EXPECT_TRUE(out.empty());
}

TEST(EngineSequence, DeactivatingTheObjectStopsItsSequencesForGood) {
  std::vector<std::string> out;
  auto client = bareClient();
  GameObject& parent = client->scene().create("P");
  GameObject& obj = parent.addChild("R");
  auto& r = obj.add<Recorder>();
  r.out = &out;
  r.startSequence(r.steps("x", {1.0}));
  parent.setActive(false);  // the parent's deactivation reaches the child
  // Activating the parent again must not revive the sequence; a behaviour that wants it back has
  // to start it anew.
  parent.setActive(true);
  client->advance(2.0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(r.runningSequences(), 0u);
}

TEST(EngineSequence, StartingOnAnInactiveObjectIsRefusedAndLogged) {
  std::vector<std::string> out;
  auto client = bareClient();
  GameObject& obj = client->scene().create("R");
  auto& r = obj.add<Recorder>();
  r.out = &out;
  obj.setActive(false);
  EXPECT_EQ(r.startSequence(r.steps("x", {0.1})), nullptr);
  auto lines = client->ctx().log.drain();
  // This has to be an ASSERT, since calling back() on an empty list is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().text.find("inactive"), std::string::npos);
}

TEST(EngineSequence, NestedTaskRunsInsideItsCaller) {
  std::vector<std::string> out;
  auto client = bareClient();
  auto& r = client->scene().create("R").add<Recorder>();
  r.out = &out;
  r.startSequence(r.outer("o"));
  // Checked before any frame has run: the outer task's first line is logged within startSequence
  // itself.
  EXPECT_EQ(out, (std::vector<std::string>{"o before"}));
  client->advance(1.0);
  EXPECT_EQ(out, (std::vector<std::string>{"o before", "o inner", "o after"}));
  EXPECT_EQ(r.runningSequences(), 0u);
}

TEST(EngineSequence, AMissingObjectEndsTheSequenceWithALoggedErrorNotACrash) {
  auto client = bareClient();
  auto& r = client->scene().create("R").add<Recorder>();
  // The recorder's out stays null here, which is fine only because throws() never writes to it.
  r.startSequence(r.throws(), "hit");
  client->advance(0.5);
  EXPECT_EQ(client->ctx().log.errorCount(), 1u);
  EXPECT_NE(client->ctx().log.all().back().text.find("the card has left the board"),
            std::string::npos);
  EXPECT_EQ(r.runningSequences(), 0u);
}

TEST(EngineSequence, ASequenceThatDestroysItsOwnObjectEndsCleanly) {
  int after = 0;
  auto client = bareClient();
  auto& k = client->scene().create("K").add<SelfKill>();
  k.after = &after;
  k.startSequence(k.run());
  client->advance(1.0);
  // Zero would mean the step was cut off at the deactivation, and two that the sequence resumed
  // after its second wait, due at about 0.4 seconds.
  EXPECT_EQ(after, 1);
  EXPECT_EQ(client->ctx().log.errorCount(), 0u);
}

TEST(EngineSequence, ManyWaitingSequencesCostNothingUntilDue) {
  auto client = bareClient();
  auto& r = client->scene().create("R").add<Recorder>();
  std::vector<std::string> out;
  r.out = &out;
  for (int i = 0; i < 200; ++i) r.startSequence(r.steps("s", {10.0}));
  // No frame is run in this test: each sequence is already registered as waiting when
  // startSequence returns, and the earliest due time is known from that alone.
  EXPECT_EQ(client->scene().scheduler().waitingCount(), 200u);
  EXPECT_NEAR(client->scene().scheduler().nextDueTime(), 10.0, 1e-9);
}

namespace {
// Both sequences draw from the client's one random source, so each value depends on the order in
// which they resume. A change in that order shows up in the log even with the same seed.
struct Dice : BehaviourT<Dice> {
  static constexpr const char* kTypeName = "Dice";
  Task roll() {
    for (int i = 0; i < 20; ++i) {
      co_await wait(ctx().random.rangeFloat(0.05f, 0.5f));
      log().info("rolled " + std::to_string(ctx().random.range(0, 100)) + " at frame " +
                 std::to_string(ctx().clock.frame()));
    }
  }
  void start() override {
    startSequence(roll());
    startSequence(roll());
  }
};
std::vector<std::string> diceLog(uint64_t seed) {
  auto client = bareClient([](Scene& s) { s.create("D").add<Dice>(); }, seed);
  // Twenty waits of at most half a second take about ten seconds, so twelve let both sequences
  // finish and log their 2 x 20 = 40 lines.
  client->advance(12.0);
  std::vector<std::string> out;
  for (auto& l : client->ctx().log.all()) out.push_back(l.text);
  return out;
}
}  // namespace

TEST(EngineSequence, OneSeedGivesTheSameLogTwice) {
  auto a = diceLog(42), b = diceLog(42), c = diceLog(43);
  EXPECT_EQ(a.size(), 40u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

namespace {
// A turn timer checked in the per-frame update, as the match's clock does: it keeps the clock
// time at which the turn ends and tells bulk simulation, so a run that skips frames still
// gives the update the frame in which the time runs out.
struct TurnTimer : BehaviourT<TurnTimer> {
  static constexpr const char* kTypeName = "TurnTimer";
  double endsAt = 3.0;
  int turns = 0;
  void awake() override {
    endsAt = time() + 3.0;
    // The hint reads endsAt through this each time it is asked, so update() can move the deadline
    // without registering again. Without the hint, a fast run would have no reason to give the
    // deadline its own frame.
    scene().addDueHint(*this, [this] { return endsAt; });
    startSequence(ticks());
  }
  void update() override {
    // The comparison is strict: a frame exactly on endsAt leaves the turn running. The next turn
    // is measured from the frame that ended this one, so a missed frame would shift every later
    // turn.
    if (time() > endsAt) {
      ++turns;
      log().info("turn " + std::to_string(turns) + " at " +
                 std::to_string(std::lround(time() * 60)));
      endsAt = time() + 3.0;
    }
  }
  Task ticks() {
    for (int i = 0; i < 30; ++i) {
      // The waits cycle through 0.35, 0.45 and 0.55 seconds, 13.5 in all, so for the rest of the
      // 20 seconds only the turn deadline is due.
      co_await wait(0.35 + 0.1 * (i % 3));
      log().info("tick at " + std::to_string(std::lround(time() * 60)));
    }
  }
};
// Each call of timerLog overwrites this, so a caller comparing two runs must copy the first count
// before starting the second.
uint64_t frameCount = 0;
std::vector<std::string> timerLog(bool fast) {
  auto client = bareClient([](Scene& s) { s.create("T").add<TurnTimer>(); });
  if (fast)
    client->advanceFast(20.0);
  else
    client->advance(20.0);
  std::vector<std::string> out;
  for (auto& l : client->ctx().log.all()) out.push_back(l.text);
  frameCount = client->ctx().clock.frame();
  return out;
}
}  // namespace

TEST(EngineSequence, SkippingIdleFramesKeepsEveryEventOnItsFrame) {
  const auto slow = timerLog(false);
  const uint64_t slowFrames = frameCount;
  const auto fast = timerLog(true);
  // The ticks alone give 30 lines, so more than 30 proves that turns ended too and that the
  // comparison below covers both kinds of event.
  EXPECT_GT(slow.size(), 30u);
  EXPECT_EQ(slow, fast);
  EXPECT_LT(frameCount * 4, slowFrames);  // the point of it: far fewer frames
}
