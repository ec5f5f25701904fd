// The room promises of the real relay process on loopback: versions apart, random join and its
// failure, the player limit under racing joins, the master hand-over, buffered replay, per-sender
// order, sender stamping and the room a client may reach.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>

#include "servers/relay/tests/relay_harness.hpp"

namespace {

using namespace relaytest;
using namespace std::chrono_literals;

// Calls are unbuffered unless a test asks otherwise, so only those sent with true can turn up in a
// later joiner's replay.
proto::Call call(std::string method, std::vector<proto::Arg> args = {}, bool buffered = false) {
  return proto::Call{std::move(method), std::move(args), buffered};
}

TEST(RelayRooms, ClientsOfDifferentVersionsNeverMeet) {
  RelayProcess relay;
  auto oldClient = Client::hello(relay.port(), "old", "0.9");
  auto newClient = Client::hello(relay.port(), "new", "1.0");
  oldClient->join("Room 0");
  newClient->send(proto::ListRooms{});
  EXPECT_TRUE(newClient->expect<proto::RoomList>().rooms.empty());
  // The 0.9 room has a free seat, so only the version difference can make this random join fail.
  newClient->send(proto::JoinRandom{});
  newClient->expect<proto::JoinRandomFailed>();
  // The same name is another room for another version.
  const auto joined = newClient->join("Room 0");
  ASSERT_EQ(joined.players.size(), 1u);
  EXPECT_EQ(joined.players[0].clientId, newClient->id);
  // Had the new client been seated in the old room, a PlayerEntered would be waiting here; 200 ms
  // of silence shows the two rooms are separate.
  EXPECT_FALSE(oldClient->next(200ms)) << "no one entered the 0.9 room";
}

TEST(RelayRooms, JoinRandomTakesAnOpenRoomWithSpaceOrFails) {
  RelayProcess relay;
  auto a = Client::hello(relay.port(), "a");
  // With no room on the relay at all, a random join fails rather than creating one.
  a->send(proto::JoinRandom{});
  EXPECT_FALSE(a->expect<proto::JoinRandomFailed>().reason.empty());
  a->join("Room 0");
  auto b = Client::hello(relay.port(), "b");
  b->send(proto::JoinRandom{});
  const auto joined = b->expect<proto::RoomJoined>();
  EXPECT_EQ(joined.roomName, "Room 0");
  EXPECT_EQ(joined.masterId, a->id);
  ASSERT_EQ(joined.players.size(), 2u);
  EXPECT_EQ(a->expect<proto::PlayerEntered>().player.clientId, b->id);
  // The room is full now: a third client finds no room.
  auto c = Client::hello(relay.port(), "c");
  c->send(proto::JoinRandom{});
  c->expect<proto::JoinRandomFailed>();
  c->send(proto::ListRooms{});
  // A full room stays in the list with open set to false, so the list still counts rooms that
  // random joins pass over.
  const auto list = c->expect<proto::RoomList>();
  ASSERT_EQ(list.rooms.size(), 1u);
  EXPECT_EQ(list.rooms[0].name, "Room 0");
  EXPECT_EQ(list.rooms[0].players, 2);
  EXPECT_EQ(list.rooms[0].maxPlayers, 2);
  EXPECT_FALSE(list.rooms[0].open);
}

TEST(RelayRooms, TwoHundredRacingJoinsHoldThePlayerLimit) {
  RelayProcess relay;
  constexpr int kClients = 200;
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < kClients; ++i)
    clients.push_back(Client::hello(relay.port(), "c" + std::to_string(i)));
  // All joins are sent before any answer is read, so the relay has many of them in hand at once
  // and the last seat is truly contested.
  for (auto& c : clients) c->send(proto::JoinOrCreate{"Room 0", 2});
  int joined = 0, refused = 0;
  for (auto& c : clients) {
    // The first frame each client gets must be the answer to its own join: the first to be seated
    // hears of the second only after its own RoomJoined.
    auto m = c->next();
    ASSERT_TRUE(m);
    if (auto* j = std::get_if<proto::RoomJoined>(&*m)) {
      EXPECT_LE(j->players.size(), 2u);
      ++joined;
    } else {
      ASSERT_TRUE(std::holds_alternative<proto::Error>(*m));
      // A full room refuses the join but keeps the connection, so a refused client can go on
      // asking. The list request below relies on this when clients[0] is among the refused.
      EXPECT_FALSE(std::get<proto::Error>(*m).fatal);
      ++refused;
    }
  }
  // Both counts are needed: 2 joined and 198 refused account for all 200 clients, so none was
  // seated beyond the limit or left without an answer.
  EXPECT_EQ(joined, 2);
  EXPECT_EQ(refused, kClients - 2);
  clients[0]->send(proto::ListRooms{});
  // Skip a possible PlayerEntered before the list.
  for (;;) {
    auto m = clients[0]->next();
    ASSERT_TRUE(m);
    if (auto* l = std::get_if<proto::RoomList>(&*m)) {
      ASSERT_EQ(l->rooms.size(), 1u);
      EXPECT_EQ(l->rooms[0].players, 2);
      break;
    }
  }
}

