// Bulk simulation: whole matches of the autopilot against the bot end, with no errors, and
// skipping idle frames gives exactly the match that every-frame stepping gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

#include "apps/common/simProgress.hpp"
#include "apps/common/simulation.hpp"

using namespace emberkin;

namespace {

// What one seed gave in the two modes, when they differ (empty when they agree).
std::string compareModes(uint64_t seed, uint64_t* slowFrames, uint64_t* fastFrames) {
  const MatchOutcome slow = runSimMatch(seed, false, 7200, true),
                     fast = runSimMatch(seed, true, 7200, true);
  *slowFrames = slow.frames;
  *fastFrames = fast.frames;
  const std::string at = "seed " + std::to_string(seed) + ": ";
  if (slow.error()) return at + "every-frame run failed: " + slow.firstError;
  if (fast.error()) return at + "skipping run failed: " + fast.firstError;
  if (fast.winner != slow.winner) return at + "winner " + fast.winner + " vs " + slow.winner;
  if (fast.rounds != slow.rounds)
    return at + "rounds " + std::to_string(fast.rounds) + " vs " + std::to_string(slow.rounds);
  // The match time is read from the clock at the end: equal to the bit, so to the tick.
  if (fast.matchSeconds != slow.matchSeconds)
    return at + "end tick " + std::to_string(std::lround(fast.matchSeconds * 60)) + " vs " +
           std::to_string(std::lround(slow.matchSeconds * 60));
  if (fast.log != slow.log) {
    size_t i = 0;
    while (i < fast.log.size() && i < slow.log.size() && fast.log[i] == slow.log[i]) ++i;
    return at + "log differs at line " + std::to_string(i) + ": \"" +
           (i < fast.log.size() ? fast.log[i] : "<end>") + "\" vs \"" +
           (i < slow.log.size() ? slow.log[i] : "<end>") + "\"";
  }
  return {};
}

}  // namespace

TEST(Simulation, SkippingIdleFramesPlaysTheSameMatchesAsEveryFrame) {
  // Match by match, skipping idle frames gives the log, rounds, winner and end tick of a run of
  // every 1/60 s frame. The seeds are shared out among threads, each match on its own client.
  constexpr uint64_t kSeeds = 1000;
  std::vector<std::string> mismatches(kSeeds);
  std::vector<uint64_t> slowFrames(kSeeds), fastFrames(kSeeds);
  std::atomic<uint64_t> next{0};
  auto worker = [&] {
    for (uint64_t i = next++; i < kSeeds; i = next++)
      mismatches[i] = compareModes(i + 1, &slowFrames[i], &fastFrames[i]);
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  size_t differing = 0;
  for (const auto& m : mismatches)
    if (!m.empty() && ++differing <= 10) ADD_FAILURE() << m;
  EXPECT_EQ(differing, 0u) << "of " << kSeeds << " seeds";
  const auto sum = [](const std::vector<uint64_t>& v) {
    return std::accumulate(v.begin(), v.end(), uint64_t{0});
  };
  EXPECT_LT(sum(fastFrames) * 3, sum(slowFrames)) << "skipping should save most frames";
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

TEST(Simulation, TheProgressLineShowsWhatIsDoneAndWhatIsLeft) {
  struct Case {
    int done, total;
    double seconds;
    const char* want;
  };
  const Case cases[] = {
      {0, 2000, 1.0, "[----------] 0/2000   0%"},
      {500, 2000, 2.0, "[###-------] 500/2000  25%  250 matches/s  6 s left"},
      {2000, 2000, 8.0, "[##########] 2000/2000 100%"},
      {3, 0, 1.0, "[##########] 3/0 100%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(progressBar(c.done, c.total, c.seconds, 10), c.want) << c.done << "/" << c.total;
}

TEST(Simulation, NoJobsMeansOneThreadPerCore) {
  EXPECT_EQ(threadsFor(3), 3);
  EXPECT_EQ(threadsFor(0), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}
