// The room service's rules, held by both implementations that carry calls between clients:
// the in-memory relay of one process and the relay room against the real emberkin-relay on
// loopback. The same cases run on both, so a match test on the in-memory pair meets what the
// real service does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/memory_relay.hpp"
#include "engine/relay_room.hpp"
#include "servers/relay/tests/relay_harness.hpp"

namespace {

using namespace std::chrono_literals;
using ek::RoomEventKind;

/// What one client's receiver got, with the room state it could see at that moment.
struct Seen {
  // Tells the two kinds of entry apart. A call leaves `kind` at its zero value, which may equal a
  // real event kind, so `isCall` has to be checked before `kind` means anything.
  bool isCall;
  RoomEventKind kind{};
  std::string text;  // the event's detail, or the call's method
  std::vector<ek::RpcArg> args;
  bool fromSelf = false;
  bool inRoomThen = false, masterThen = false;
  int playersThen = 0;
};

// Registers its own address with the room on construction, so it must stay where it was built and
// must not outlive the room it refers to.
class Recorder : public ek::RoomReceiver {
 public:
  explicit Recorder(ek::RoomService& room) : room_(room) { room.setReceiver(this); }
  void onRemoteCall(const ek::RemoteCall& c) override {
    // The room is asked for its state inside the callback. By the time a test looks at the entry,
    // later polls may have changed the membership or the master.
    seen.push_back({true, {}, c.method, c.args, c.fromSelf, room_.inRoom(), room_.isMasterClient(),
                    room_.playerCount()});
  }
  void onRoomEvent(const ek::RoomEvent& e) override {
    seen.push_back({false, e.kind, e.detail, {}, false, room_.inRoom(), room_.isMasterClient(),
                    room_.playerCount()});
  }
  /// Index of the first event of `kind` not yet taken, or -1.
  int find(RoomEventKind kind) const {
    // The search begins at `taken_`, but the result counts from the start of `seen`. It can
    // therefore index `seen` directly, and two results can be compared to tell which event came
    // first. Finding an event does not take it, so a repeated call gives the same index until
    // takeAll().
    for (size_t i = taken_; i < seen.size(); ++i)
      if (!seen[i].isCall && seen[i].kind == kind) return static_cast<int>(i);
    return -1;
  }
  /// Calls that arrived from others, in order.
  std::vector<const Seen*> callsFromOthers() const {
    // The pointers lead into `seen`, which may reallocate when the next entry arrives, so use them
    // before polling again. `taken_` plays no part here: the list covers the recorder's whole
    // life.
    std::vector<const Seen*> out;
    for (const auto& s : seen)
      if (s.isCall && !s.fromSelf) out.push_back(&s);
    return out;
  }
  /// Marks everything seen so far as taken, so find() looks only at what comes next.
  void takeAll() { taken_ = seen.size(); }
  // Entries are only ever appended, so an index stays good for the whole test, while a reference
  // or pointer holds only until the next callback.
  std::vector<Seen> seen;

 private:
  ek::RoomService& room_;
  size_t taken_ = 0;
};

/// One implementation of the service, with the clients it makes.
class World {
 public:
  virtual ~World() = default;
  virtual std::unique_ptr<ek::RoomService> client(const std::string& name) = 0;
  /// Stops the service under its clients, as a relay that shuts down.
  virtual void stopService() = 0;
  /// How long to keep polling for something to arrive.
  virtual std::chrono::milliseconds patience() const = 0;
};

class MemoryWorld : public World {
 public:
  std::unique_ptr<ek::RoomService> client(const std::string& name) override {
    return relay_.client(name);
  }
  void stopService() override { relay_.stop("the relay is stopping"); }
  // Every poll hands over what the relay answered at the last one; a few polls settle it.
  std::chrono::milliseconds patience() const override { return 1000ms; }

 private:
  ek::MemoryRelay relay_;
};

class RelayWorld : public World {
 public:
  // CallsKeepTheirArgumentsAndEachSendersOrder sends 2000 calls in one loop without a pause and
  // expects every one to arrive, so the relay's limit on calls per second matters to it.
  RelayWorld() : relay_(std::vector<std::string>{"--max-calls-per-second", "0"}) {}
  std::unique_ptr<ek::RoomService> client(const std::string& name) override {
    return std::make_unique<ek::RelayRoom>(ek::RelayAddress{"127.0.0.1", relay_.port()}, name);
  }
  void stopService() override { relay_.terminate(std::chrono::milliseconds(5000), SIGINT); }
  std::chrono::milliseconds patience() const override { return 5000ms; }

