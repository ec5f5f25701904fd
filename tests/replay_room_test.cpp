// The room of a replay: two players meet in a room of the in-process relay and exchange calls,
// each through a recording room; each one's journal, played back by a replay room to the same
// operations at the same frames, hands its receiver the same calls and events in the same order
// and answers every question about the room as the real one did.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/replayRoom.hpp"
#include "engine/memory_relay.hpp"

namespace {

using namespace emberkin;
using nlohmann::json;

// What a game's receiver sees: each arrival with the room's state as the handler finds it.
struct Seen : ek::RoomReceiver {
  ek::RoomService* room = nullptr;
  std::vector<std::string> lines;
  void onRemoteCall(const ek::RemoteCall& c) override {
    std::string args;
    for (auto& a : c.args)
      args += std::visit([](auto v) {
        if constexpr (std::is_same_v<decltype(v), std::string>)
          return " '" + v + "'";
        else
          return " " + std::to_string(v);
      }, a);
    lines.push_back("call " + c.method + args + (c.fromSelf ? " (own)" : "") + " " +
                    roomState(*room).dump());
  }
  void onRoomEvent(const ek::RoomEvent& e) override {
    lines.push_back("event " + std::to_string(static_cast<int>(e.kind)) + " " + e.detail + " " +
                    roomState(*room).dump());
  }
};

// One side's script: the operations a game makes, frame by frame (a frame: the step, then a poll).
using Step = std::function<void(ek::RoomService&)>;
struct Script {
  std::vector<std::pair<int, Step>> steps;  // (frame, what the game does before its poll)
};

void run(ek::RoomService& room, const Script& s, int frame) {
  for (auto& [f, step] : s.steps)
    if (f == frame) step(room);
}

TEST(ReplayRoom, EachPlayersJournalPlaysBackTheSameArrivalsAndAnswers) {
  ek::MemoryRelay relay;
  RecordingRoom a(relay.client("a")), b(relay.client("b"));
  Seen seenA, seenB;
  seenA.room = &a;
  seenB.room = &b;
  a.setReceiver(&seenA);
  b.setReceiver(&seenB);
  uint64_t frame = 0;
  a.record([&] { return frame; });
  b.record([&] { return frame; });
  const Script sa{{{1, [](ek::RoomService& r) { r.connect("1.0"); }},
                   {4, [](ek::RoomService& r) { r.joinOrCreateRoom("Room 0", 2); }},
                   {9, [](ek::RoomService& r) { r.rpc("writeDeckA", {std::string("deck"), true}, true); }},
                   {12, [](ek::RoomService& r) { r.rpc("changeTurnRPC", {}, false); }},
                   {16, [](ek::RoomService& r) { r.leaveRoom(); }}}};
  const Script sb{{{2, [](ek::RoomService& r) { r.connect("1.0"); }},
                   {6, [](ek::RoomService& r) { r.joinOrCreateRoom("Room 0", 2); }},
                   {11, [](ek::RoomService& r) {
                      r.rpc("doBasicDmgMove", {int32_t{2}, int32_t{5}, false}, true);
                    }}}};
  const int frames = 20;
  for (frame = 1; frame <= frames; ++frame) {
    run(a, sa, static_cast<int>(frame));
    run(b, sb, static_cast<int>(frame));
    a.poll();
    b.poll();
  }
  ASSERT_FALSE(seenB.lines.empty());
  // B heard A's deck, A heard B's attack, and B saw A leave.
  auto heard = [](const Seen& s, const std::string& part) {
    for (auto& l : s.lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(heard(seenB, "call writeDeckA 'deck' 1 {"));
  ASSERT_TRUE(heard(seenA, "call doBasicDmgMove 2 5 0 {"));

  for (auto* side : {&a, &b}) {
    SCOPED_TRACE(side == &a ? "a" : "b");
    const Script& script = side == &a ? sa : sb;
    const Seen& original = side == &a ? seenA : seenB;
    ReplayRoom replay(json::parse(side->journal().dump()));
    Seen seen;
    seen.room = &replay;
    replay.setReceiver(&seen);
    for (uint64_t f = 1; f <= frames; ++f) {
      replay.beginFrame(f);
      run(replay, script, static_cast<int>(f));
      replay.poll();
    }
    EXPECT_EQ(seen.lines, original.lines);
    EXPECT_TRUE(replay.strays().empty());
  }
}

TEST(ReplayRoom, AnOperationTheRecordingNeverMadeIsReported) {
  ek::MemoryRelay relay;
  RecordingRoom a(relay.client("a"));
  a.record([] { return uint64_t{1}; });
  a.connect("1.0");
  a.poll();
  ReplayRoom replay(a.journal());
  replay.joinRandomRoom();
  ASSERT_EQ(replay.strays().size(), 1u);
  EXPECT_NE(replay.strays()[0].find("joinRandomRoom, where the recording has connect"),
            std::string::npos)
      << replay.strays()[0];
}

TEST(ReplayRoom, AJournalOfTheWrongFormIsRefused) {
  for (const json& bad :
       {json::object(), json{{"ops", json::array()}, {"arrivals", {{1, {"event", "Nope", ""}, {}}}}},
        json{{"ops", json::array()}, {"arrivals", {{1, {"call", "m", {{"x", 1}}}, {}}}}}}) {
    EXPECT_THROW(ReplayRoom{bad}, nlohmann::json::exception) << bad.dump();
  }
}

}  // namespace
