// The turn clock in a real bot match at virtual time: rounds, the mana schedule, time-outs and
// their one request, and the new-round draw with block-draw.
#include <gtest/gtest.h>

#include "engine/web.hpp"
#include "match/roundRules.hpp"
#include "tests/match_fixture.hpp"

using namespace matchtest;

namespace {

int outOfTimeRequests(ek::ClientContext& ctx) {
  auto* web = dynamic_cast<ek::FakeWebService*>(&ctx.web());
  int n = 0;
  for (auto& r : web->requests())
    if (r.method == ek::WebMethod::PostForm && r.form.size() == 1 && r.form[0].first == "command" &&
        r.form[0].second == "updateOutofTime")
      ++n;
  return n;
}

// The match just after the opening deal (the clock started at 5 s, three cards a hand by 9 s).
Match dealtMatch(uint64_t seed = 7) {
  Match m(seed);
  m.start();
  m.advance(10.0);
  return m;
}

}  // namespace

TEST(MatchClock, OpeningDealArrivesOneCardASecondFromSevenSeconds) {
  Match m;
  m.start();
  const std::pair<double, int> expected[] = {{6.9, 0}, {7.5, 1}, {8.5, 2}, {9.5, 3}, {12.0, 3}};
  double now = 0;
  for (auto [t, cards] : expected) {
    m.advance(t - now);
    now = t;
    EXPECT_EQ(m.handCount(names::handA), cards) << "at " << t << " s";
    EXPECT_EQ(m.handCount(names::handRemoteA), cards) << "at " << t << " s";
  }
}

TEST(MatchClock, ClockStartsAtFiveSecondsWithTheFirstTurnOfThirtyFive) {
  Match m;
  m.start();
  m.advance(4.9);
  EXPECT_FALSE(m.obj(names::clock).activeSelf());
  m.advance(0.2);
  ASSERT_TRUE(m.obj(names::clock).activeSelf());
  EXPECT_NEAR(m.clock().timer(), 35.0 - 0.1, 0.05);
  EXPECT_EQ(m.st().roundNum, 1);
  EXPECT_EQ(m.text(names::manaA), "1");
  EXPECT_EQ(m.text(names::manaRemoteA), "2");
  EXPECT_EQ(m.text(names::manaB), "2");
  EXPECT_EQ(m.text(names::manaRemoteB), "1");
  EXPECT_EQ(m.obj("EndTurnLabel").label->text, "End Turn");
}

TEST(MatchClock, ManaScheduleAcrossRoundsOneToNine) {
  Match m = dealtMatch();
  // Left-over mana is overwritten on odd rounds and kept on even ones.
  struct Row {
    int round;
    const char *a, *b, *ra, *rb;
  };
  const Row table[] = {{2, "5", "5", "5", "5"}, {3, "3", "3", "3", "3"},
                       {4, "5", "5", "5", "5"}, {5, "7", "7", "7", "7"},
                       {6, "5", "5", "5", "5"}, {7, "10", "10", "10", "10"},
                       {8, "5", "5", "5", "5"}, {9, "10", "10", "10", "10"}};
  for (const Row& r : table) {
    for (auto n : {names::manaA, names::manaB, names::manaRemoteA, names::manaRemoteB})
      m.obj(n).label->text = "5";
    m.clock().changeTurnRPC();
    ASSERT_EQ(m.st().roundNum, r.round);
    EXPECT_EQ(m.text(names::manaA), r.a) << "round " << r.round;
    EXPECT_EQ(m.text(names::manaB), r.b) << "round " << r.round;
    EXPECT_EQ(m.text(names::manaRemoteA), r.ra) << "round " << r.round;
    EXPECT_EQ(m.text(names::manaRemoteB), r.rb) << "round " << r.round;
  }
  EXPECT_EQ(manaRefillForRound(1), (ManaRefill{"1", "2", "2", "1"}));
  EXPECT_EQ(manaRefillForRound(11), (ManaRefill{"10", "10", "10", "10"}));
}