 private:
  relaytest::RelayProcess relay_;
};

// `rec` refers to `*room`, so it is declared second and is destroyed first.
struct Player {
  std::unique_ptr<ek::RoomService> room;
  std::unique_ptr<Recorder> rec;
};

class RoomContract : public ::testing::TestWithParam<std::string> {
 protected:
  // gtest builds a new fixture for each case, so every test starts with a service of its own that
  // has no rooms. Any parameter other than "memory" selects the relay.
  void SetUp() override {
    if (GetParam() == "memory")
      world_ = std::make_unique<MemoryWorld>();
    else
      world_ = std::make_unique<RelayWorld>();
  }

  // Returns a client that has already reached the lobby. The reference stays valid when more
  // players are added, because the vector holds pointers and only those move as it grows.
  Player& player(const std::string& name, const std::string& version = "1.0") {
    auto p = std::make_unique<Player>();
    p->room = world_->client(name);
    // The recorder is attached before connect(), so even the first connection events are recorded.
    p->rec = std::make_unique<Recorder>(*p->room);
    p->room->connect(version);
    // The player has to be in `players_` before the wait below, since waitFor() polls only the
    // clients in that list.
    players_.push_back(std::move(p));
    Player& me = *players_.back();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns a reference.
    EXPECT_TRUE(waitFor([&] { return me.rec->find(RoomEventKind::JoinedLobby) >= 0; }))
        << name << " did not reach the lobby";
    return me;
  }
  /// Polls every client until `done` holds; false when the world's patience runs out first.
  bool waitFor(const std::function<bool()>& done) {
    // Each round polls everyone, tests the condition and only then looks at the clock, so `done`
    // is checked at least once after a poll. All clients are polled because what one of them waits
    // for may depend on another making progress.
    const auto until = std::chrono::steady_clock::now() + world_->patience();
    for (;;) {
      for (auto& p : players_) p->room->poll();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(1ms);
    }
  }
  // An event that was recorded earlier and not yet taken satisfies this at once. Call takeAll()
  // before the action when a fresh one is meant.
  bool waitEvent(Player& p, RoomEventKind kind) {
    return waitFor([&] { return p.rec->find(kind) >= 0; });
  }
  /// Seats `p` as the game's matchmaking does: a random room, else "Room " + the listed count.
  void matchmake(Player& p) {
    // Without this, a JoinedRoom or JoinRandomFailed left from an earlier search would end the
    // wait below before the service has answered.
    p.rec->takeAll();
    p.room->joinRandomRoom();
    ASSERT_TRUE(waitFor([&] {
      return p.rec->find(RoomEventKind::JoinedRoom) >= 0 ||
             p.rec->find(RoomEventKind::JoinRandomFailed) >= 0;
    }));
    if (p.rec->find(RoomEventKind::JoinedRoom) >= 0) return;
    // With no rooms listed the name is "Room 0", with one listed it is "Room 1". The limit of 2
    // closes the room to further searchers once an opponent sits down.
    p.room->joinOrCreateRoom("Room " + std::to_string(p.room->listedRoomCount()), 2);
    ASSERT_TRUE(waitEvent(p, RoomEventKind::JoinedRoom));
  }
  void joinNamed(Player& p, const std::string& room, int maxPlayers) {
    p.rec->takeAll();
    p.room->joinOrCreateRoom(room, maxPlayers);
    ASSERT_TRUE(waitEvent(p, RoomEventKind::JoinedRoom)) << room;
  }

