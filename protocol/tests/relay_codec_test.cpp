// The relay protocol's codec: every message survives a round trip, the bytes are the documented
// MessagePack arrays, malformed bodies are refused with a reason, frames are cut correctly.
#include <gtest/gtest.h>

#include "protocol/relay_protocol.hpp"

namespace {

using namespace ek::proto;

// Each case is encoded, decoded and encoded again, and the two byte strings are compared, so the
// message types need no equality operator of their own. The index check adds that the decoder
// chose the same alternative of the variant.
TEST(RelayCodec, EveryClientMessageRoundTrips) {
  // The four Hello forms cover the ticket and the resumable flag, each absent and present, because
  // both are optional tail fields. Ping carries the smallest int32_t, written as -2147483647 - 1
  // because 2147483648, the operand of the minus sign in -2147483648, does not fit in an int.
  const std::vector<ClientMessage> cases = {
      Hello{"1.0", "Ghost4821"},
      Hello{"1.0", "Ann", "v1.abc.def"},
      Hello{"1.0", "Ghost4821", "", true},
      Hello{"1.0", "Ann", "v1.abc.def", true},
      Resume{"00ff00ff00ff00ff00ff00ff00ff00ff", 41},
      ListRooms{},
      JoinRandom{},
      JoinOrCreate{"Room 0", 2},
      Create{"Room 7", 4},
      Leave{},
      Call{"doBasicDmgMove", {int32_t{3}, int32_t{-5}, true, std::string("x y")}, true},
      Call{"StartGameRpc", {}, false},
      Ping{-2147483647 - 1},
  };
  for (const auto& m : cases) {
    const auto d = decodeClientMessage(encodeBody(m));
    // ASSERT rather than EXPECT: the lines below dereference the optional, so the test must stop
    // here when decoding failed.
    ASSERT_TRUE(d.message) << d.error;
    EXPECT_EQ(encodeBody(*d.message), encodeBody(m));
    EXPECT_EQ(d.message->index(), m.index());
  }
}

TEST(RelayCodec, EveryRelayMessageRoundTrips) {
  // Both LobbyJoined forms are here because its token is optional, and RoomList and RoomJoined
  // hold nested lists with two entries, so the order of the entries is checked through the bytes
  // as well.
  const std::vector<RelayMessage> cases = {
      LobbyJoined{17},
      LobbyJoined{17, "00ff00ff00ff00ff00ff00ff00ff00ff"},
      Resumed{12},
      RoomList{{{"Room 0", 1, 2, true}, {"Room 1", 2, 2, false}}},
      RoomJoined{"Room 0", 2, 4, {{4, "a"}, {9, "b"}}},
      JoinRandomFailed{"no open room"},
      PlayerEntered{{9, "b"}},
      PlayerLeft{{9, "b"}},
      MasterChanged{9},
      RoomLost{"relay stopping"},
      Error{"frame too long", true},
      CallNotice{4, "writeInfo", {std::string("Ann"), std::string("0"), true}, true},
      Pong{5},
      Redirect{"127.0.0.1", 8097},
  };
  for (const auto& m : cases) {
    const auto d = decodeRelayMessage(encodeBody(m));
    ASSERT_TRUE(d.message) << d.error;
    EXPECT_EQ(encodeBody(*d.message), encodeBody(m));
    EXPECT_EQ(d.message->index(), m.index());
  }
}

// A client that does not ask to resume sends and gets the same bytes as before resuming existed,
// so older clients and the relay still understand each other.
TEST(RelayCodec, ResumingAddsFieldsOnlyForAClientThatAsks) {
  // fixarray(3): 1, "v", "n"
  EXPECT_EQ(encodeBody(ClientMessage{Hello{"v", "n"}}), std::string("\x93\x01\xa1v\xa1n"));
  // fixarray(5): 1, "v", "n", "" (no ticket), true
  EXPECT_EQ(encodeBody(ClientMessage{Hello{"v", "n", "", true}}),
            std::string("\x95\x01\xa1v\xa1n\xa0\xc3"));
  // fixarray(2): 20, 5
  EXPECT_EQ(encodeBody(RelayMessage{LobbyJoined{5}}), std::string("\x92\x14\x05"));
  // The token raises the array header from two elements to three: 0x93, type 20 (0x14), the number
  // 5, then "t" as a one-character string.
  EXPECT_EQ(encodeBody(RelayMessage{LobbyJoined{5, "t"}}), std::string("\x93\x14\x05\xa1t"));
  // fixarray(4): 1, "v", "n", "k". A Hello with a ticket but no fifth field must decode with
  // resumable left false.
  const auto plain = decodeClientMessage(std::string("\x94\x01\xa1v\xa1n\xa1k"));
  ASSERT_TRUE(plain.message);
  EXPECT_FALSE(std::get<Hello>(*plain.message).resumable);
  EXPECT_EQ(std::get<Hello>(*plain.message).ticket, "k");
  // A sixth Hello field, or a resumable flag that is not a flag, is malformed.
  EXPECT_FALSE(decodeClientMessage(std::string("\x96\x01\xa1v\xa1n\xa0\xc3\xc3")).message);
  // 0x01 is the integer 1. A MessagePack flag is 0xc2 (false) or 0xc3 (true), so the number is not
  // taken for true.
  EXPECT_FALSE(decodeClientMessage(std::string("\x95\x01\xa1v\xa1n\xa0\x01")).message);
  EXPECT_FALSE(decodeClientMessage(std::string("\x92\x09\xa1t")).message) << "Resume needs its count";
}

// A client in another language writes these bytes from the README's table.
TEST(RelayCodec, CallBodyIsTheDocumentedArray) {
  const std::string body = encodeBody(ClientMessage{Call{"m", {int32_t{1}, true}, false}});
  // fixarray(4): 7, fixstr "m", fixarray(2) [1, true], false
  const std::string expected = "\x94\x07\xa1m\x92\x01\xc3\xc2";
  EXPECT_EQ(body, expected);
  // The frame is the body behind its length as four big-endian bytes, here 8. The literal needs
  // its explicit length 4 because it starts with zero bytes, at which a plain C string would end.
  EXPECT_EQ(frame(body), std::string("\0\0\0\x08", 4) + expected);
}

TEST(RelayCodec, MalformedBodiesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::string body;
  };
  // Each body breaks one rule. Type 0x63 is 99, which no message has; 0x14 is LobbyJoined, which
  // only the relay sends; 0xa5 declares five characters where two follow; 0xdd declares 2147483647
  // elements with a single byte behind it; 64 times 0x91 opens an array within an array without
  // end. The literal "1.0" stands apart from \xa3 because a hex escape would otherwise take the
  // digit 1 as part of itself.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"not an array", "\x07"},
      {"empty array", "\x90"},
      {"unknown type", "\x91\x63"},
      {"relay type from a client", "\x92\x14\x01"},
      {"missing field",
       "\x92\x01\xa3"
       "1.0"},
      {"extra field", "\x92\x08\x01\x02"},
      {"wrong field type", "\x92\x08\xa1x"},
      {"int beyond 32 bits", "\x92\x08\xcf\x00\x00\x00\x01\x00\x00\x00\x00"},
      {"float argument", std::string("\x94\x07\xa1m\x91\xca\x3f\x80\x00\x00\xc2", 11)},
      {"map argument", std::string("\x94\x07\xa1m\x91\x80\xc2", 7)},
      {"trailing bytes", std::string("\x91\x02\x00", 3)},
      {"cut-off string", "\x93\x01\xa5hi"},
      {"huge declared array", "\xdd\x7f\xff\xff\xff\x01"},
      {"deep nesting", std::string(64, '\x91')},
  };
  for (const auto& c : cases) {
    const auto d = decodeClientMessage(c.body);
    // A refusal has two halves, no message and a non-empty reason. EXPECT lets the remaining cases
    // run, and the label tells which one failed.
    EXPECT_FALSE(d.message) << c.what;
    EXPECT_FALSE(d.error.empty()) << c.what;
  }
}

