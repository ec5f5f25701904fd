// The bot's whole turn under the real turn clock: the chain ends the turn itself, the tutorial
// and the disguised match change its pauses, a chain never outlives its turn, cards that leave
// the board mid-turn are skipped quietly, and a broken board never breaks the clock.
#include <gtest/gtest.h>

#include <functional>

#include "tests/bot_fixture.hpp"

using namespace bottest;

namespace {

// Advances in small steps until the round changes; the seconds it took, or -1 after `limit`.
double secondsUntilRoundChanges(BotBoard& b, double limit) {
  const int32_t start = b.st().roundNum;
  for (double t = 0; t < limit; t += 0.05) {
    b.advance(0.05);
    if (b.st().roundNum != start) return t + 0.05;
  }
  return -1;
}

}  // namespace

TEST(BotTurn, TheChainEndsTheTurnAfterItsPauses) {
  struct Case {
    const char* what;
    bool tutorial, fakeMP, defensive;
    double seconds;
  };
  const Case cases[] = {
      {"offensive: 1 + 1 + 1 + 2 + 1", false, false, false, 6},
      {"offensive in the tutorial: no last pause", true, false, false, 5},
      {"defensive: 1 + 1 + 1 + 2", false, false, true, 5},
      {"defensive in the tutorial: no first attack pause and no last pause", true, false, true, 2},
      {"defensive presented as a human: one more second", false, true, true, 6},
  };
  for (const Case& c : cases) {
    BotBoard b;
    b.ctx().statics<NetworkManager1Statics>().isTutorialMatch = c.tutorial;
    b.ctx().statics<NetworkManager1Statics>().isFakeMP = c.fakeMP;
    if (c.defensive) b.field(unitCard(9, 5), "A", 0);  // a threat and no pressure
    b.startBotTurn();
    ASSERT_EQ(b.st().roundNum, 2);
    ASSERT_EQ(b.bot().plan(), c.defensive ? AIManager::Plan::Defensive : AIManager::Plan::Offensive)
        << c.what;
    EXPECT_NEAR(secondsUntilRoundChanges(b, 29), c.seconds, 0.06) << c.what;
    EXPECT_EQ(b.st().roundNum, 3) << c.what;
    EXPECT_EQ(b.bot().runningSequences(), 0u) << c.what;
    EXPECT_EQ(b.errorLines(), 0) << c.what << "\n" << b.errors();
  }
}

TEST(BotTurn, ACompleteTurnPlacesCastsAndAttacks) {
  BotBoard b;
  b.field(unitCard(5, 1), "A", 0);
  ek::Ref<ek::GameObject> unit = b.field(unitCard(5, 4), "B", 4, /*mayAct=*/false).ref();
  ek::Ref<ek::GameObject> spell = b.botCard(spellCard("SpellDmg", 2), 0).ref();
  ek::Ref<ek::GameObject> slow = b.botCard(unitCard(3, 3), 1).ref();
  b.setGodHealth(b.humanGod(), 20);
  // The clock's turn change wakes the bot's units and starts its turn.
  b.startBotTurn();
  ASSERT_EQ(b.bot().plan(), AIManager::Plan::Offensive);
  b.advance(2.5);  // the spell at 1 s, the slow unit at 2 s
  EXPECT_EQ(b.mana("B"), 8);
  EXPECT_GT(secondsUntilRoundChanges(b, 29), 0);
  EXPECT_EQ(b.st().roundNum, 3);
  EXPECT_FALSE(BotBoard::inBotHand(spell));
  EXPECT_EQ(slow->parent(), &b.botField(3));
  // 20 - 2 (spell) - 4 (unit) = 14.
  EXPECT_EQ(b.godHealthOf(b.humanGod()), 14);
  EXPECT_EQ(b.errorLines(), 0) << b.errors();
}

