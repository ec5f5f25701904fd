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

namespace {

TEST(RelayDrain, ADrainingNodesRoomsAreNotOfferedByTheOtherNodes) {
  RedisProcess redis;
  RelayProcess draining({"--redis", redis.address(), "--drain-timeout-ms", "30000"});
  RelayProcess other({"--redis", redis.address()});
  auto waiting = Client::hello(draining.port(), "waiting");
  waiting->join("Room 0");
  auto searcher = Client::hello(other.port(), "searcher");
  searcher->send(proto::JoinRandom{});
  EXPECT_EQ(searcher->expect<proto::Redirect>().port, draining.port());
  draining.signal(SIGTERM);
  ASSERT_TRUE(draining.logHas("\"event\":\"draining\""));
  // Still listed (its match may yet be played), but full: a random join looks elsewhere.
  searcher->send(proto::JoinRandom{});
  searcher->expect<proto::JoinRandomFailed>();
  searcher->send(proto::ListRooms{});
  const auto list = searcher->expect<proto::RoomList>();
  ASSERT_EQ(list.rooms.size(), 1u);
  EXPECT_FALSE(list.rooms[0].open);
  // Its player leaves: the node has nothing left to wait for and stops.
  waiting.reset();
  EXPECT_EQ(draining.terminate(5000ms, 0), 0);
}

}  // namespace
