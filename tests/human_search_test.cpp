// The search for a human opponent: two searches that overlap always meet (on the relay of this
// process, which makes the race repeatable), and a search never hangs, through the real
// emberkin-relay on loopback: a room or a connection lost before the match began leads back to
// the search, and the 25 s fall-back to the disguised bot match always comes. The clients run
// in this process, frame by frame on the virtual clock, with a short real pause after each frame
// for the network when the relay is the real one (the program EMBERKIN_RELAY_BINARY names, so
// these tests are end-to-end ones and wait for the relay to be built).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <variant>

#include "engine/memory_relay.hpp"
#include "engine/relay_room.hpp"
#include "servers/relay/tests/relay_harness.hpp"
#include "tests/human_match_fixture.hpp"

namespace {

using namespace humantest;
using namespace std::chrono_literals;

std::unique_ptr<ek::Client> searcher(int port, uint64_t seed, const char* name) {
  auto c = makeTestClient(seed, std::make_unique<ek::RelayRoom>(ek::RelayAddress{"127.0.0.1", port}, name));
  c->load();
  c->frame(0);
  c->ctx().prefs().setString("MyDeck", matchtest::twelveCardDeck());
  return c;
}

void step(std::initializer_list<ek::Client*> clients, double seconds = 1.0 / 60.0) {
  for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
    for (auto* c : clients) c->frame(1.0 / 60.0);
    std::this_thread::sleep_for(300us);
  }
}

// Steps until `done` holds, at most `seconds` of virtual time; returns whether it held.
template <class F>
bool stepUntil(std::initializer_list<ek::Client*> clients, double seconds, F done) {
  for (double t = 0; t < seconds && !done(); t += 1.0 / 60.0) step(clients);
  return done();
}

bool shownIn(ek::Client& c, const char* name) {
  auto* o = c.scene().findIncludingInactive(name);
  return o && o->activeInHierarchy();
}

bool humanMatchOn(ek::Client& c) {
  const json s = matchState(c.scene());
  return s.value("inMatch", false) && !s.value("singlePlayer", true);
}

// The lobby was joined and the random join has left.
bool askedForARoom(ek::Client& c) {
  auto* o = c.scene().find(std::string(names::networkManager));
  auto* nm = o ? o->get<NetworkManager1>() : nullptr;
  return nm && c.ctx().room().connected() && !nm->isConnecting;
}

bool switchedToGhost(ek::Client& c) { return c.ctx().statics<NetworkManager1Statics>().isFakeMP; }

bool disguisedBotMatchOn(ek::Client& c) {
  const auto& f = c.ctx().statics<NetworkManager1Statics>();
  return f.isFakeMP && f.isSinglePlayer && matchState(c.scene()).value("inMatch", false);
}

// Both random joins fail while there is no room; A then lists no room and makes "Room 0", B
// lists it and makes "Room 1": the room lists of two searches that overlap differ. The relay of
// this process answers every request as it is sent, so the race happens the same way each run.
// `lead` is how long A goes on alone before B reads its list.
void overlappingSearchesMeet(double lead) {
  ek::MemoryRelay relay;
  auto a = makeTestClient(5, relay.client("A"));
  auto b = makeTestClient(6, relay.client("B"));
  for (auto* c : {a.get(), b.get()}) {
    c->load();
    c->frame(0);
    c->ctx().prefs().setString("MyDeck", matchtest::twelveCardDeck());
  }
  auto frames = [](std::initializer_list<ek::Client*> clients, double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0)
      for (auto* c : clients) c->frame(1.0 / 60.0);
  };
  startHumanSearch(*a);
  startHumanSearch(*b);
  for (int i = 0; i < 10 && !askedForARoom(*a); ++i) frames({a.get()}, 1.0 / 60.0);
  for (int i = 0; i < 10 && !askedForARoom(*b); ++i) frames({b.get()}, 1.0 / 60.0);
  ASSERT_TRUE(askedForARoom(*a) && askedForARoom(*b));
  for (int i = 0; i < 10 && !a->ctx().room().inRoom(); ++i) frames({a.get()}, 1.0 / 60.0);
  frames({a.get()}, lead);
  for (int i = 0; i < 10 && !b->ctx().room().inRoom(); ++i) frames({b.get()}, 1.0 / 60.0);
  ASSERT_EQ(a->ctx().room().roomName(), "Room 0");
  ASSERT_EQ(b->ctx().room().roomName(), "Room 1") << "the race this test is about did not happen";
  // Well before the 25 s fall-back, both are in one human match, A opened the room.
  for (double t = 0; t < 15 && !(humanMatchOn(*a) && humanMatchOn(*b)); t += 1.0 / 60.0)
    frames({a.get(), b.get()}, 1.0 / 60.0);
  ASSERT_TRUE(humanMatchOn(*a) && humanMatchOn(*b))
      << "A in '" << a->ctx().room().roomName() << "', B in '" << b->ctx().room().roomName() << "'";
  EXPECT_EQ(a->ctx().room().roomName(), "Room 0");
  EXPECT_EQ(matchState(a->scene())["localSide"], "A");
  EXPECT_EQ(matchState(b->scene())["localSide"], "B");
  for (auto* c : {a.get(), b.get()}) {
    EXPECT_EQ(c->ctx().prefs().getInt("PvPMatches"), 1);
    EXPECT_FALSE(c->ctx().statics<NetworkManager1Statics>().isFakeMP);
  }
  EXPECT_TRUE(logHas(b->ctx(), "another player waits in the older room 'Room 0'"));
}