  // Declared before `players_`: members are destroyed in reverse order, so the clients go before
  // the service they talk to.
  std::unique_ptr<World> world_;
  std::vector<std::unique_ptr<Player>> players_;
};

TEST_P(RoomContract, MatchmakingSeatsTwoPlayersAndTheSecondStartsTheMatch) {
  Player& a = player("a");
  EXPECT_EQ(a.room->listedRoomCount(), 0);
  matchmake(a);
  EXPECT_EQ(a.room->roomName(), "Room 0");
  EXPECT_TRUE(a.room->isMasterClient());
  EXPECT_EQ(a.room->playerCount(), 1);
  Player& b = player("b");
  EXPECT_EQ(b.room->listedRoomCount(), 1);
  matchmake(b);
  EXPECT_EQ(b.room->roomName(), "Room 0");
  EXPECT_FALSE(b.room->isMasterClient());
  EXPECT_EQ(b.room->playerCount(), 2);
  ASSERT_TRUE(waitEvent(a, RoomEventKind::PlayerEntered));
  EXPECT_EQ(a.rec->seen[a.rec->find(RoomEventKind::PlayerEntered)].text, "b");
  EXPECT_EQ(a.room->playerCount(), 2);

  // The sender runs its own copy inside rpc(), before anything reaches the other client.
  const size_t before = b.rec->seen.size();
  b.room->rpc("StartGameRpc", {}, false);
  // Nothing is polled between rpc() and this check, so the one new entry can only come from inside
  // the call itself.
  ASSERT_EQ(b.rec->seen.size(), before + 1);
  EXPECT_TRUE(b.rec->seen.back().fromSelf);
  ASSERT_TRUE(waitFor([&] { return a.rec->callsFromOthers().size() == 1; }));
  EXPECT_EQ(a.rec->callsFromOthers()[0]->text, "StartGameRpc");
  // A third searcher finds no open room and names the next one.
  Player& c = player("c");
  // "Room 0" is full but still listed, so the random join fails, the count is 1 and the new room
  // becomes "Room 1".
  matchmake(c);
  EXPECT_EQ(c.room->roomName(), "Room 1");
  EXPECT_TRUE(c.room->isMasterClient());
}

TEST_P(RoomContract, CallsKeepTheirArgumentsAndEachSendersOrder) {
  Player& a = player("a");
  Player& b = player("b");
  joinNamed(a, "r", 2);
  joinNamed(b, "r", 2);
  constexpr int kCalls = 2000;
  // Call 9, for instance, carries 9, "slot 1" and false. The text is built as a std::string
  // because a bare literal is a pointer, which can also convert to bool.
  for (int i = 0; i < kCalls; ++i)
    a.room->rpc("doBasicDmgMove", {int32_t{i}, std::string("slot ") + std::to_string(i % 8), i % 2 == 0}, false);
  ASSERT_TRUE(waitFor([&] { return b.rec->callsFromOthers().size() == kCalls; }));
  const auto calls = b.rec->callsFromOthers();
  for (int i = 0; i < kCalls; ++i) {
    const std::vector<ek::RpcArg> want = {int32_t{i}, std::string("slot ") + std::to_string(i % 8), i % 2 == 0};
    ASSERT_EQ(calls[i]->args, want) << i;
  }
  // The sender's own 2000 local runs are marked `fromSelf` and skipped, so an entry here would be
  // a copy sent back by the service.
  EXPECT_TRUE(a.rec->callsFromOthers().empty()) << "no echo of one's own calls";
}

TEST_P(RoomContract, ALateJoinerGetsTheBufferedCallsInArrivalOrderRightAfterJoining) {
  Player& a = player("a");
  Player& b = player("b");
  joinNamed(a, "r", 3);
  joinNamed(b, "r", 3);
  ASSERT_TRUE(waitEvent(a, RoomEventKind::PlayerEntered));
  a.room->rpc("writeDeckA", {std::string("1,2,3")}, true);
  // Waiting for each deck call to reach the other side before the next is sent fixes their order
  // at the service. Sent together from two clients, they could arrive either way round.
  ASSERT_TRUE(waitFor([&] { return b.rec->callsFromOthers().size() == 1; }));
  b.room->rpc("writeDeckB", {std::string("4,5")}, true);
  ASSERT_TRUE(waitFor([&] { return a.rec->callsFromOthers().size() == 1; }));
  // This call is not buffered. `b` receives it, giving three calls from `a`, but the late joiner
  // must not: of the four calls sent, `c` gets three.
  a.room->rpc("changeTurn", {}, false);
  a.room->rpc("spawnTheGod", {true}, true);
  ASSERT_TRUE(waitFor([&] { return b.rec->callsFromOthers().size() == 3; }));
  Player& c = player("c");
  joinNamed(c, "r", 3);
  ASSERT_TRUE(waitFor([&] { return c.rec->callsFromOthers().size() == 3; }));
  const int joined = c.rec->find(RoomEventKind::JoinedRoom);
  std::vector<std::string> order;
  // Covers the three entries directly after JoinedRoom. An event or a stray call among them fails
  // the checks, which is how "right after" is tested.
  for (size_t i = joined + 1; i < joined + 4u; ++i) {
    ASSERT_TRUE(c.rec->seen[i].isCall) << "the replay comes right after JoinedRoom";
    EXPECT_TRUE(c.rec->seen[i].inRoomThen);
    order.push_back(c.rec->seen[i].text);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"writeDeckA", "writeDeckB", "spawnTheGod"}));
}

