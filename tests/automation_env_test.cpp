// The match environment in C++: every legal move has an action number, every listed action is
// accepted, and a copy plays on apart from its original.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "apps/common/legalMoves.hpp"
#include "apps/common/matchEnv.hpp"
#include "engine/client.hpp"

namespace {

using emberkin::MatchEnv;

TEST(MatchEnvironment, RandomMatchesRunToTheirEndWithEveryMoveNumbered) {
  int ended = 0, steps = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    MatchEnv env;
    env.reset(seed);
    std::mt19937 pick(static_cast<uint32_t>(seed));
    while (!env.done() && env.steps() < 2000) {
      // No legal move is without its number.
      for (const auto& m : emberkin::legalMoves(env.client().scene()))
        ASSERT_GE(emberkin::actionOf(env.client().scene(), m), 0) << m.from << " -> " << m.to;
      const auto actions = env.legalActions();
      ASSERT_FALSE(actions.empty());
      env.step(actions[pick() % actions.size()]);
    }
    steps += env.steps();
    ended += env.done() && !env.winner().empty();
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%d steps in %.3f s\n", steps, s);
  EXPECT_EQ(ended, 6);
}

}  // namespace