TEST(MatchClock, TimeOutInThePlayersTurnChangesTheTurnAndSendsOneRequest) {
  Match m = dealtMatch();
  m.withoutBot();
  EXPECT_EQ(outOfTimeRequests(m.ctx()), 0);
  // The first turn runs 35 s from 5 s; it ends once at most 1 s is left.
  m.advance(28.5);  // 38.5 s
  EXPECT_EQ(m.st().roundNum, 1);
  m.advance(1.0);  // 39.5 s
  EXPECT_EQ(m.st().roundNum, 2);
  EXPECT_EQ(outOfTimeRequests(m.ctx()), 1);
  EXPECT_NEAR(m.clock().timer(), 30.0, 0.6);
  EXPECT_FALSE(m.clock().isMyRound());
  EXPECT_EQ(m.obj("EndTurnLabel").label->text, "Enemy's\n Turn");
  // The bot's turn runs below 0 before the clock ends it, and sends nothing.
  m.advance(30.5);
  EXPECT_EQ(m.st().roundNum, 3);
  EXPECT_EQ(outOfTimeRequests(m.ctx()), 1);
  // The next own time-out sends the next request.
  m.advance(30.0);
  EXPECT_EQ(m.st().roundNum, 4);
  EXPECT_EQ(outOfTimeRequests(m.ctx()), 2);
  // Each request goes to the profile endpoint with the profile headers.
  auto* web = dynamic_cast<ek::FakeWebService*>(&m.ctx().web());
  for (auto& r : web->requests())
    if (r.method == ek::WebMethod::PostForm) {
      EXPECT_NE(r.url.find("/dovra/emberkin/tovald_Server.php"), std::string::npos) << r.url;
      EXPECT_EQ(r.headers.size(), 4u);
    }
}

TEST(MatchClock, EndTurnControlEndsOnlyTheOwnTurn) {
  Match m = dealtMatch();
  auto tap = [&] {
    auto& in = m.scene().input();
    const ek::Vec2 p = m.obj("EndTurnButton").worldPosition();
    in.down(p);
    m.advance(1.0 / 60);
    in.up(p);
    m.advance(1.0 / 60);
  };
  tap();
  EXPECT_EQ(m.st().roundNum, 2);
  tap();  // the bot's turn: nothing happens
  EXPECT_EQ(m.st().roundNum, 2);
  EXPECT_EQ(outOfTimeRequests(m.ctx()), 0);
}

TEST(MatchClock, NewRoundDrawCountsEmptySlotsAndBlockDraw) {
  EXPECT_EQ(cardsToDraw(1, 0), 1);
  EXPECT_EQ(cardsToDraw(6, 0), 3);
  EXPECT_EQ(cardsToDraw(0, 0), 0);
  struct Case {
    int cardsInHand, blockA;
    int expectDrawn;
  };
  const Case cases[] = {{5, 0, 1}, {0, 0, 3}, {6, 0, 0}, {3, 2, 1}, {4, 3, 0}, {5, 4, 0}};
  for (const Case& c : cases) {
    Match m = dealtMatch();
    ek::GameObject& hand = m.obj(names::handA);
    // Bring the hand to the wanted count: drop dealt cards, or deal more first.
    while (m.handCount(names::handA) > c.cardsInHand)
      for (auto& slot : hand.children())
        if (slot->childCount() == 1) {
          slot->child(0).destroy();
          m.advance(1.0 / 60);
          break;
        }
    if (c.cardsInHand > m.handCount(names::handA)) {
      m.spawner(m.nm().p1).Card_Spawner(c.cardsInHand - m.handCount(names::handA));
      m.advance(4.0);
    }
    ASSERT_EQ(m.handCount(names::handA), c.cardsInHand);
    const int remoteBefore = m.handCount(names::handRemoteA);
    m.st().blockDraw_A = c.blockA;
    m.clock().spawnCardsForNextRound();
    EXPECT_EQ(m.st().blockDraw_A, 0) << "the block is used up by the draw";
    m.advance(4.0);
    EXPECT_EQ(m.handCount(names::handA), c.cardsInHand + c.expectDrawn)
        << c.cardsInHand << " cards, block " << c.blockA;
    EXPECT_EQ(m.handCount(names::handRemoteA), std::min(6, remoteBefore + 3))
        << "the bot's hand is not blocked";
    // The next draw has no block left.
    if (c.blockA > 0) {
      const int before = m.handCount(names::handA);
      m.clock().spawnCardsForNextRound();
      m.advance(4.0);
      EXPECT_EQ(m.handCount(names::handA), std::min(6, before + 3))
          << "block " << c.blockA << " left over";
    }
  }
}