TEST_P(RoomContract, TheMasterPassesOnWhenItLeaves) {
  Player& a = player("a");
  Player& b = player("b");
  joinNamed(a, "r", 2);
  joinNamed(b, "r", 2);
  ASSERT_TRUE(waitEvent(a, RoomEventKind::PlayerEntered));
  // Must come before `a` leaves, so that the events awaited below belong to this departure.
  b.rec->takeAll();
  a.room->leaveRoom();
  ASSERT_TRUE(waitEvent(a, RoomEventKind::LeftRoom));
  EXPECT_FALSE(a.room->inRoom());
  ASSERT_TRUE(waitEvent(b, RoomEventKind::MasterChanged));
  // Looked up once MasterChanged has arrived, so the departure has to be reported no later than
  // the change of master. The reference is read before the next poll can add to `seen`.
  const Seen& left = b.rec->seen[b.rec->find(RoomEventKind::PlayerLeft)];
  EXPECT_EQ(left.text, "a");
  EXPECT_TRUE(left.inRoomThen) << "the one who stays is still in the room as it hears of it";
  EXPECT_EQ(left.playersThen, 1);
  EXPECT_TRUE(b.room->isMasterClient());
  // The room has space again and a newcomer finds it.
  Player& c = player("c");
  matchmake(c);
  EXPECT_EQ(c.room->roomName(), "r");
  EXPECT_FALSE(c.room->isMasterClient());
}

TEST_P(RoomContract, VersionsApartAndRefusedJoinsReported) {
  Player& a = player("a", "1.0");
  joinNamed(a, "Room 0", 2);
  Player& other = player("other", "0.9");
  EXPECT_EQ(other.room->listedRoomCount(), 0) << "rooms of another version are not listed";
  other.room->joinRandomRoom();
  // "Room 0" still has a free seat at this point, so the version alone keeps `other` out.
  ASSERT_TRUE(waitEvent(other, RoomEventKind::JoinRandomFailed));
  Player& b = player("b");
  // Takes the last seat, so the join by `c` that follows is refused because the room is full.
  joinNamed(b, "Room 0", 2);
  Player& c = player("c");
  c.room->joinOrCreateRoom("Room 0", 2);
  ASSERT_TRUE(waitEvent(c, RoomEventKind::JoinFailed));
  EXPECT_FALSE(c.room->inRoom());
  c.room->createRoom("Room 0", 2);
  c.rec->takeAll();
  // The takeAll() above drops the refusal of the join, so this waits for the answer to
  // createRoom(), whose name is already in use. That order works because the answer is handed over
  // by a later poll and not inside createRoom().
  ASSERT_TRUE(waitEvent(c, RoomEventKind::JoinFailed));
  EXPECT_TRUE(c.room->connected());
}

TEST_P(RoomContract, DisconnectingLeavesTheRoomAndTheOtherHearsIt) {
  Player& a = player("a");
  Player& b = player("b");
  joinNamed(a, "r", 2);
  joinNamed(b, "r", 2);
  ASSERT_TRUE(waitEvent(a, RoomEventKind::PlayerEntered));
  b.room->disconnect();
  ASSERT_TRUE(waitEvent(b, RoomEventKind::Disconnected));
  const int left = b.rec->find(RoomEventKind::LeftRoom);
  // Checked first because a missing event gives -1, which would pass the comparison below.
  ASSERT_GE(left, 0);
  EXPECT_LT(left, b.rec->find(RoomEventKind::Disconnected));
  EXPECT_FALSE(b.room->connected());
  EXPECT_FALSE(b.room->inRoom());
  ASSERT_TRUE(waitEvent(a, RoomEventKind::PlayerLeft));
  // The one who left can come back.
  b.rec->takeAll();
  b.room->connect("1.0");
  ASSERT_TRUE(waitEvent(b, RoomEventKind::JoinedLobby));
  // The room holds two and `a` is still in it, so this succeeds only if the disconnect freed the
  // seat.
  joinNamed(b, "r", 2);
}

