// The hit-badge watchdog: a badge left showing is hidden 3 s after the watchdog first sees it,
// a badge shown again later is watched again, and a badge its own sequence hides early does
// not leave the watchdog stuck.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene.hpp"
#include "presentation/DamageEventErrorHandler.hpp"
#include "tests/engine_fixture.hpp"

namespace {

using emberkin::DamageEventErrorHandler;

// Writes down the tick of every hide of the badge it sits on.
struct HideWitness : ek::BehaviourT<HideWitness> {
  static constexpr const char* kTypeName = "HideWitness";
  std::vector<long>* hides = nullptr;
  void onDisable() override {
    if (hides) hides->push_back(std::lround(time() * ek::Clock::kGridPerSecond));
  }
};

struct Badge {
  std::unique_ptr<ek::Client> client;
  ek::GameObject* badge = nullptr;
  bool skipIdleFrames = false;
  explicit Badge(bool skip = false) : skipIdleFrames(skip) {
    client = enginetest::bareClient([this](ek::Scene& s) {
      ek::GameObject& card = s.create("Card");
      badge = &card.addChild("HitBadge");
      badge->sprite.emplace();
      badge->add<DamageEventErrorHandler>();
      badge->setActive(false);
    });
  }
  void advance(double s) { skipIdleFrames ? client->advanceFast(s) : client->advance(s); }
  bool shown() const { return badge->activeSelf(); }
};

TEST(HitBadgeWatchdog, ABadgeLeftShowingGoesThreeSecondsAfterItWasFirstSeen) {
  Badge b;
  b.advance(1.0);
  b.badge->setActive(true);
  b.advance(2.9);
  EXPECT_TRUE(b.shown());
  b.advance(0.2);
  EXPECT_FALSE(b.shown());
}

TEST(HitBadgeWatchdog, ABadgeShownAgainIsWatchedAgainFromTheFrameAfter) {
  Badge b;
  b.badge->setActive(true);
  b.advance(3.5);
  ASSERT_FALSE(b.shown());
  b.advance(5.0);
  b.badge->setActive(true);
  // One frame to notice the earlier hide, then the same three seconds.
  b.advance(3.0);
  EXPECT_TRUE(b.shown());
  b.advance(0.1);
  EXPECT_FALSE(b.shown());
}

TEST(HitBadgeWatchdog, ABadgeItsOwnSequenceHidEarlyIsWatchedAtOnceWhenShownAgain) {
  Badge b;
  b.badge->setActive(true);
  b.advance(1.5);
  b.badge->setActive(false);  // the hit animation ended as it should
  b.advance(0.5);
  b.badge->setActive(true);
  b.advance(2.9);
  EXPECT_TRUE(b.shown());
  b.advance(0.2);
  EXPECT_FALSE(b.shown()) << "the watchdog was not left waiting on a sequence that had stopped";
}

TEST(HitBadgeWatchdog, SkippingIdleFramesHidesTheBadgeOnTheSameFrames) {
  std::vector<long> hides[2];
  for (bool skip : {false, true}) {
    Badge b(skip);
    b.badge->add<HideWitness>().hides = &hides[skip];
    b.advance(1.0);
    b.badge->setActive(true);  // left showing: hidden by the watchdog
    b.advance(5.0);
    b.badge->setActive(true);  // shown again: noticed, then watched again
    b.advance(5.0);
    b.badge->setActive(true);
    b.advance(1.5);
    b.badge->setActive(false);  // its own sequence hid it in time
    b.advance(0.5);
    b.badge->setActive(true);
    b.advance(5.0);
  }
  EXPECT_EQ(hides[1], hides[0]);
  EXPECT_EQ(hides[0].size(), 4u);
}

TEST(HitBadgeWatchdog, ABadgeThatIsHiddenInTimeIsLeftAlone) {
  Badge b;
  int hides = 0;
  for (int i = 0; i < 5; ++i) {
    b.badge->setActive(true);
    b.advance(1.0);
    hides += b.shown() ? 0 : 1;
    b.badge->setActive(false);
    b.advance(1.0);
  }
  EXPECT_EQ(hides, 0);
}

}  // namespace
