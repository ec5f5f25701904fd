// The match environment in C++: every legal move has an action number, every listed action is
// accepted, and a copy plays on apart from its original.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "apps/common/duelEnv.hpp"
#include "tests/match_fixture.hpp"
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

namespace {

TEST(DuelEnvironment, TwoOutsidePlayersPlayAMatchToItsEndInOneProcess) {
  int ended = 0;
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    emberkin::DuelEnv duel;
    // The first match on the random decks of new players, the others on given decks.
    if (seed == 1)
      duel.reset(seed);
    else
      duel.reset(seed, matchtest::twelveCardDeck(), matchtest::twelveCardDeck());
    std::mt19937 pick(static_cast<uint32_t>(seed));
    int movesA = 0, movesB = 0;
    while (!duel.done() && duel.steps() < 3000) {
      const std::string side = duel.toMove();
      ASSERT_TRUE(side == "A" || side == "B");
      // The side to move is the one whose turn its own client shows.
      EXPECT_EQ(duel.observation(side)["myTurn"], true);
      const auto actions = duel.legalActions();
      ASSERT_FALSE(actions.empty());
      (side == "A" ? movesA : movesB)++;
      duel.step(actions[pick() % actions.size()]);
    }
    EXPECT_GT(movesA, 0);
    EXPECT_GT(movesB, 0);
    // Both clients saw one match: the same end, in step with each other.
    EXPECT_EQ(duel.observation("A")["winner"], duel.observation("B")["winner"]);
    for (const char* side : {"A", "B"})
      for (auto& l : duel.client(side).ctx().log.all()) {
        EXPECT_NE(l.level, ek::LogLevel::Error) << side << ": " << l.text;
        EXPECT_EQ(l.text.find("Didnt sync"), std::string::npos) << side;
      }
    ended += duel.done() && !duel.winner().empty();
  }
  EXPECT_EQ(ended, 3);
}

}  // namespace

namespace {

TEST(MatchEnvironment, AMatchTakesTheMatchOfAnotherInPlaceOfItsOwn) {
  MatchEnv a, b;
  a.reset(1);
  b.reset(2);
  for (int i = 0; i < 3 && !b.done(); ++i) b.step(b.legalActions().front());
  const auto expected = b.observationVector("A");
  a = b.clone();  // a's own match ends here; its recorder must let go of it first
  EXPECT_EQ(a.observationVector("A"), expected);
  EXPECT_EQ(a.legalActions(), b.legalActions());
  a.step(a.legalActions().front());
  EXPECT_EQ(b.observationVector("A"), expected);
}

}  // namespace