TEST_P(RoomContract, AStoppingServiceTellsEveryClientTheRoomIsLost) {
  Player& a = player("a");
  Player& b = player("b");
  joinNamed(a, "r", 2);
  joinNamed(b, "r", 2);
  world_->stopService();
  // Waiting on `a` polls `b` too, so the events of `b` may already be recorded when its turn
  // comes; they are still found, as nothing has taken them.
  for (Player* p : {&a, &b}) {
    ASSERT_TRUE(waitEvent(*p, RoomEventKind::Disconnected));
    const int lost = p->rec->find(RoomEventKind::LeftRoom);
    ASSERT_GE(lost, 0);
    EXPECT_FALSE(p->rec->seen[lost].text.empty()) << "the loss says why";
    EXPECT_FALSE(p->room->inRoom());
    EXPECT_FALSE(p->room->connected());
  }
}

// The names are the ones SetUp() compares against, and the lambda puts them into the test names,
// so a failure shows which service broke the rule.
INSTANTIATE_TEST_SUITE_P(BothServices, RoomContract, ::testing::Values("memory", "relay"),
                         [](const auto& info) { return info.param; });

// --- the relay room alone ------------------------------------------------------------------

TEST(RelayRoom, AnAddressIsHostColonPort) {
  struct Case {
    std::string text;
    bool ok;
    std::string host;
    int port;
  };
  // Ports run from 1 to 65535, with both neighbours, 0 and 65536, refused. The brackets around an
  // IPv6 host are stripped, and anything after the digits spoils the port.
  for (const auto& c : std::vector<Case>{{"127.0.0.1:8096", true, "127.0.0.1", 8096},
                                         {"relay.example:1", true, "relay.example", 1},
                                         {"[::1]:65535", true, "::1", 65535},
                                         {"127.0.0.1", false, "", 0},
                                         {":8096", false, "", 0},
                                         {"host:", false, "", 0},
                                         {"host:0", false, "", 0},
                                         {"host:65536", false, "", 0},
                                         {"host:80x", false, "", 0},
                                         {"host:-1", false, "", 0}}) {
    const auto a = ek::parseRelayAddress(c.text);
    ASSERT_EQ(a.has_value(), c.ok) << c.text;
    if (!a) continue;
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
  }
}

