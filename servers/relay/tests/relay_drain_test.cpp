// A rolling restart: SIGTERM makes the node take no new players while the matches under way
// end, then it stops by itself; a match that does not end in the drain time hears "room lost".
#include <gtest/gtest.h>

#include <chrono>

#include "servers/relay/tests/relay_harness.hpp"

namespace {

using namespace relaytest;
using namespace std::chrono_literals;

int status(int httpPort, const std::string& path) {
  const std::string reply = httpGet(httpPort, path);
  return reply.size() > 12 ? std::stoi(reply.substr(9, 3)) : 0;
}

TEST(RelayDrain, AMatchUnderWayFinishesWhileTheNodeTakesNoNewRooms) {
  RelayProcess relay({"--drain-timeout-ms", "30000"}, true);
  HonestMatch match(relay.port(), "honest", 60, 20ms);
  ASSERT_TRUE(match.seated());
  relay.signal(SIGTERM);
  ASSERT_TRUE(relay.logHas("\"event\":\"draining\""));
  EXPECT_EQ(status(relay.httpPort(), "/ready"), 503);
  EXPECT_EQ(status(relay.httpPort(), "/health"), 200);
  // A searching player is turned away, with a reason, and looks elsewhere.
  auto searcher = Client::hello(relay.port(), "searcher");
  searcher->send(proto::JoinRandom{});
  EXPECT_NE(searcher->expect<proto::JoinRandomFailed>().reason.find("restarting"), std::string::npos);
  searcher->send(proto::JoinOrCreate{"Room 0", 2});
  EXPECT_FALSE(searcher->expect<proto::Error>().fatal);
  searcher.reset();
  EXPECT_TRUE(relay.alive());
  // The match plays to its end; then the node stops on its own, well before the drain limit.
  EXPECT_EQ(match.result(), "");
  EXPECT_EQ(relay.terminate(5000ms, 0), 0);
  EXPECT_TRUE(relay.logHas("\"reason\":\"drained\""));
}

TEST(RelayDrain, AMatchLongerThanTheDrainLimitHearsRoomLost) {
  RelayProcess relay({"--drain-timeout-ms", "500"});
  auto a = Client::hello(relay.port(), "a");
  auto b = Client::hello(relay.port(), "b");
  a->join("r");
  b->join("r");
  a->expect<proto::PlayerEntered>();
  const auto start = std::chrono::steady_clock::now();
  relay.signal(SIGTERM);
  EXPECT_FALSE(a->expect<proto::RoomLost>(3000ms).reason.empty());
  b->expect<proto::RoomLost>();
  EXPECT_GE(std::chrono::steady_clock::now() - start, 450ms);
  EXPECT_EQ(relay.terminate(5000ms, 0), 0);
}

}  // namespace
