// Human matches of two clients over the in-memory relay whose calls arrive late: each call is
// held for a random time before the game gets it (order kept), as on a slow or jittery mobile
// link. Moves are made and replayed only on a board at rest, so the boards must pass through
// the same states: the consistency check, which compares every card's numbers, both gods and
// both manas at each turn change, must find them alike every time, and the final boards agree.
#include <gtest/gtest.h>

#include "tests/human_match_fixture.hpp"

namespace {

using namespace humantest;

struct Network {
  const char* name;
  double least, most;  // one-way delay of a call, seconds
};

// 300±250 ms one way, and a link that now and then holds a call for up to 2.5 s.
constexpr Network kNetworks[] = {{"300+-250 ms", 0.05, 0.55}, {"up to 2.5 s", 0.0, 2.5}};

TEST(SlowNetworkMass, SeededMatchesWithLateCallsKeepBothBoardsAlike) {
  constexpr uint64_t kSeeds = 4;  // short under the sanitizers too; bench and one-off runs play more
  for (const Network& net : kNetworks) {
    int ended = 0;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      SCOPED_TRACE(std::string(net.name) + ", seed " + std::to_string(seed));
      Pair p(seed + 100, seededDeck(seed * 2 + 50), seededDeck(seed * 2 + 51));
      p.roomA->delayArrivals(seed * 31 + 1, net.least, net.most);
      p.roomB->delayArrivals(seed * 31 + 2, net.least, net.most);
      p.meet();
      // The receiver runs behind the sender by the delays and the rest of its board, so the
      // boards are compared once the last calls are in; one that parts for good is caught here.
      EXPECT_EQ(playComparing(p, 1800, 60), "");
      ended += p.ended() ? 1 : 0;
      p.run(15);
      EXPECT_EQ(boardSignature(p.stateA()), boardSignature(p.stateB()));
      const json end = p.stateA();
      const int rounds = end["round"].is_number() ? end["round"].get<int>() : 0;
      for (auto* c : {p.a.get(), p.b.get()}) {
        // Every turn change is checked; the match's end may cut the last one or two short.
        EXPECT_GE(logCount(c->ctx(), "Synced"), rounds - 3);
        EXPECT_FALSE(logHas(c->ctx(), "Didnt sync"));
        EXPECT_FALSE(logHas(c->ctx(), "refused"));
      }
    }
    EXPECT_EQ(ended, static_cast<int>(kSeeds)) << net.name << ": every match reaches a god's death";
  }
}

}  // namespace