// Polls until `rec` has seen `kind`, for at most `within`.
bool pollFor(ek::RoomService& room, Recorder& rec, RoomEventKind kind, std::chrono::milliseconds within) {
  // For rooms made outside the fixture. It polls this one client only, so a second client stands
  // still meanwhile.
  const auto until = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < until) {
    room.poll();
    if (rec.find(kind) >= 0) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

TEST(RelayRoom, NoRelayListeningIsAConnectionFailure) {
  // A port that was free a moment ago: nothing listens there.
  const int port = relaytest::freePort();
  ek::RelayRoom room({"127.0.0.1", port}, "a");
  Recorder rec(room);
  room.connect("1.0");
  ASSERT_TRUE(pollFor(room, rec, RoomEventKind::ConnectionFailed, 5000ms));
  EXPECT_FALSE(rec.seen[rec.find(RoomEventKind::ConnectionFailed)].text.empty());
  EXPECT_FALSE(room.connected());
  // Disconnected is kept for a connection that existed; a failed attempt reports ConnectionFailed
  // alone.
  EXPECT_EQ(rec.find(RoomEventKind::Disconnected), -1);
}

TEST(RelayRoom, ARelayThatFallsSilentIsGivenUp) {
  // A listener that accepts and then never says a word.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, so bind() picks a free one and getsockname() below reads back which it
  // was, in network byte order.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // accept() is never called. The kernel completes the handshake for a listening socket by itself,
  // so the client connects and then hears nothing.
  listen(fd, 4);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ek::RelayRoom room({"127.0.0.1", ntohs(a.sin_port)}, "a", {1000, 50, 300});
  Recorder rec(room);
  room.connect("1.0");
  // The listener sends no bytes, so this event has to come from the connection alone.
  ASSERT_TRUE(pollFor(room, rec, RoomEventKind::ConnectedToMaster, 2000ms));
  ASSERT_TRUE(pollFor(room, rec, RoomEventKind::Disconnected, 3000ms));
  EXPECT_NE(rec.seen[rec.find(RoomEventKind::Disconnected)].text.find("stopped answering"),
            std::string::npos);
  close(fd);
}

TEST(RelayRoom, OfflineModeIsTheOfflineRoomsWithNoRelayNeeded) {
  ek::RelayRoom room({"127.0.0.1", 1}, "a");
  Recorder rec(room);
  // Set before connect(), so that the address given above is never needed.
  room.setOfflineMode(true);
  room.connect("1.0");
  room.createRoom("offline room", 1);
  room.poll();
  EXPECT_GE(rec.find(RoomEventKind::ConnectedToMaster), 0);
  EXPECT_GE(rec.find(RoomEventKind::JoinedRoom), 0);
  EXPECT_TRUE(room.isMasterClient());
  EXPECT_TRUE(room.inRoom());
  room.rpc("changeTurn", {}, false);
  ASSERT_FALSE(rec.seen.empty());
  EXPECT_TRUE(rec.seen.back().isCall);
  EXPECT_EQ(rec.seen.back().text, "changeTurn");
}

}  // namespace

namespace {

TEST(RelayRoom, AJoinOfARoomOnAnotherNodeFollowsItThere) {
  // Declared before the relays that use it, so it is destroyed after them.
  relaytest::RedisProcess redis;
  relaytest::RelayProcess one({"--redis", redis.address()});
  relaytest::RelayProcess two({"--redis", redis.address()});
  ek::RelayRoom a({"127.0.0.1", one.port()}, "a");
  ek::RelayRoom b({"127.0.0.1", two.port()}, "b");
  Recorder ra(a), rb(b);
  a.connect("1.0");
  b.connect("1.0");
  ASSERT_TRUE(pollFor(a, ra, RoomEventKind::JoinedLobby, 5000ms));
  a.joinOrCreateRoom("Room 0", 2);
  ASSERT_TRUE(pollFor(a, ra, RoomEventKind::JoinedRoom, 5000ms));
  // `b` is polled for the first time here, after the room on the other node exists, so the count
  // checked next can include it.
  ASSERT_TRUE(pollFor(b, rb, RoomEventKind::JoinedLobby, 5000ms));
  EXPECT_EQ(b.listedRoomCount(), 1) << "the other node lists the room";
  b.joinRandomRoom();
  ASSERT_TRUE(pollFor(b, rb, RoomEventKind::JoinedRoom, 5000ms));
  EXPECT_EQ(b.roomName(), "Room 0");
  EXPECT_EQ(b.address().port, one.port()) << "b now speaks to the node that owns the room";
  const auto count = [&](RoomEventKind k) {
    // Counts over everything recorded, since find() would show only the first and hide a repeated
    // event caused by the move.
    return std::count_if(rb.seen.begin(), rb.seen.end(), [k](const Seen& s) { return !s.isCall && s.kind == k; });
  };
  EXPECT_EQ(count(RoomEventKind::ConnectedToMaster), 1) << "the move is not a new connection";
  EXPECT_EQ(count(RoomEventKind::JoinedLobby), 1);
  EXPECT_EQ(count(RoomEventKind::JoinedRoom), 1);
  EXPECT_EQ(b.playerCount(), 2);
  EXPECT_FALSE(b.isMasterClient());
  b.rpc("StartGameRpc", {}, false);
  const auto until = std::chrono::steady_clock::now() + 5s;
  // Only `a` is polled. The call from `b` has to leave without another poll on its side.
  while (ra.callsFromOthers().empty() && std::chrono::steady_clock::now() < until) {
    a.poll();
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_EQ(ra.callsFromOthers().size(), 1u);
  EXPECT_EQ(ra.callsFromOthers()[0]->text, "StartGameRpc");
}

}  // namespace