TEST(FrameReader, CutsAStreamFedByteByByte) {
  const std::string stream = encodeFrame(ClientMessage{Ping{1}}) +
                             encodeFrame(ClientMessage{Hello{"1.0", "n"}}) +
                             encodeFrame(ClientMessage{Leave{}});
  FrameReader r;
  std::vector<std::string> bodies;
  for (char c : stream) {
    // One byte per call splits every length prefix and every body across feeds, so the reader has
    // to keep partial frames between calls. next() is drained after each byte and yields a body
    // only once the last byte of its frame is in.
    r.feed(std::string_view(&c, 1));
    while (auto b = r.next()) bodies.push_back(*b);
  }
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<Hello>(*decodeClientMessage(bodies[1]).message));
  EXPECT_EQ(r.pending(), 0u);
  EXPECT_TRUE(r.error().empty());
}

TEST(FrameReader, LengthLimitsHoldAtTheEdges) {
  struct Case {
    uint32_t length;
    bool accepted;
  };
  const uint32_t max = 100;
  // Both sides of each limit are tried: 0 is refused and 1 accepted, 100 accepted and 101 refused.
  // 0xffffffff is the largest length the prefix can state.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{max, true}, Case{max + 1, false},
                       Case{0xffffffffu, false}}) {
    FrameReader r(max);
    // frame() only supplies a four-byte string here; the next two lines overwrite all of it with
    // the case's length, high byte first, so 101 becomes 0, 0, 0, 0x65.
    std::string prefix = frame(std::string(c.length <= max ? c.length : 0, 'x')).substr(0, 4);
    prefix[0] = char(c.length >> 24), prefix[1] = char(c.length >> 16);
    prefix[2] = char(c.length >> 8), prefix[3] = char(c.length);
    r.feed(prefix);
    // For a length above the limit only eight bytes follow, so the refusal must come from the
    // prefix alone, without waiting for the declared body, and the test never has to build 4 GiB.
    r.feed(std::string(c.length <= max ? c.length : 8, 'x'));
    const auto body = r.next();
    EXPECT_EQ(body.has_value(), c.accepted) << c.length;
    EXPECT_EQ(r.error().empty(), c.accepted) << c.length;
  }
}

TEST(FrameReader, AFrameCutOffMidWayStaysPending) {
  const std::string f = encodeFrame(ClientMessage{Call{"doBasicDmgMove", {int32_t{1}}, true}});
  FrameReader r;
  r.feed(f.substr(0, f.size() - 3));
  EXPECT_FALSE(r.next());
  // Three bytes short, the frame is neither delivered nor an error. pending() counts everything
  // held, the four prefix bytes included.
  EXPECT_EQ(r.pending(), f.size() - 3);
  EXPECT_TRUE(r.error().empty());
}

}  // namespace
