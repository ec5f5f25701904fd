// Every limit and timeout of the real relay process: the client that breaks one is dropped with
// a fatal error notice and the reason in the log, the others hear "player left" and go on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "servers/relay/tests/relay_harness.hpp"

namespace {

using namespace relaytest;
using namespace std::chrono_literals;

// Starts a fresh relay process for each scenario and judges it by the messages its clients
// receive, the reasons in its log and whether it goes on serving. Where a drop is tested against a
// room, two Bystanders are seated first, another client offends, fatalReason reads that client to
// its end, and the pair then has to exchange calls again. Notices caused by a join are read at
// once, since a leftover one would be counted in later checks. The table of offences is sized to
// the values in kSmallLimits, so the two must be changed together.
const std::vector<std::string> kSmallLimits = {
    "--max-frame-bytes", "256", "--max-name-bytes",     "16", "--max-text-bytes",
    "32",                "--max-args", "4",            "--max-players-per-room", "4",
    "--max-buffered-calls", "3",  "--max-calls-per-second", "20", "--call-burst",
    "10",                "--handshake-timeout-ms", "300", "--idle-timeout-ms", "600",
};

// Writes n as four bytes, the highest first, and never compares it with the body, so a test can
// announce any length it likes. For 257 the bytes are 0, 0, 1, 1.
std::string frameWithLength(uint32_t n, const std::string& body) {
  std::string f(4, '\0');
  f[0] = char(n >> 24), f[1] = char(n >> 16), f[2] = char(n >> 8), f[3] = char(n);
  return f + body;
}

/// Two clients in one room who must be unharmed by what a third does.
struct Bystanders {
  std::unique_ptr<Client> a, b;
  explicit Bystanders(int port) {
    a = Client::hello(port, "a");
    b = Client::hello(port, "b");
    // Four seats leave space for the offender and are also the most that kSmallLimits allows in a
    // room. As b enters second, only a is told of an entry, and that notice is read below.
    a->join("r", 4);
    b->join("r", 4);
    a->expect<proto::PlayerEntered>();
  }
  /// Both still exchange calls through the relay.
  void stillPlay() {
    // Both directions are tried, and the sender id shows whose call arrived. Calls of a third
    // client must have been read before this runs, or one of them would be taken for the answer.
    a->send(proto::Call{"changeTurn", {}, false});
    EXPECT_EQ(b->expect<proto::CallNotice>().senderId, a->id);
    b->send(proto::Call{"changeTurn", {}, false});
    EXPECT_EQ(a->expect<proto::CallNotice>().senderId, b->id);
  }
};

// One row of the offence table. The test runs offend after the Hello and, if joinsFirst is set,
// after the join; it should only send, because the test itself reads what comes back.
struct BadClient {
  const char* what;
  bool joinsFirst;                     // enters the bystanders' room before misbehaving
  std::function<void(Client&)> offend;
  const char* logReason;               // the reason label in the relay's log
};

TEST(RelayLimits, AClientBreakingALimitIsDroppedAndTheOthersGoOn) {
  const std::vector<BadClient> cases = {
      {"a malformed body", true, [](Client& c) { c.sendRaw(proto::frame("\xc1")); }, "malformed"},
      {"a body that is not a message", true,
       [](Client& c) { c.sendRaw(proto::frame("\x92\x63\x01")); }, "malformed"},
      {"a frame one byte over the limit", true,
       [](Client& c) { c.sendRaw(frameWithLength(257, std::string(257, 'x'))); },
       "frame_too_long"},
      {"a frame of length zero", true, [](Client& c) { c.sendRaw(frameWithLength(0, "")); },
       "frame_too_long"},
      {"a long method name", true,
       [](Client& c) { c.send(proto::Call{std::string(17, 'm'), {}, false}); }, "name_too_long"},
      {"a long text argument", true,
       [](Client& c) { c.send(proto::Call{"m", {std::string(33, 't')}, false}); },
       "text_too_long"},
      {"too many arguments", true,
       [](Client& c) {
         c.send(proto::Call{"m", {int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}, int32_t{5}}, false});
       },
       "too_many_args"},
      {"too many calls a second", true,
       [](Client& c) {
         for (int i = 0; i < 60; ++i) c.send(proto::Call{"m", {int32_t{i}}, false});
       },
       "call_rate"},
      {"more buffered calls than the room keeps", true,
       [](Client& c) {
         for (int i = 0; i < 4; ++i) c.send(proto::Call{"m", {int32_t{i}}, true});
       },
       "buffer_full"},
      {"a second Hello", true, [](Client& c) { c.send(proto::Hello{"1.0", "again"}); },
       "protocol"},
      {"a room too large", false, [](Client& c) { c.send(proto::JoinOrCreate{"big", 5}); },
       "player_limit"},
      {"a room of no players", false, [](Client& c) { c.send(proto::Create{"none", 0}); },
       "player_limit"},
      {"a long room name", false,
       [](Client& c) { c.send(proto::JoinOrCreate{std::string(17, 'r'), 2}); }, "name_too_long"},
      {"silence past the idle timeout", true, [](Client&) {}, "idle_timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RelayProcess relay(kSmallLimits);
    Bystanders room(relay.port());
    auto bad = Client::hello(relay.port(), "bad");
    if (c.joinsFirst) {
      bad->join("r", 4);
      room.a->expect<proto::PlayerEntered>();
      room.b->expect<proto::PlayerEntered>();
    }
    c.offend(*bad);
    // The bystanders keep talking while the bad client goes, so nobody falls silent.
    std::string reason;
    std::atomic<bool> gone{false};
    std::thread keepAlive([&] {
      reason = fatalReason(*bad);
      gone = true;
    });
    for (int i = 0; i < 20 && !gone; ++i) {
      room.a->send(proto::Ping{i});
      room.b->send(proto::Ping{i});
      std::this_thread::sleep_for(50ms);
    }
    keepAlive.join();
    EXPECT_FALSE(reason.empty()) << "the relay did not drop the client";
    EXPECT_TRUE(relay.logHas(std::string("\"reason\":\"") + c.logReason + "\"")) << relay.log();
    for (Client* other : {room.a.get(), room.b.get()}) {
      // Besides pongs and the calls it made within the limits: "player left" when it was in.
      std::vector<size_t> told;
      while (auto m = other->next(c.joinsFirst && told.empty() ? 3000ms : 200ms)) {
        if (std::holds_alternative<proto::Pong>(*m) || std::holds_alternative<proto::CallNotice>(*m))
          continue;
        told.push_back(m->index());
        if (auto* left = std::get_if<proto::PlayerLeft>(&*m)) {
          EXPECT_EQ(left->player.clientId, bad->id);
        }
      }
      const std::vector<size_t> want =
          c.joinsFirst ? std::vector<size_t>{proto::RelayMessage(proto::PlayerLeft{}).index()}
                       : std::vector<size_t>{};
      EXPECT_EQ(told, want);
    }
    room.stillPlay();
    EXPECT_TRUE(relay.alive());
  }
}

TEST(RelayLimits, AFrameOfTheLimitPassesAndOneByteMoreIsRefused) {
  RelayProcess relay({"--max-frame-bytes", "1024", "--max-text-bytes", "2000"});
  Bystanders room(relay.port());
  // A call whose body is exactly the frame limit.
  auto bodyOf = [](size_t textBytes) {
    return proto::encodeBody(proto::ClientMessage{proto::Call{"m", {std::string(textBytes, 'x')}, false}});
  };
  size_t text = 1000;
  while (bodyOf(text).size() < 1024) ++text;
  while (bodyOf(text).size() > 1024) --text;
  ASSERT_EQ(bodyOf(text).size(), 1024u);
  room.a->sendRaw(proto::frame(bodyOf(text)));
  EXPECT_EQ(std::get<std::string>(room.b->expect<proto::CallNotice>().args[0]).size(), text);
  room.a->sendRaw(proto::frame(bodyOf(text + 1)));
  EXPECT_NE(fatalReason(*room.a).find("1025"), std::string::npos);
  EXPECT_TRUE(relay.logHas("\"reason\":\"frame_too_long\""));
  EXPECT_EQ(room.b->expect<proto::PlayerLeft>().player.clientId, room.a->id);
}

TEST(RelayLimits, AClientGoneMidFrameLeavesTheRoomQuietly) {
  RelayProcess relay;
  Bystanders room(relay.port());
  auto c = Client::hello(relay.port(), "c");
  c->join("r", 4);
  room.a->expect<proto::PlayerEntered>();
  room.b->expect<proto::PlayerEntered>();
  const std::string f = proto::encodeFrame(proto::ClientMessage{proto::Call{"m", {int32_t{1}}, true}});
  c->sendRaw(f.substr(0, f.size() - 2));
  std::this_thread::sleep_for(50ms);
  c->closeNow();
  EXPECT_TRUE(relay.logHas("\"midFrameBytes\":" + std::to_string(f.size() - 2)));
  EXPECT_EQ(room.a->expect<proto::PlayerLeft>().player.clientId, c->id);
  EXPECT_EQ(room.b->expect<proto::PlayerLeft>().player.clientId, c->id);
  EXPECT_FALSE(room.a->next(100ms)) << "the half call is never relayed";
  room.stillPlay();
}

TEST(RelayLimits, HandshakeAndIdleTimeoutsDropSilentClientsInBoundedTime) {
  RelayProcess relay(kSmallLimits);
  using Clock = std::chrono::steady_clock;
  // Both are dropped in bounded time, never early; how promptly is measured where time is
  // steady (a sanitizer build runs several times slower), so the limit here is generous.
  // Connected, never says Hello.
  Client mute(relay.port());
  auto t0 = Clock::now();
  EXPECT_FALSE(fatalReason(mute, 10s).empty());
  EXPECT_GE(Clock::now() - t0, 250ms);
  EXPECT_TRUE(relay.logHas("\"reason\":\"handshake_timeout\""));
  // Said Hello, then went silent (as a half-open connection does).
  auto silent = Client::hello(relay.port(), "silent");
  t0 = Clock::now();
  EXPECT_FALSE(fatalReason(*silent, 10s).empty());
  EXPECT_GE(Clock::now() - t0, 550ms);
  EXPECT_TRUE(relay.logHas("\"reason\":\"idle_timeout\""));
  // A client that pings stays, well past the timeout.
  auto pinging = Client::hello(relay.port(), "pinging");
  for (int i = 0; i < 12; ++i) {
    pinging->send(proto::Ping{i});
    EXPECT_EQ(pinging->expect<proto::Pong>().token, i);
    std::this_thread::sleep_for(150ms);
  }
}

TEST(RelayLimits, AClientThatStopsReadingIsDroppedAndTheSenderGoesOn) {
  RelayProcess relay({"--max-calls-per-second", "0", "--max-queued-bytes", "65536",
                      "--max-room-buffered-bytes", "16384"});
  auto sender = Client::hello(relay.port(), "sender");
  auto stuck = Client::hello(relay.port(), "stuck");
  stuck->smallReceiveBuffer();
  sender->join("r", 3);
  stuck->join("r", 3);
  sender->expect<proto::PlayerEntered>();
  const std::string text(1000, 'x');
  std::atomic<bool> stop{false};
  std::thread flood([&] {
    for (int i = 0; i < 100000 && !stop; ++i) sender->send(proto::Call{"m", {text}, false});
  });
  const bool dropped = relay.logHas("\"reason\":\"slow_reader\"", 5000ms);
  stop = true;
  flood.join();
  ASSERT_TRUE(dropped) << relay.log();
  // The sender's Pong comes after every call it sent has gone to its room.
  for (;;) {
    auto m = sender->next();
    ASSERT_TRUE(m);
    if (auto* left = std::get_if<proto::PlayerLeft>(&*m)) {
      EXPECT_EQ(left->player.clientId, stuck->id);
      break;
    }
  }
  sender->send(proto::Ping{1});
  sender->expect<proto::Pong>();
  auto late = Client::hello(relay.port(), "late");
  late->join("r", 3);
  sender->expect<proto::PlayerEntered>();
  sender->send(proto::Call{"changeTurn", {}, false});
  EXPECT_EQ(late->expect<proto::CallNotice>().method, "changeTurn");
}

TEST(RelayLimits, RoomsBeyondTheNodeLimitAreRefusedWithoutADrop) {
  RelayProcess relay({"--max-rooms", "2"});
  auto a = Client::hello(relay.port(), "a");
  auto b = Client::hello(relay.port(), "b");
  auto c = Client::hello(relay.port(), "c");
  a->join("one");
  b->join("two");
  c->send(proto::JoinOrCreate{"three", 2});
  const auto refusal = c->expect<proto::Error>();
  EXPECT_FALSE(refusal.fatal);
  // Space in an existing room is still given, and a freed room may be made again.
  c->join("one");
  b->send(proto::Leave{});
  auto d = Client::hello(relay.port(), "d");
  // The leave comes over b's connection and the list over d's: nothing orders the two, so
  // the list is asked again until the relay has taken the leave in (within a couple of seconds).
  size_t rooms = 0;
  for (int i = 0; i < 200; ++i) {
    d->send(proto::ListRooms{});
    rooms = d->expect<proto::RoomList>().rooms.size();
    if (rooms == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(rooms, 1u);
  d->join("three");
}

TEST(RelayOperations, HealthAndMetricsOverHttp) {
  RelayProcess relay({}, /*withHttp=*/true);
  ASSERT_GT(relay.httpPort(), 0);
  EXPECT_NE(httpGet(relay.httpPort(), "/health").find("200 OK"), std::string::npos);
  auto a = Client::hello(relay.port(), "a");
  auto b = Client::hello(relay.port(), "b");
  a->join("r");
  b->join("r");
  a->expect<proto::PlayerEntered>();
  for (int i = 0; i < 3; ++i) a->send(proto::Call{"changeTurn", {}, false});
  for (int i = 0; i < 3; ++i) b->expect<proto::CallNotice>();
  auto bad = Client::hello(relay.port(), "bad");
  bad->sendRaw(proto::frame("\xc1"));
  EXPECT_FALSE(fatalReason(*bad).empty());
  // The relay reads what a dropped client still sends until it closes, then lets go of it.
  bad->closeNow();
  std::string m;
  for (int i = 0; i < 200; ++i) {
    m = httpGet(relay.httpPort(), "/metrics");
    if (m.find("emberkin_relay_connections{node=\"relay\"} 2") != std::string::npos) break;
    std::this_thread::sleep_for(10ms);
  }
  for (const char* line :
       {"emberkin_relay_connections{node=\"relay\"} 2", "emberkin_relay_rooms{node=\"relay\"} 1",
        "emberkin_relay_calls_relayed_total{node=\"relay\"} 3",
        "emberkin_relay_drops_total{node=\"relay\",reason=\"malformed\"} 1", "emberkin_relay_bytes_in_total",
        "emberkin_relay_bytes_out_total"})
    EXPECT_NE(m.find(line), std::string::npos) << line << "\n" << m;
}

TEST(RelayOperations, SettingsComeFromAConfigFile) {
  // This must be a writable array: mkstemp replaces the X letters in place, and tmpl then holds
  // the real path passed to --config.
  char tmpl[] = "/tmp/relay-config-XXXXXX";
  const int fd = mkstemp(tmpl);
  const std::string conf = "max-rooms = 1\nmax-name-bytes = 8\n";
  ASSERT_EQ(write(fd, conf.data(), conf.size()), static_cast<ssize_t>(conf.size()));
  ::close(fd);
  RelayProcess relay({"--config", tmpl});
  auto a = Client::hello(relay.port(), "a");
  auto b = Client::hello(relay.port(), "b");
  a->join("one");
  b->send(proto::JoinOrCreate{"two", 2});
  EXPECT_FALSE(b->expect<proto::Error>().fatal);
  // Nine letters against a limit of 8. The drop proves that the name setting was read, because the
  // room limit alone gave an error that was not fatal just above.
  b->send(proto::JoinOrCreate{"ninechars", 2});
  EXPECT_FALSE(fatalReason(*b).empty());
  unlink(tmpl);
}

}  // namespace