TEST(HumanSearch, TwoSearchesThatOverlapMeetInTheOlderRoom) {
  for (double lead : {0.0, 0.5, 2.0}) {
    SCOPED_TRACE("A alone for " + std::to_string(lead) + " s");
    overlappingSearchesMeet(lead);
    if (HasFatalFailure()) return;
  }
}

// What happens to the one searching client, each way its search can break.
enum class Break { DroppedFromAFullRoom, RelayKilled, RelayKilledAndBack };

std::string breakName(const ::testing::TestParamInfo<Break>& i) {
  switch (i.param) {
    case Break::DroppedFromAFullRoom: return "DroppedFromAFullRoom";
    case Break::RelayKilled: return "RelayKilled";
    case Break::RelayKilledAndBack: return "RelayKilledAndBack";
  }
  return "?";
}

class SearchBreaks : public ::testing::TestWithParam<Break> {};

TEST_P(SearchBreaks, TheSearchGoesOnAndTheFallBackComes) {
  const int port = relaytest::freePort();
  auto relay = std::make_unique<relaytest::RelayProcess>(std::vector<std::string>{"--port", std::to_string(port)});
  std::unique_ptr<relaytest::Client> squatter;
  if (GetParam() == Break::DroppedFromAFullRoom) {
    // A client waits in "Room 0" with more buffered calls (each within every limit) than a
    // joiner's send queue holds. The relay keeps a room's buffered calls below a joiner's queue,
    // so the joiner stays; either way the search must end in the fall-back.
    squatter = relaytest::Client::hello(port, "squatter");
    squatter->join("Room 0");
    const std::string text(4000, 'x');
    for (int i = 0; i < 70; ++i)
      squatter->send(ek::proto::Call{"junk", {text, text, text, text}, true});
    squatter->send(ek::proto::ListRooms{});
    // The relay has taken in every call by the time it lists the rooms: those that fit the
    // room's buffer are kept, the rest refused with an error, which the squatter skips.
    for (int i = 0; i < 200; ++i) {
      auto m = squatter->next(std::chrono::milliseconds(5000));
      if (!m || std::holds_alternative<ek::proto::RoomList>(*m)) break;
    }
  }
  auto c = searcher(port, 9, "C");
  const double searchBegan = c->ctx().clock.now();
  startHumanSearch(*c);
  ASSERT_TRUE(stepUntil({c.get()}, 5, [&] { return c->ctx().room().connected(); }));
  if (GetParam() != Break::DroppedFromAFullRoom) {
    ASSERT_TRUE(stepUntil({c.get()}, 5, [&] { return c->ctx().room().inRoom(); }));
    relay->killHard();
    if (GetParam() == Break::RelayKilledAndBack) {
      step({c.get()}, 3);
      relay = std::make_unique<relaytest::RelayProcess>(std::vector<std::string>{"--port", std::to_string(port)});
      // The search finds the relay again and waits in a room of it.
      EXPECT_TRUE(stepUntil({c.get()}, 10, [&] { return c->ctx().room().inRoom(); }));
    }
  }
  // The fall-back comes 25 s after the search began, whatever happened on the way.
  const double searching = c->ctx().clock.now() - searchBegan;
  EXPECT_TRUE(stepUntil({c.get()}, 25.5 - searching, [&] { return switchedToGhost(*c); }))
      << "no fall-back within 25 s of searching";
  EXPECT_TRUE(stepUntil({c.get()}, 15, [&] { return disguisedBotMatchOn(*c); }))
      << "the search is stuck:\n" << [&] { std::string t; for (auto& l : c->ctx().log.all()) t += l.text.substr(0, 200) + "\n"; return t; }();
  step({c.get()}, 2);
  EXPECT_EQ(c->ctx().prefs().getInt("PvPMatches"), 1) << "one search, one match";
  EXPECT_EQ(c->ctx().prefs().getInt("BotMatches"), 0);
  EXPECT_FALSE(shownIn(*c, "DisconnectDialog"));
  for (auto& l : c->ctx().log.all()) EXPECT_NE(l.level, ek::LogLevel::Error) << l.text;
  if (GetParam() == Break::DroppedFromAFullRoom) {
    EXPECT_FALSE(logHas(c->ctx(), "the room was lost before the match began"))
        << "the relay dropped a joiner for the calls buffered before it came";
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SearchBreaks,
                         ::testing::Values(Break::DroppedFromAFullRoom, Break::RelayKilled,
                                           Break::RelayKilledAndBack),
                         breakName);

}  // namespace
