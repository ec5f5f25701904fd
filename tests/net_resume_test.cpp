// A dropped link is not a lost match: both clients play through the real emberkin-relay behind
// a loopback proxy whose links are cut (the programs go on) at a chosen moment; each client
// connects again and resumes its session, the frames the cut swallowed are sent again, and the
// match ends on both with one winner and no notice. Only a cut longer than the resume window
// ends the match as the lost-room path does. The game runs faster than the wall clock, and the
// proxy holds every chunk a few milliseconds so that a cut swallows frames under way. The relay
// is the real program, EMBERKIN_RELAY_BINARY, started by the relay harness.
#include <gtest/gtest.h>

#include "servers/relay/tests/relay_harness.hpp"
#include "tests/net_timed_pair.hpp"

namespace {

using namespace humantest;
using nettest::LinkProxy;
using nettest::LinkShape;
using nettest::TimedPair;

constexpr double kSpeed = 20;
const LinkShape kShape{0.01, 0.04};

bool shownIn(ek::Client& c, const char* name) {
  auto* o = c.scene().findIncludingInactive(name);
  return o && o->activeInHierarchy();
}

enum class CutAt { Meeting, MidTurn, TurnChange };

struct CutCase {
  const char* name;
  CutAt at;
  uint64_t seed;
};

// Plays a whole match, cutting every link once at the moment named, and checks that it ends on
// both clients with one winner, stored as a human match, and with no lost-room notice.
void playWithACut(const CutCase& c) {
  relaytest::RelayProcess relay;
  LinkProxy proxy(relay.port(), kShape, kShape, c.seed);
  TimedPair p(proxy.port(), c.seed, kSpeed, seededDeck(c.seed * 2), seededDeck(c.seed * 2 + 1));
  bool cut = false, carried = true;
  if (c.at == CutAt::Meeting) {
    // B enters A's room: the cut falls among the calls that start the match.
    emberkin::startHumanSearch(*p.a);
    for (int i = 0; i < 3000 && !p.a->ctx().room().inRoom(); ++i) p.frame(false);
    ASSERT_TRUE(p.a->ctx().room().inRoom());
    emberkin::startHumanSearch(*p.b);
    p.a->scene().create("Autopilot").add<emberkin::Autopilot>();
    p.b->scene().create("Autopilot").add<emberkin::Autopilot>();
    for (int i = 0; i < 3000 && p.b->ctx().room().playerCount() < 2; ++i) p.frame();
    ASSERT_EQ(p.b->ctx().room().playerCount(), 2);
    carried = proxy.cutAllWhileCarrying(std::chrono::milliseconds(500));
    cut = true;
  } else {
    ASSERT_TRUE(p.meet());
  }
  int lastRound = 0;
  double roundSince = 0;
  for (double t = 0; t < 900 && !p.ended(); t += TimedPair::kStep) {
    p.frame();
    if (cut) continue;
    const int round = p.round();
    if (round != lastRound) {
      lastRound = round;
      roundSince = t;
      if (c.at == CutAt::TurnChange && round == 3) {
        // The turn change's calls are on their way to the other client: the cut takes them.
        carried = proxy.cutAllWhileCarrying(std::chrono::milliseconds(500));
        cut = true;
      }
    } else if (c.at == CutAt::MidTurn && round == 3 && t - roundSince > 2.0) {
      carried = proxy.cutAllWhileCarrying(std::chrono::milliseconds(2000));
      cut = true;
    }
  }
  ASSERT_TRUE(cut) << "the match ended before the cut";
  EXPECT_TRUE(carried) << "no call was under way to a client when the links were cut";
  ASSERT_TRUE(p.ended()) << "no god died within the limit (round " << p.round() << ")";
  EXPECT_GE(proxy.connections(), 4) << "both clients should have connected again";
  p.run(15);  // the result sequences store the results
  const auto sa = emberkin::matchState(p.a->scene()), sb = emberkin::matchState(p.b->scene());
  ASSERT_FALSE(sa["winner"].is_null());
  EXPECT_EQ(sa["winner"], sb["winner"]);
  const bool aWon = sa["winner"] == "A";
  EXPECT_EQ(p.a->ctx().prefs().getInt("Wins"), aWon ? 1 : 0);
  EXPECT_EQ(p.b->ctx().prefs().getInt("Wins"), aWon ? 0 : 1);
  for (auto* cl : {p.a.get(), p.b.get()}) {
    EXPECT_EQ(cl->ctx().prefs().getInt("PvPMatches"), 1);
    EXPECT_FALSE(shownIn(*cl, "DisconnectDialog"));
    EXPECT_FALSE(logHas(cl->ctx(), "Didnt sync"));
    EXPECT_FALSE(logHas(cl->ctx(), "refused"));
    for (auto& l : cl->ctx().log.all()) EXPECT_NE(l.level, ek::LogLevel::Error) << l.text;
  }
}

class LinkCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(LinkCut, TheMatchResumesAndEndsOnBothClientsWithOneWinner) { playWithACut(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Moments, LinkCut,
                         ::testing::Values(CutCase{"Meeting", CutAt::Meeting, 3},
                                           CutCase{"MidTurn", CutAt::MidTurn, 4},
                                           CutCase{"TurnChange", CutAt::TurnChange, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// B's link goes down and stays down past the resume window (shortened here on both the relay
// and the clients): B reports the lost connection, and A hears "player left" only once the
// relay gives B's seat up, not at the cut.
TEST(LinkCut, ACutLongerThanTheResumeWindowEndsTheMatchAsALostRoom) {
  constexpr int kWindowMs = 1500;
  relaytest::RelayProcess relay({"--resume-window-ms", std::to_string(kWindowMs)});
  LinkProxy proxy(relay.port(), kShape, kShape, 6);
  ek::RelayRoom::Timing timing;
  timing.resumeWindowMs = kWindowMs;
  TimedPair p(proxy.port(), 6, kSpeed, seededDeck(12), seededDeck(13), timing);
  ASSERT_TRUE(p.meet());
  for (double t = 0; t < 300 && p.round() < 2; t += TimedPair::kStep) p.frame();
  ASSERT_GE(p.round(), 2);
  ASSERT_FALSE(p.ended());
  proxy.setRefusing(true);
  proxy.cut(1);  // B's link: B connected second
  const auto cutAt = std::chrono::steady_clock::now();
  auto wallSince = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - cutAt).count();
  };
  bool aSawEarly = false;
  while (wallSince() < 10 && !(shownIn(*p.a, "DisconnectDialog") && shownIn(*p.b, "DisconnectDialog"))) {
    p.frame();
    if (wallSince() < kWindowMs / 2000.0 && shownIn(*p.a, "DisconnectDialog")) aSawEarly = true;
  }
  EXPECT_FALSE(aSawEarly) << "A heard of B leaving while B's seat was still kept";
  EXPECT_TRUE(shownIn(*p.b, "DisconnectDialog")) << "B never reported the lost connection";
  EXPECT_TRUE(shownIn(*p.a, "DisconnectDialog")) << "A never heard that B left";
  EXPECT_GE(wallSince(), kWindowMs / 1000.0);
}

}  // namespace