// The clock ends the bot's turn on time while the chain still has moves to make. The chain
// must stop there: no more moves in the player's turn, and no turn change of its own.
TEST(BotTurn, AChainStopsWhenTheClockEndsItsTurn) {
  struct Case {
    const char* what;
    bool playerEndsTurnAtOnce;  // the next bot turn begins while the old chain still waits
  };
  for (Case c :
       {Case{"the player takes the turn", false}, Case{"the player ends the turn at once", true}}) {
    BotBoard b;
    std::vector<ek::Ref<ek::GameObject>> hand;
    for (int i = 0; i < 6; ++i) hand.push_back(b.botCard(unitCard(3, 1), i).ref());
    auto inHand = [&] {
      int n = 0;
      for (auto& r : hand) n += BotBoard::inBotHand(r) ? 1 : 0;
      return n;
    };
    b.startBotTurn();
    b.st().blockDraw_B = 6;  // the bot draws nothing at round 3, so its hand is only these cards
    // Slow units are placed at 1, 2, 3, ... s; the clock runs out at 2.5 s.
    b.clock().setTimer(2.5f);
    b.advance(2.6);
    ASSERT_EQ(b.st().roundNum, 3) << c.what << ": the clock ended the bot's turn";
    EXPECT_EQ(inHand(), 4) << c.what;
    if (c.playerEndsTurnAtOnce) {
      b.clock().changeTurn();
      ASSERT_EQ(b.st().roundNum, 4) << c.what;
      b.setMana("B", 10);  // round 3 refilled both sides to 3
      // The new turn's chain alone: 1 s, four placements, 1 s, 1 + 2 s, two god attacks by the
      // units placed last turn, 1 s. An old chain playing on beside it would end the turn early.
      EXPECT_NEAR(secondsUntilRoundChanges(b, 29), 12.0, 0.06) << c.what;
      EXPECT_EQ(b.st().roundNum, 5) << c.what;
      EXPECT_EQ(inHand(), 0) << c.what;
      b.clock().setTimer(10000);
      b.advance(20);
      EXPECT_EQ(b.st().roundNum, 5) << c.what << ": no second chain ended the player's turn";
    } else {
      b.clock().setTimer(10000);
      b.advance(30);
      EXPECT_EQ(b.st().roundNum, 3)
          << c.what << ": the stopped chain did not end the player's turn";
      EXPECT_EQ(inHand(), 4) << c.what << ": no moves in the player's turn";
      EXPECT_EQ(b.bot().runningSequences(), 0u) << c.what;
    }
    EXPECT_EQ(b.errorLines(), 0) << c.what << "\n" << b.errors();
  }
}

TEST(BotTurn, CardsThatLeaveTheBoardMidTurnAreSkippedQuietly) {
  struct Case {
    const char* what;
    double destroyAt;  // seconds into the bot's turn
    std::function<void(BotBoard&)> layOut;
    std::function<ek::GameObject*(BotBoard&)> victim;
    std::function<void(BotBoard&)> check;
  };
  const Case cases[] = {
      {"the first of two taunts, before the sheep walk", 0.5,
       [](BotBoard& b) {
         b.field(unitCard(6, 1, "Taunt"), "A", 0, true, "T1");
         b.field(unitCard(6, 1, "Taunt"), "A", 1, true, "T2");
         b.field(unitCard(5, 5), "B", 0, false);
         b.botCard(spellCard("Sheep", 0, 4), 0);
       },
       [](BotBoard& b) { return &b.humanField(0).child(0); },
       [](BotBoard& b) {
         EXPECT_EQ(BotBoard::health(b.humanField(1).child(0)), 1) << "the sheep went to T2";
       }},
      {"a unit of the bot, before the god attacks", 3.0,
       [](BotBoard& b) {
         b.field(unitCard(5, 20), "B", 0, true, "U1");
         b.field(unitCard(5, 20), "B", 1, true, "U2");
       },
       [](BotBoard& b) { return &b.botField(0).child(0); },
       [](BotBoard& b) { EXPECT_EQ(b.godHealthOf(b.humanGod()), 10) << "U2 attacked alone"; }},
      {"a spell of the bot's hand, between two casts", 1.5,
       [](BotBoard& b) {
         b.botCard(spellCard("SpellDmg", 2), 0, "First");
         b.botCard(spellCard("SpellDmg", 3), 1, "Second");
       },
       [](BotBoard& b) { return &b.obj("Second"); },
       [](BotBoard& b) {
         EXPECT_EQ(b.godHealthOf(b.humanGod()), 28) << "only the first spell was cast";
       }},
  };
  for (const Case& c : cases) {
    BotBoard b;
    c.layOut(b);
    b.startBotTurn();
    b.advance(c.destroyAt);
    ek::GameObject* v = c.victim(b);
    ASSERT_TRUE(v) << c.what;
    v->destroy();
    b.advance(0.1);
    EXPECT_GT(secondsUntilRoundChanges(b, 29), 0) << c.what << ": the chain still ends the turn";
    EXPECT_EQ(b.st().roundNum, 3) << c.what;
    c.check(b);
    EXPECT_EQ(b.errorLines(), 0) << c.what << "\n" << b.errors();
  }
}

