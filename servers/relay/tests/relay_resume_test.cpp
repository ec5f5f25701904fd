// A resumable client whose link broke keeps its seat: the relay holds what its room sends, a
// new connection naming the session's token takes it back, the frames the client says it
// missed come again in order and once, and only an expired or unknown session is refused.
#include <gtest/gtest.h>

#include <thread>

#include "servers/relay/tests/relay_harness.hpp"

namespace {

using namespace relaytest;
using namespace std::chrono_literals;
namespace proto = ek::proto;

struct Seated {
  std::unique_ptr<Client> a, b;  // a is resumable
  std::string token;
};

// A (resumable) and B in one room; A has read 3 frames: LobbyJoined, RoomJoined, PlayerEntered.
Seated seatTwo(int port) {
  Seated s;
  s.a = std::make_unique<Client>(port);
  s.a->send(proto::Hello{"1.0", "Ann", "", true});
  const auto joined = s.a->expect<proto::LobbyJoined>();
  s.a->id = joined.clientId;
  s.token = joined.resumeToken;
  s.a->join("R");
  s.b = Client::hello(port, "Bob");
  s.b->join("R");
  s.a->expect<proto::PlayerEntered>();
  return s;
}

proto::Call call(const std::string& method, int32_t n) { return proto::Call{method, {n}, false}; }

void expectCall(Client& c, const std::string& method, int32_t n, int32_t sender) {
  const auto m = c.expect<proto::CallNotice>();
  EXPECT_EQ(m.method, method);
  EXPECT_EQ(m.senderId, sender);
  ASSERT_EQ(m.args.size(), 1u);
  EXPECT_EQ(std::get<int32_t>(m.args[0]), n);
}

TEST(RelayResume, AResumedClientGetsWhatItMissedOnceAndInOrderAndKeepsItsSeat) {
  RelayProcess relay;
  auto s = seatTwo(relay.port());
  ASSERT_EQ(s.token.size(), 32u);
  s.b->send(call("move", 1));
  expectCall(*s.a, "move", 1, s.b->id);  // A's 4th frame
  s.a->send(call("mine", 1));            // A's 2nd frame after Hello, its join the 1st
  expectCall(*s.b, "mine", 1, s.a->id);
  s.a->closeNow();
  std::this_thread::sleep_for(100ms);  // the relay sees the break; A's seat waits
  s.b->send(call("move", 2));
  s.b->send(call("move", 3));
  EXPECT_FALSE(s.b->next(300ms)) << "B heard something while A's seat was kept";

  // A says it read only 3 frames: the call it read before the cut counts as lost.
  Client again(relay.port());
  again.send(proto::Resume{s.token, 3});
  EXPECT_EQ(again.expect<proto::Resumed>().received, 2);
  expectCall(again, "move", 1, s.b->id);
  expectCall(again, "move", 2, s.b->id);
  expectCall(again, "move", 3, s.b->id);
  EXPECT_FALSE(again.next(200ms)) << "a frame came twice";
  again.send(call("mine", 2));
  expectCall(*s.b, "mine", 2, s.a->id);
  s.b->send(call("move", 4));
  expectCall(again, "move", 4, s.b->id);
}

TEST(RelayResume, AnUnknownTokenOrAClaimOfFramesNeverSentIsRefused) {
  RelayProcess relay;
  auto s = seatTwo(relay.port());
  {
    Client stranger(relay.port());
    stranger.send(proto::Resume{"00000000000000000000000000000000", 0});
    EXPECT_TRUE(stranger.expect<proto::Error>().fatal);
    EXPECT_TRUE(stranger.closedByRelay());
  }
  s.a->closeNow();
  Client again(relay.port());
  again.send(proto::Resume{s.token, 99});  // A read 3 frames, not 99
  const auto e = again.expect<proto::Error>();
  EXPECT_TRUE(e.fatal);
  EXPECT_NE(e.reason.find("cannot resume"), std::string::npos) << e.reason;
  EXPECT_EQ(s.b->expect<proto::PlayerLeft>().player.clientId, s.a->id);
}

TEST(RelayResume, ASeatNotTakenBackInTheWindowIsGivenUp) {
  RelayProcess relay({"--resume-window-ms", "400"});
  auto s = seatTwo(relay.port());
  s.a->closeNow();
  const auto cut = std::chrono::steady_clock::now();
  EXPECT_EQ(s.b->expect<proto::PlayerLeft>(5000ms).player.clientId, s.a->id);
  EXPECT_GE(std::chrono::steady_clock::now() - cut, 400ms) << "the seat went before the window";
  Client late(relay.port());
  late.send(proto::Resume{s.token, 3});
  EXPECT_TRUE(late.expect<proto::Error>().fatal);
}

}  // namespace