TEST(MatchClock, OddRoundsDealUpToThreeCardsToEachHand) {
  Match m = dealtMatch();
  m.withoutBot();
  m.clock().changeTurnRPC();  // round 2: no cards
  m.advance(4.0);
  EXPECT_EQ(m.handCount(names::handA), 3);
  m.clock().changeTurnRPC();  // round 3: three more each
  m.advance(4.0);
  EXPECT_EQ(m.handCount(names::handA), 6);
  EXPECT_EQ(m.handCount(names::handRemoteA), 6);
  m.clock().changeTurnRPC();
  m.clock().changeTurnRPC();  // round 5: full hands draw none
  m.advance(4.0);
  EXPECT_EQ(m.handCount(names::handA), 6);
  EXPECT_FALSE(m.logHas("Card_Spawner"));
}

TEST(MatchClock, TheCountsAreTheSameHoweverTheTimeIsCutIntoFrames) {
  // One match run frame by frame, the other skipping idle frames: at every look the turn
  // timer, the match time and the round agree to the last digit, through turn changes.
  Match slow(11), fast(11);
  slow.start();
  fast.start();
  for (double stretch : {10.0, 27.5, 1.0, 31.25, 45.0, 60.0}) {
    slow.advance(stretch);
    fast.client->advanceFast(stretch);
    ASSERT_EQ(fast.ctx().clock.now(), slow.ctx().clock.now());
    EXPECT_EQ(fast.st().roundNum, slow.st().roundNum) << "at " << slow.ctx().clock.now() << " s";
    EXPECT_EQ(fast.clock().timer(), slow.clock().timer()) << "at " << slow.ctx().clock.now();
    EXPECT_EQ(fast.clock().matchTime(), slow.clock().matchTime())
        << "at " << slow.ctx().clock.now();
  }
  EXPECT_GT(slow.st().roundNum, 3) << "the looks spanned several turns";
  EXPECT_LT(fast.ctx().clock.frame() * 2, slow.ctx().clock.frame()) << "frames were skipped";
}

TEST(MatchClock, AnInactiveClockStandsStillAndRunsOnWhenBack) {
  Match m = dealtMatch();
  m.withoutBot();
  m.advance(2.0);
  const double timer = m.clock().timer(), played = m.clock().matchTime();
  m.obj(names::clock).setActive(false);
  m.advance(20.0);
  m.obj(names::clock).setActive(true);
  m.advance(0.5);
  EXPECT_EQ(m.st().roundNum, 1) << "the turn did not time out while the clock was away";
  EXPECT_NEAR(m.clock().timer(), timer - 0.5, 1e-9);
  EXPECT_NEAR(m.clock().matchTime(), played + 0.5, 1e-9);
}

TEST(MatchClock, SettingTheCountsRestartsThemFromTheClockNow) {
  Match m = dealtMatch();
  m.withoutBot();
  m.clock().setTimer(2.5);
  m.clock().setMatchTime(100.0);
  EXPECT_EQ(m.clock().timer(), 2.5) << "read back at once";
  m.advance(1.0);
  EXPECT_NEAR(m.clock().timer(), 1.5, 1e-9);
  EXPECT_NEAR(m.clock().matchTime(), 101.0, 1e-9);
  EXPECT_EQ(m.st().roundNum, 1);
  m.advance(0.6);  // the player's turn timed out with 1 s left, 0.1 s ago
  EXPECT_EQ(m.st().roundNum, 2);
  EXPECT_NEAR(m.clock().timer(), 29.9, 1.0 / 60 + 1e-9);
}