TEST(RelayRooms, RacingJoinsOfMatchmakingEndInRoomsOfTheLimit) {
  // Every client tries a random room and, failing, the room named after the count of listed
  // rooms, as the game's matchmaking does; whatever the interleaving, no room exceeds 2.
  RelayProcess relay;
  constexpr int kClients = 200;
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < kClients; ++i)
    clients.push_back(Client::hello(relay.port(), "c" + std::to_string(i)));
  std::vector<std::thread> threads;
  std::atomic<int> inRooms{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // Thread t drives clients t, t+8, t+16 and so on, 25 each, so no client is ever used by two
      // threads.
      for (int i = t; i < kClients; i += 8) {
        Client& c = *clients[i];
        for (int attempt = 0; attempt < 50; ++attempt) {
          c.send(proto::JoinRandom{});
          auto m = c.next();
          if (m && std::holds_alternative<proto::RoomJoined>(*m)) break;
          c.send(proto::ListRooms{});
          auto list = c.expect<proto::RoomList>();
          // With 3 rooms listed the client asks for "Room 3". Several threads may read the same
          // count and ask for the same name: the first two share the room and the others are
          // refused and start over with a new random join.
          c.send(proto::JoinOrCreate{"Room " + std::to_string(list.rooms.size()), 2});
          m = c.next();
          if (m && std::holds_alternative<proto::RoomJoined>(*m)) break;
        }
        ++inRooms;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(inRooms.load(), kClients);
  // The list settles once every join has been counted; no room ever holds more than two.
  auto probe = Client::hello(relay.port(), "probe");
  int seated = 0;
  const auto until = std::chrono::steady_clock::now() + 10s;
  // Every snapshot is checked against the limit, not just the last, while the seats are summed
  // afresh each round. The loop ends when all 200 are seated or after 10 seconds, and the check
  // after it tells the two apart.
  do {
    probe->send(proto::ListRooms{});
    const auto list = probe->expect<proto::RoomList>();
    seated = 0;
    for (const auto& r : list.rooms) {
      EXPECT_LE(r.players, 2) << r.name;
      seated += r.players;
    }
  } while (seated != kClients && std::chrono::steady_clock::now() < until);
  EXPECT_EQ(seated, kClients);
}

TEST(RelayRooms, MasterPassesToTheLongestPresentPlayer) {
  RelayProcess relay;
  auto a = Client::hello(relay.port(), "a");
  auto b = Client::hello(relay.port(), "b");
  auto c = Client::hello(relay.port(), "c");
  // A limit of 3 makes room for all three, and the joins run one after another, so the order of
  // presence is known: a, b, c.
  EXPECT_EQ(a->join("r", 3).masterId, a->id);
  EXPECT_EQ(b->join("r", 3).masterId, a->id);
  // The arrivals are read off here, two for a and one for b, so that the departure is the next
  // thing b and c hear.
  a->expect<proto::PlayerEntered>();
  EXPECT_EQ(c->join("r", 3).masterId, a->id);
  a->expect<proto::PlayerEntered>();
  b->expect<proto::PlayerEntered>();
  a->send(proto::Leave{});
  for (Client* other : {b.get(), c.get()}) {
    // Those who stay hear first who left and then who is master now. The choice is b, who joined
    // before c, and both are told the same.
    EXPECT_EQ(other->expect<proto::PlayerLeft>().player.clientId, a->id);
    EXPECT_EQ(other->expect<proto::MasterChanged>().masterId, b->id);
  }
  // A dropped master hands over the same way.
  b->closeNow();
  EXPECT_EQ(c->expect<proto::PlayerLeft>().player.clientId, b->id);
  EXPECT_EQ(c->expect<proto::MasterChanged>().masterId, c->id);
}

TEST(RelayRooms, BufferedCallsReplayInArrivalOrderToALateJoiner) {
  RelayProcess relay;
  auto a = Client::hello(relay.port(), "a");
  auto b = Client::hello(relay.port(), "b");
  a->join("r", 3);
  b->join("r", 3);
  a->expect<proto::PlayerEntered>();
  // Each call is seen by the other before the next is sent, so the arrival order is known.
  a->send(call("writeDeckA", {std::string("1,2,3"), int32_t{4}}, true));
  EXPECT_EQ(b->expect<proto::CallNotice>().method, "writeDeckA");
  b->send(call("writeDeckB", {std::string("5,6"), int32_t{7}}, true));
  EXPECT_EQ(a->expect<proto::CallNotice>().method, "writeDeckB");
  // Sent live to b like the others but not kept, so it must be missing from what c gets.
  a->send(call("notKept", {}, false));
  a->send(call("spawnTheGod", {true}, true));
  EXPECT_EQ(b->expect<proto::CallNotice>().method, "notKept");
  EXPECT_EQ(b->expect<proto::CallNotice>().method, "spawnTheGod");
  auto c = Client::hello(relay.port(), "c");
  c->join("r", 3);
  std::vector<std::pair<int32_t, std::string>> replay;
  // Three calls were sent as buffered, so c reads three; a fourth would show up in the silence
  // check at the end.
  for (int i = 0; i < 3; ++i) {
    const auto n = c->expect<proto::CallNotice>();
    EXPECT_TRUE(n.buffered);
    replay.emplace_back(n.senderId, n.method);
  }
  // The pairs keep the original sender as well as the method: a, b, a. A replay grouped by sender,
  // or stamped with someone else, would not match.
  const std::vector<std::pair<int32_t, std::string>> want = {
      {a->id, "writeDeckA"}, {b->id, "writeDeckB"}, {a->id, "spawnTheGod"}};
  EXPECT_EQ(replay, want);
  EXPECT_FALSE(c->next(200ms)) << "the unbuffered call is not replayed";
}

TEST(RelayRooms, CallsOfOneSenderArriveInOrderAcrossThousands) {
  // Each sender pushes 5000 calls as fast as it can and all of them must arrive, so the rate
  // setting is given as 0 here.
  RelayProcess relay({"--max-calls-per-second", "0"});
  auto a = Client::hello(relay.port(), "a");
  auto b = Client::hello(relay.port(), "b");
  auto c = Client::hello(relay.port(), "c");
  a->join("r", 3);
  b->join("r", 3);
  c->join("r", 3);
  // a was first in the room and hears two arrivals, b hears one and c none. They are read now so
  // that only calls are left to read later.
  a->expect<proto::PlayerEntered>();
  a->expect<proto::PlayerEntered>();
  b->expect<proto::PlayerEntered>();
  constexpr int kCalls = 5000;
  // The threads only send; reading starts once both have ended. By then up to 10000 calls are on
  // their way to c and 5000 each to a and b, and none may be dropped.
  std::thread sendA([&] {
    for (int i = 0; i < kCalls; ++i) a->send(call("doBasicDmgMove", {int32_t{i}, int32_t{1}, true}));
  });
  std::thread sendB([&] {
    for (int i = 0; i < kCalls; ++i) b->send(call("doBasicDmgMove", {int32_t{i}, int32_t{2}, false}));
  });
  sendA.join();
  sendB.join();
  std::map<int32_t, int32_t> nextFrom = {{a->id, 0}, {b->id, 0}};
  for (int i = 0; i < 2 * kCalls; ++i) {
    const auto n = c->expect<proto::CallNotice>(5000ms);
    // Order is promised per sender only: A0, B0, A1 passes, A0, A2 fails. The number expected from
    // this sender is compared first and then stepped on.
    ASSERT_EQ(std::get<int32_t>(n.args[0]), nextFrom[n.senderId]++) << "sender " << n.senderId;
  }
  EXPECT_EQ(nextFrom[a->id], kCalls);
  EXPECT_EQ(nextFrom[b->id], kCalls);
  // The sender gets none of its own calls back: it ran them already.
  for (int i = 0; i < kCalls; ++i) EXPECT_EQ(a->expect<proto::CallNotice>().senderId, b->id);
  EXPECT_FALSE(a->next(100ms));
}

TEST(RelayRooms, EveryCallIsStampedWithItsRealSender) {
  RelayProcess relay;
  auto a = Client::hello(relay.port(), "a");
  auto b = Client::hello(relay.port(), "b");
  a->join("r");
  b->join("r");
  a->expect<proto::PlayerEntered>();
  // A client cannot claim to be another: the stamp is the relay's, whatever it sends.
  b->send(call("writeInfo", {std::string("Ann"), std::string("0"), false}));
  const auto n = a->expect<proto::CallNotice>();
  EXPECT_EQ(n.senderId, b->id);
  EXPECT_EQ(n.method, "writeInfo");
  // This relay runs without a ticket key, so the arguments arrive just as b sent them, the name
  // "Ann" included; only senderId tells who really called.
  const std::vector<proto::Arg> want = {std::string("Ann"), std::string("0"), false};
  EXPECT_EQ(n.args, want);
  EXPECT_FALSE(n.buffered);
}

TEST(RelayRooms, AClientReachesOnlyTheRoomItIsIn) {
  RelayProcess relay;
  auto a = Client::hello(relay.port(), "a");
  auto b = Client::hello(relay.port(), "b");
  auto outsider = Client::hello(relay.port(), "outsider");
  auto elsewhere = Client::hello(relay.port(), "elsewhere");
  a->join("r");
  b->join("r");
  a->expect<proto::PlayerEntered>();
  elsewhere->join("other");
  // Outside any room a call is refused, and does not reach any room.
  outsider->send(call("changeTurn"));
  const auto refusal = outsider->expect<proto::Error>();
  EXPECT_FALSE(refusal.fatal);
  // This sender is in a room, so its call is not refused; it must simply stay inside "other".
  elsewhere->send(call("changeTurn"));
  EXPECT_FALSE(a->next(200ms));
  // b needs only a short wait: the 200 ms spent on a have already given a stray call time to
  // arrive.
  EXPECT_FALSE(b->next(50ms));
  // After leaving, a client's calls no longer reach its old room.
  b->send(proto::Leave{});
  // Seeing PlayerLeft first makes sure that the relay has handled the Leave before b calls again.
  EXPECT_EQ(a->expect<proto::PlayerLeft>().player.clientId, b->id);
  b->send(call("changeTurn"));
  b->expect<proto::Error>();
  EXPECT_FALSE(a->next(200ms));
}

TEST(RelayRooms, SigtermWithoutADrainTellsEveryClientTheRoomIsLost) {
  RelayProcess relay({"--drain-timeout-ms", "0"});
  auto a = Client::hello(relay.port(), "a");
  auto b = Client::hello(relay.port(), "b");
  a->join("r");
  auto lobbyOnly = Client::hello(relay.port(), "lobby");
  // The relay has exited by the time the clients read, so each RoomLost must have been sent before
  // the process ended.
  EXPECT_EQ(relay.terminate(), 0);
  EXPECT_FALSE(a->expect<proto::RoomLost>().reason.empty());
  // b and lobbyOnly never joined a room, yet they are told as well, so the notice goes to
  // connections and not just to room members.
  b->expect<proto::RoomLost>();
  lobbyOnly->expect<proto::RoomLost>();
  EXPECT_TRUE(a->closedByRelay());
}

}  // namespace