TEST(BotTurn, TheGodIsTakenForAliveAgainAtTheFirstBotTurnOfAMatch) {
  BotBoard b;
  b.bot().isGodAlive = false;
  b.startBotTurn();  // round 2
  EXPECT_TRUE(b.bot().isGodAlive);
  secondsUntilRoundChanges(b, 29);
  b.bot().isGodAlive = false;
  b.clock().changeTurn();  // round 4
  ASSERT_EQ(b.st().roundNum, 4);
  EXPECT_FALSE(b.bot().isGodAlive);
}

TEST(BotTurn, ABoardItCannotReadLeavesTheTurnToTheClock) {
  BotBoard b;
  b.botGod().child(0).label->text = "lots";
  b.startBotTurn();
  EXPECT_EQ(b.st().roundNum, 2);
  EXPECT_EQ(b.bot().plan(), AIManager::Plan::None);
  EXPECT_EQ(b.errorLines(), 1) << "the assessment's failure is logged once";
  // The clock's turn change went on to the end: the timer was reset for the bot's turn.
  EXPECT_FLOAT_EQ(b.clock().timer(), 30.f);
  b.advance(31);
  EXPECT_EQ(b.st().roundNum, 3) << "the clock ended the turn on time";
}

// Whole bot matches on the real scene with the real catalogue and decks: the player never
// moves, so every player's turn times out and the bot alone must bring the player's god down,
// without a single error in the log.
TEST(BotMatch, TheBotAloneWinsAgainstAPlayerWhoNeverMoves) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    matchtest::Match m(seed);
    m.start();
    double t = 0;
    while (!m.clock().gameEnded && t < 1800) {
      m.client->advanceFast(10.0);
      t += 10.0;
    }
    EXPECT_TRUE(m.clock().gameEnded) << "seed " << seed << ": round " << m.st().roundNum;
    EXPECT_EQ(m.clock().winnerSide, "B") << "seed " << seed;
    std::string errors;
    for (auto& l : m.ctx().log.all())
      if (l.level == ek::LogLevel::Error) errors += l.text + "\n";
    EXPECT_EQ(errors, "") << "seed " << seed;
  }
}

namespace {

// What a checkpoint of a match shows: the round, both gods' health and every card on both
// battlefields and in both hands, by name.
std::string snapshot(matchtest::Match& m) {
  std::string s = "round " + std::to_string(m.st().roundNum) + " gods " + m.godHealth("godA") +
                  "/" + m.godHealth("god_RemoteA");
  for (std::string_view holder :
       {names::battlefieldA, names::battlefieldRemoteA, names::handA, names::handRemoteA}) {
    s += " |";
    for (auto& slot : m.obj(holder).children())
      s += " " + (slot->childCount() == 1 ? slot->child(0).name : "-");
  }
  return s;
}

}  // namespace

// Bulk simulation skips the frames in which nothing is due; the bot's pauses are due moments,
// so its turns must come out the same as frame by frame.
TEST(BotMatch, SkippingIdleFramesChangesNothingTheBotDoes) {
  for (uint64_t seed : {3u, 8u, 13u}) {
    std::vector<std::string> seen[2];
    for (int fast = 0; fast < 2; ++fast) {
      matchtest::Match m(seed);
      m.start();
      for (int checkpoint = 0; checkpoint < 8; ++checkpoint) {
        if (fast)
          m.client->advanceFast(37.0);
        else
          m.client->advance(37.0);
        seen[fast].push_back(snapshot(m));
      }
    }
    EXPECT_EQ(seen[1], seen[0]) << "seed " << seed;
  }
}
