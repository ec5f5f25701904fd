// The texts of a replay file: whatever bytes a run was given come back from the saved file byte
// for byte, as the plain string when they are UTF-8 and as base64 when not; a saved text of
// neither form is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "apps/common/replayRoom.hpp"
#include "apps/common/replayText.hpp"
#include "engine/memory_relay.hpp"

namespace {

using namespace emberkin;
using nlohmann::json;

std::string allBytes() {
  std::string s;
  for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

TEST(ReplayText, AnyBytesComeBackFromTheSavedFileAsTheyWere) {
  struct Case {
    const char* name;
    std::string bytes;
    bool plain;  // saved as the string itself
  };
  const Case cases[] = {
      {"empty", "", true},
      {"a name", "Ann", true},
      {"accents and a card suit", "Zo\xc3\xab \xe2\x99\xa0 \xf0\x9f\x94\xa5", true},
      {"a picture's first bytes", "\x89PNG\r\n\x1a\n", false},
      {"a lone continuation byte", "ab\x80", false},
      {"an overlong slash", "\xc0\xaf", false},
      {"a surrogate", "\xed\xa0\x80", false},
      {"past the last code point", "\xf4\x90\x80\x80", false},
      {"cut short", "\xe2\x99", false},
      {"every byte", allBytes(), false},
      {"one byte over a multiple of three", "\xff", false},
      {"two bytes over", "\xff\xfe", false},
      {"three bytes", "\xff\xfe\xfd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json saved = savedText(c.bytes);
    EXPECT_EQ(saved.is_string(), c.plain) << saved.dump();
    EXPECT_EQ(isUtf8(c.bytes), c.plain);
    // Through the file's text and back.
    const json read = json::parse(saved.dump());
    EXPECT_TRUE(isSavedText(read));
    EXPECT_EQ(savedBytes(read), c.bytes);
  }
}

TEST(ReplayText, ASavedTextOfNeitherFormIsRefused) {
  for (const json& bad : {json(3), json::array({"a"}), json{{"base64", 5}}, json{{"hex", "00"}},
                          json{{"base64", "abc"}}, json{{"base64", "ab!="}},
                          json{{"base64", "a==="}}, json{{"base64", "AA=A"}}}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_FALSE(isSavedText(bad));
    EXPECT_THROW(savedBytes(bad), nlohmann::json::exception);
  }
}

// An opponent's modified client sends a name that is not text: the recording keeps it, and the
// replay hands the same bytes to the game.
TEST(ReplayText, ACallCarryingBytesThatAreNotTextPlaysBackByteForByte) {
  ek::MemoryRelay relay;
  RecordingRoom a(relay.client("a"));
  auto b = relay.client("b");
  struct Seen : ek::RoomReceiver {
    std::vector<std::string> texts;
    void onRemoteCall(const ek::RemoteCall& c) override {
      for (auto& arg : c.args)
        if (auto* s = std::get_if<std::string>(&arg)) texts.push_back(*s);
    }
    void onRoomEvent(const ek::RoomEvent& e) override { texts.push_back(e.detail); }
  } seen;
  a.setReceiver(&seen);
  uint64_t frame = 0;
  a.record([&] { return frame; });
  const std::string junk = "\xff\xfe" "Bob\x80";
  a.connect("1");
  b->connect("1");
  for (frame = 1; frame <= 3; ++frame) a.poll(), b->poll();
  a.joinOrCreateRoom("Room 0", 2);
  for (frame = 4; frame <= 6; ++frame) a.poll(), b->poll();
  b->joinOrCreateRoom("Room 0", 2);
  for (frame = 7; frame <= 9; ++frame) a.poll(), b->poll();
  b->rpc("writeInfo", {junk, std::string("0"), false}, true);
  for (frame = 10; frame <= 12; ++frame) a.poll(), b->poll();
  ASSERT_NE(std::find(seen.texts.begin(), seen.texts.end(), junk), seen.texts.end())
      << "the opponent's name arrived";

  const json journal = json::parse(a.journal().dump());  // the file's text, as saved
  ReplayRoom replay(journal);
  Seen again;
  replay.setReceiver(&again);
  replay.connect("1");
  for (uint64_t f = 1; f <= 3; ++f) replay.beginFrame(f), replay.poll();
  replay.joinOrCreateRoom("Room 0", 2);
  for (uint64_t f = 4; f <= 12; ++f) replay.beginFrame(f), replay.poll();
  EXPECT_EQ(again.texts, seen.texts);
  EXPECT_TRUE(replay.strays().empty());
  EXPECT_TRUE(replay.leftOver().empty());
}

}  // namespace
