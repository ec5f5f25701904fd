// Several relay nodes sharing one lobby through a redis-server of the test's own: the room list
// and random joins span the nodes, a join of a room on another node is sent there, and clients
// that came in through different nodes meet and exchange calls.
#include <gtest/gtest.h>

#include "servers/relay/tests/relay_harness.hpp"

namespace {

using namespace relaytest;
using namespace std::chrono_literals;

struct TwoNodes {
  RedisProcess redis;
  RelayProcess one{{"--redis", redis.address()}};
  RelayProcess two{{"--redis", redis.address()}};
};

TEST(RelayNodes, ClientsOfTwoNodesMeetInOneRoomAndExchangeCalls) {
  TwoNodes nodes;
  auto a = Client::hello(nodes.one.port(), "a");
  a->join("Room 0");
  auto b = Client::hello(nodes.two.port(), "b");
  // The other node lists the room with its player count.
  b->send(proto::ListRooms{});
  const auto list = b->expect<proto::RoomList>();
  ASSERT_EQ(list.rooms.size(), 1u);
  EXPECT_EQ(list.rooms[0].name, "Room 0");
  EXPECT_EQ(list.rooms[0].players, 1);
  EXPECT_TRUE(list.rooms[0].open);
  // A random join there finds it, and says where it is.
  b->send(proto::JoinRandom{});
  const auto go = b->expect<proto::Redirect>();
  EXPECT_EQ(go.host, "127.0.0.1");
  EXPECT_EQ(go.port, nodes.one.port());
  auto b2 = Client::hello(go.port, "b");
  b2->send(proto::JoinRandom{});
  const auto joined = b2->expect<proto::RoomJoined>();
  EXPECT_EQ(joined.roomName, "Room 0");
  EXPECT_EQ(joined.masterId, a->id);
  a->expect<proto::PlayerEntered>();
  b2->send(proto::Call{"StartGameRpc", {}, false});
  EXPECT_EQ(a->expect<proto::CallNotice>().method, "StartGameRpc");
  a->send(proto::Call{"writeInfo", {std::string("Ann"), std::string("0"), true}, true});
  EXPECT_EQ(b2->expect<proto::CallNotice>().senderId, a->id);
  // Full now, on every node.
  auto c = Client::hello(nodes.two.port(), "c");
  c->send(proto::JoinRandom{});
  c->expect<proto::JoinRandomFailed>();
  c->send(proto::ListRooms{});
  EXPECT_EQ(c->expect<proto::RoomList>().rooms.at(0).players, 2);
}

TEST(RelayNodes, ANamedJoinGoesToTheOwningNodeAndTheLimitHoldsAcrossNodes) {
  TwoNodes nodes;
  constexpr int kClients = 100;
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < kClients; ++i)
    clients.push_back(Client::hello(i % 2 ? nodes.two.port() : nodes.one.port(), "c" + std::to_string(i)));
  for (auto& c : clients) c->send(proto::JoinOrCreate{"Room 0", 2});
  int joined = 0, refused = 0;
  std::vector<std::unique_ptr<Client>> followed;
  for (auto& c : clients) {
    auto m = c->next();
    ASSERT_TRUE(m);
    if (auto* r = std::get_if<proto::Redirect>(&*m)) {
      // The client follows: connects to the owner and asks again.
      followed.push_back(Client::hello(r->port, "again"));
      followed.back()->send(proto::JoinOrCreate{"Room 0", 2});
      continue;
    }
    if (std::holds_alternative<proto::RoomJoined>(*m))
      ++joined;
    else
      ++refused;
  }
  for (auto& c : followed) {
    auto m = c->next();
    ASSERT_TRUE(m);
    ASSERT_FALSE(std::holds_alternative<proto::Redirect>(*m)) << "the owner does not send it on";
    if (std::holds_alternative<proto::RoomJoined>(*m))
      ++joined;
    else
      ++refused;
  }
  EXPECT_EQ(joined, 2);
  EXPECT_EQ(refused, kClients - 2);
  EXPECT_GT(followed.size(), 0u);
}

TEST(RelayNodes, ARoomGoneFromItsNodeLeavesTheSharedList) {
  TwoNodes nodes;
  auto a = Client::hello(nodes.one.port(), "a");
  a->join("r");
  a->send(proto::Leave{});
  auto probe = Client::hello(nodes.two.port(), "probe");
  // The room's last player left: no node lists it, and its name may be taken anywhere.
  for (int i = 0; i < 50; ++i) {
    probe->send(proto::ListRooms{});
    if (probe->expect<proto::RoomList>().rooms.empty()) break;
    std::this_thread::sleep_for(10ms);
  }
  probe->send(proto::ListRooms{});
  EXPECT_TRUE(probe->expect<proto::RoomList>().rooms.empty());
  EXPECT_EQ(probe->join("r").players.size(), 1u);
  // A stopped node's rooms go with it.
  auto held = Client::hello(nodes.one.port(), "held");
  held->join("kept");
  EXPECT_EQ(nodes.one.terminate(5000ms, SIGINT), 0);
  probe->send(proto::ListRooms{});
  const auto list = probe->expect<proto::RoomList>();
  ASSERT_EQ(list.rooms.size(), 1u);
  EXPECT_EQ(list.rooms[0].name, "r");
}

TEST(RelayNodes, ARelayWithoutItsRedisDoesNotStart) {
  const int port = freePort();  // nothing listens there
  EXPECT_THROW(RelayProcess({"--redis", "127.0.0.1:" + std::to_string(port)}), std::runtime_error);
}

}  // namespace
