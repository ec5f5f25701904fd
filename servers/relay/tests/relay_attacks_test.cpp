// One attacker against the real relay process, each attack while an honest pair plays a whole
// match on the same node: the attacker is bounded (dropped, refused or timed out) and the
// honest players never notice. Attackers come from 127.0.0.2 and up, the honest pair from
// 127.0.0.1, so the per-address bounds tell them apart as they would tell real players apart.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "servers/relay/tests/relay_harness.hpp"

namespace {

using namespace relaytest;
using namespace std::chrono_literals;

/// A metric's value from the relay's /metrics page (-1 when it is not there).
double metric(int httpPort, const std::string& line) {
  const std::string page = httpGet(httpPort, "/metrics");
  const auto at = page.find("\n" + line + " ");
  return at == std::string::npos ? -1 : std::stod(page.substr(at + line.size() + 2));
}

/// A buffered call of about 16 KB: 16 texts of 1,000 bytes, within every per-call limit.
proto::Call bigBufferedCall() {
  std::vector<proto::Arg> args(16, std::string(1000, 'x'));
  return proto::Call{"writeDeckA", std::move(args), true};
}

TEST(RelayAttacks, ARoomFullOfBufferedCallsCannotBlockMatchmaking) {
  RelayProcess relay;
  HonestMatch match(relay.port(), "honest");
  ASSERT_TRUE(match.seated());

  // 70 calls of 16 KB buffered in "Room 0": the room's byte cap stops the owner long before.
  auto flooder = Client::hello(relay.port(), "flooder", "1.0", "127.0.0.2");
  flooder->join("Room 0");
  for (int i = 0; i < 70; ++i) flooder->send(bigBufferedCall());
  EXPECT_NE(fatalReason(*flooder).find("buffer of calls is full"), std::string::npos);

  // Just under the cap: a joiner that reads slowly still takes the whole replay.
  auto owner = Client::hello(relay.port(), "owner", "1.0", "127.0.0.2");
  owner->join("Room 1");
  const int kept = 15;  // 15 x 16 KB fits in the room's 256 KiB
  for (int i = 0; i < kept; ++i) owner->send(bigBufferedCall());
  owner->send(proto::Ping{7});
  owner->expect<proto::Pong>();
  auto joiner = Client::hello(relay.port(), "joiner", "1.0", "127.0.0.3");
  joiner->smallReceiveBuffer();
  joiner->send(proto::JoinOrCreate{"Room 1", 2});
  std::this_thread::sleep_for(300ms);  // lets the relay's queue to it fill up
  EXPECT_EQ(joiner->expect<proto::RoomJoined>().players.size(), 2u);
  for (int i = 0; i < kept; ++i) EXPECT_EQ(joiner->expect<proto::CallNotice>().method, "writeDeckA");
  joiner->send(proto::Call{"StartGameRpc", {}, false});
  owner->expect<proto::PlayerEntered>();
  EXPECT_EQ(owner->expect<proto::CallNotice>().method, "StartGameRpc");
  EXPECT_EQ(match.result(), "");
}

TEST(RelayAttacks, OneAddressCannotTakeTheNodesMemory) {
  RelayProcess relay({"--address-budget-bytes", "1048576", "--memory-budget-bytes", "8388608"},
                     true);
  HonestMatch match(relay.port(), "honest", 100);
  ASSERT_TRUE(match.seated());
  const long before = relay.residentKiB();

  // Eight connections of one address, each with a room of 240 KB of buffered calls: the
  // address's 1 MiB holds four of them, the fifth is dropped.
  std::vector<std::unique_ptr<Client>> attackers;
  int dropped = 0;
  for (int c = 0; c < 8; ++c) {
    auto a = Client::hello(relay.port(), "hog", "1.0", "127.0.0.2");
    a->join("hog " + std::to_string(c));
    for (int i = 0; i < 15; ++i) a->send(bigBufferedCall());
    a->send(proto::Ping{1});
    for (;;) {
      auto m = a->next();
      if (!m) {
        ++dropped;  // closed by the relay
        break;
      }
      if (std::holds_alternative<proto::Pong>(*m)) break;
    }
    attackers.push_back(std::move(a));
  }
  EXPECT_EQ(dropped, 4);
  EXPECT_TRUE(relay.logHas("\"reason\":\"memory_budget\""));
  EXPECT_LE(metric(relay.httpPort(), "emberkin_relay_held_bytes{node=\"relay\"}"), 1100000);
  EXPECT_LT(relay.residentKiB() - before, 32 * 1024) << "KiB grown";

  // Another address has a budget of its own.
  auto other = Client::hello(relay.port(), "other", "1.0", "127.0.0.3");
  other->join("other room");
  for (int i = 0; i < 15; ++i) other->send(bigBufferedCall());
  other->send(proto::Ping{2});
  other->expect<proto::Pong>();

  // Gone, the attacker holds nothing any more.
  attackers.clear();
  other.reset();
  double held = -1;
  for (int i = 0; i < 300; ++i) {
    held = metric(relay.httpPort(), "emberkin_relay_held_bytes{node=\"relay\"}");
    if (held >= 0 && held < 64 * 1024) break;
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_LT(held, 64 * 1024);
  EXPECT_EQ(match.result(), "");
}

TEST(RelayAttacks, ChurnOfJoinsLeavesAndDropsLeavesNoGhostRoom) {
  RelayProcess relay;
  HonestMatch match(relay.port(), "honest", 100);
  ASSERT_TRUE(match.seated());
  // Four clients join, leave, vanish and come back over four room names for three seconds,
  // often without waiting for an answer, so leaves race the joins' moves between threads.
  std::atomic<bool> stop{false};
  std::vector<std::thread> churners;
  for (int t = 0; t < 4; ++t)
    churners.emplace_back([&, t] {
      std::mt19937 rng(static_cast<unsigned>(t) * 7919u + 1);
      while (!stop) {
        try {
          Client c(relay.port(), "127.0.0.2");
          c.send(proto::Hello{"1.0", "churn"});
          for (int round = 0; round < 4 && !stop; ++round) {
            c.send(proto::JoinOrCreate{"Room " + std::to_string(rng() % 4), 2});
            switch (rng() % 4) {
              case 0: break;  // straight on: vanish or join again
              case 1: c.send(proto::Leave{}); break;
              case 2: c.send(proto::Call{"writeInfo", {std::string("x")}, true}); break;
              case 3: c.next(std::chrono::milliseconds(rng() % 5)); c.send(proto::Leave{}); break;
            }
            if (rng() % 3 == 0) break;  // closes with whatever is under way
          }
        } catch (const std::exception&) {
        }
      }
    });
  std::this_thread::sleep_for(3s);
  stop = true;
  for (auto& t : churners) t.join();

  auto probe = Client::hello(relay.port(), "probe");
  std::vector<std::string> ghosts;
  for (int i = 0; i < 300; ++i) {
    probe->send(proto::ListRooms{});
    ghosts.clear();
    for (const auto& r : probe->expect<proto::RoomList>().rooms)
      if (r.name.rfind("Room ", 0) == 0) ghosts.push_back(r.name + " (" + std::to_string(r.players) + ")");
    if (ghosts.empty()) break;
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(ghosts.empty()) << ghosts.size() << " rooms left, first " << ghosts.front();
  EXPECT_EQ(match.result(), "");
}

TEST(RelayAttacks, OneAddressCannotTakeEveryConnection) {
  RelayProcess relay({"--max-connections-per-address", "50"}, true);
  HonestMatch match(relay.port(), "honest", 60);
  ASSERT_TRUE(match.seated());
  std::vector<std::unique_ptr<Client>> held;
  for (int i = 0; i < 60; ++i) held.push_back(std::make_unique<Client>(relay.port(), "127.0.0.2"));
  int refused = 0;
  for (int i = 50; i < 60; ++i) refused += held[static_cast<size_t>(i)]->closedByRelay(2000ms);
  EXPECT_EQ(refused, 10);
  EXPECT_EQ(metric(relay.httpPort(), "emberkin_relay_connections_refused_total{node=\"relay\"}"), 10);
  // The first 50 are served, and a player of another address comes in.
  held[0]->send(proto::Hello{"1.0", "held"});
  held[0]->expect<proto::LobbyJoined>();
  auto newcomer = Client::hello(relay.port(), "newcomer", "1.0", "127.0.0.3");
  newcomer->join("newcomer's room");
  // Once the attacker lets go, its address may connect again.
  held.clear();
  bool admitted = false;
  for (int i = 0; i < 100 && !admitted; ++i) {
    try {
      Client::hello(relay.port(), "back", "1.0", "127.0.0.2");
      admitted = true;
    } catch (const std::exception&) {
      std::this_thread::sleep_for(20ms);
    }
  }
  EXPECT_TRUE(admitted);
  EXPECT_EQ(match.result(), "");
}

TEST(RelayAttacks, AFrameMustArriveWholeWithinItsDeadline) {
  RelayProcess relay({"--frame-timeout-ms", "1000", "--idle-timeout-ms", "8000"});
  HonestMatch match(relay.port(), "honest", 60);
  ASSERT_TRUE(match.seated());
  struct Case {
    const char* what;
    int pieces;
    std::chrono::milliseconds gap;
    bool dropped;
  };
  const std::vector<Case> cases = {
      {"a frame in three pieces well within the deadline", 3, 50ms, false},
      {"a frame one byte every 50 ms", 200, 50ms, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto slow = Client::hello(relay.port(), "slow", "1.0", "127.0.0.2");
    const std::string frame = proto::encodeFrame(proto::Ping{9});
    const std::string padded = proto::encodeFrame(
        proto::Call{"m", {std::string(static_cast<size_t>(c.pieces) * 2, 'p')}, false});
    const std::string& bytes = c.pieces > 3 ? padded : frame;
    const size_t step = std::max<size_t>(1, bytes.size() / static_cast<size_t>(c.pieces));
    const auto started = std::chrono::steady_clock::now();
    std::atomic<bool> stopSending{false};
    std::thread trickle([&] {
      for (size_t off = 0; off < bytes.size() && !stopSending; off += step) {
        slow->sendRaw(bytes.substr(off, step));
        std::this_thread::sleep_for(c.gap);
      }
    });
    if (c.dropped) {
      const std::string reason = fatalReason(*slow, 5000ms);
      EXPECT_NE(reason.find("took longer than 1000 ms"), std::string::npos) << reason;
      EXPECT_LT(std::chrono::steady_clock::now() - started, 4000ms);
    } else {
      EXPECT_EQ(slow->expect<proto::Pong>().token, 9);
    }
    stopSending = true;
    trickle.join();
  }
  EXPECT_TRUE(relay.logHas("\"reason\":\"frame_timeout\""));
  EXPECT_EQ(match.result(), "");
}

TEST(RelayOperations, TheDescriptorSoftLimitIsRaisedToTheHardOneAtStart) {
  RelayProcess relay;
  std::ifstream f("/proc/" + std::to_string(relay.pid()) + "/limits");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("Max open files", 0) != 0) continue;
    std::istringstream fields(line.substr(14));
    std::string soft, hard;
    fields >> soft >> hard;
    EXPECT_EQ(soft, hard);
    return;
  }
  FAIL() << "no descriptor limit in /proc";
}

}  // namespace
