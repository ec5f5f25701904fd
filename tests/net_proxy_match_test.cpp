// Human matches through the real emberkin-relay behind a loopback proxy that delays, jitters
// and stalls each direction (order kept), with both clients running against the wall clock.
// The clients run ten times as fast as real time and the proxy's times are a tenth of the
// network's, so each test plays 300±250 ms one way, and 2 s stalls, in game terms within
// seconds. (bench_jittery_matches plays whole matches in real time.) The relay is the real
// program, EMBERKIN_RELAY_BINARY, started by the relay harness.
#include <gtest/gtest.h>

#include "servers/relay/tests/relay_harness.hpp"
#include "tests/net_timed_pair.hpp"

namespace {

using namespace humantest;
using nettest::LinkProxy;
using nettest::LinkShape;
using nettest::TimedPair;

constexpr double kSpeed = 10;

struct Network {
  const char* name;
  LinkShape shape;  // in wall seconds at kSpeed
};

// Plays the opening rounds of a match through the proxy: every turn change's consistency check
// (the counts and a digest of every card's numbers, both gods and both manas) must find the
// two boards alike, and the boards must agree once the calls under way are in.
void playOpeningRounds(const Network& net, uint64_t seed) {
  relaytest::RelayProcess relay;
  LinkProxy proxy(relay.port(), net.shape, net.shape, seed);
  TimedPair p(proxy.port(), seed, kSpeed, seededDeck(seed * 2), seededDeck(seed * 2 + 1));
  ASSERT_TRUE(p.meet()) << "the first player found no room";
  constexpr int kRounds = 7;
  for (double t = 0; t < 400 && p.round() < kRounds && !p.ended(); t += TimedPair::kStep) p.frame();
  ASSERT_TRUE(p.round() >= kRounds || p.ended()) << "the match stood still at round " << p.round();
  // The autopilots go on playing; the boards meet again between two moves.
  bool agreed = false;
  for (double t = 0; t < 60 && !agreed; t += TimedPair::kStep) {
    p.frame();
    agreed = p.boardA() == p.boardB();
  }
  EXPECT_TRUE(agreed) << "A sees " << p.boardA().dump() << "\nB sees " << p.boardB().dump();
  for (auto* c : {p.a.get(), p.b.get()}) {
    EXPECT_GE(logCount(c->ctx(), "Synced"), kRounds - 3);
    EXPECT_FALSE(logHas(c->ctx(), "Didnt sync"));
    EXPECT_FALSE(logHas(c->ctx(), "refused"));
    for (auto& l : c->ctx().log.all()) EXPECT_NE(l.level, ek::LogLevel::Error) << l.text;
  }
}

TEST(JitteryLinkMatch, OpeningRoundsAt300ms250msOneWayKeepBothBoardsAlike) {
  playOpeningRounds({"300±250 ms", {0.005, 0.055}}, 3);
}

TEST(JitteryLinkMatch, OpeningRoundsWithTwoSecondStallsKeepBothBoardsAlike) {
  // 300±250 ms, and every 30 s of the game nothing passes for 2 s.
  playOpeningRounds({"2 s stalls", {0.005, 0.055, 3.0, 0.2}}, 4);
}

}  // namespace
