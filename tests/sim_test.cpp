// Bulk simulation: whole matches of the autopilot against the bot end, with no errors, and
// skipping idle frames gives exactly the match that every-frame stepping gives.
#include <gtest/gtest.h>

#include "apps/common/simulation.hpp"

using namespace emberkin;

TEST(Simulation, SkippingIdleFramesPlaysTheSameMatchAsEveryFrame) {
  // The match clock is a single-precision sum of frame times, so its total differs in the last
  // digits; every move, round and result must be the same.
  for (uint64_t seed : {5u, 7u, 11u}) {
    const MatchOutcome slow = runSimMatch(seed, false, 7200, true),
                       fast = runSimMatch(seed, true, 7200, true);
    ASSERT_TRUE(slow.ended) << slow.firstError;
    EXPECT_EQ(slow.errors, 0u) << slow.firstError;
    EXPECT_EQ(fast.winner, slow.winner) << "seed " << seed;
    EXPECT_EQ(fast.rounds, slow.rounds) << "seed " << seed;
    EXPECT_EQ(fast.log, slow.log) << "seed " << seed;
    EXPECT_NEAR(fast.matchSeconds, slow.matchSeconds, 0.05) << "seed " << seed;
    EXPECT_LT(fast.frames * 3, slow.frames) << "skipping should save most frames";
  }
}

TEST(Simulation, ABatchOfMatchesEndsWithoutErrorsAndBothSidesCanWin) {
  SimOptions o;
  o.matches = 40;
  o.seed = 1;
  o.jobs = 2;
  const SimSummary s = runSimulation(o);
  EXPECT_EQ(s.errors, 0) << s.firstError;
  EXPECT_EQ(s.winsA + s.winsB, 40);
  EXPECT_GT(s.winsA, 0);
  EXPECT_GT(s.winsB, 0);
  EXPECT_GT(s.meanRounds, 2.0);
}
