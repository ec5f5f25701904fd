// The bot's offensive plan on a real dealt board: the spell walk over the player's taunts and
// god, the sheep on taunts, placements, and the attacks that stop at a taunt.
#include <gtest/gtest.h>

#include "tests/bot_fixture.hpp"

using namespace bottest;

TEST(BotOffensive, SpellWalkOnATauntCastsTwoThenOne) {
  BotBoard b;
  ek::Ref<ek::GameObject> taunt = b.field(unitCard(3, 1, "Taunt"), "A", 2).ref();
  ek::Ref<ek::GameObject> two = b.botCard(spellCard("SpellDmg", 2), 0).ref();
  ek::Ref<ek::GameObject> one = b.botCard(spellCard("SpellDmg", 1), 1).ref();
  AIManager& bot = b.bot();
  bot.checkEnemyPotentialDmg();
  bot.handDeckAnalyser();
  b.runSequence(bot.placementBf());

  // The first spell goes at once: 3 - 2 = 1, the taunt is expected to live.
  EXPECT_EQ(BotBoard::health(*taunt), 1);
  EXPECT_FALSE(BotBoard::inBotHand(two)) << "a cast spell has left its hand slot";
  EXPECT_TRUE(BotBoard::inBotHand(one));
  b.advance(0.9);
  EXPECT_TRUE(BotBoard::inBotHand(one));
  // After the 1 s wait the second: 1 - 1 = 0; the taunt dies a second later.
  b.advance(0.2);
  EXPECT_FALSE(BotBoard::inBotHand(one));
  EXPECT_EQ(b.mana("B"), 8);
  b.advance(1.5);
  EXPECT_FALSE(BotBoard::alive(taunt));
  EXPECT_EQ(b.st().noofTaunts_A, 0);
  // Neither spell was thrown at the god afterwards.
  b.advance(10);
  EXPECT_EQ(b.godHealthOf(b.humanGod()), 30);
  EXPECT_EQ(b.errorLines(), 0) << b.errors();
}

TEST(BotOffensive, ASpellUsedOnAnEarlierTauntEndsTheWalkForTheNext) {
  BotBoard b;
  ek::Ref<ek::GameObject> first = b.field(unitCard(2, 1, "Taunt"), "A", 0).ref();
  ek::Ref<ek::GameObject> second = b.field(unitCard(5, 1, "Taunt"), "A", 3).ref();
  b.botCard(spellCard("SpellDmg", 2), 0);
  b.botCard(spellCard("SpellDmg", 2), 1);
  AIManager& bot = b.bot();
  bot.checkEnemyPotentialDmg();
  bot.handDeckAnalyser();
  b.runSequence(bot.placementBf());
  b.advance(12);
  // The first spell kills the first taunt; for the second the walk stops at hand position 0,
  // so the other spell goes to the god in the next phase.
  EXPECT_FALSE(BotBoard::alive(first));
  EXPECT_EQ(BotBoard::health(*second), 5);
  EXPECT_EQ(b.godHealthOf(b.humanGod()), 28);
  EXPECT_EQ(b.errorLines(), 0) << b.errors();
}

TEST(BotOffensive, GodSpellsStopWhenTheGodIsExpectedToDie) {
  BotBoard b;
  b.setGodHealth(b.humanGod(), 3);
  b.botCard(spellCard("SpellDmg", 2), 0);
  b.botCard(spellCard("SpellDmg", 2), 1);
  ek::Ref<ek::GameObject> third = b.botCard(spellCard("SpellDmg", 2), 2).ref();
  AIManager& bot = b.bot();
  bot.checkEnemyPotentialDmg();
  bot.handDeckAnalyser();
  b.runSequence(bot.placementBf());
  b.advance(1.5);
  EXPECT_LE(b.godHealthOf(b.humanGod()), 0) << "3 - 2 - 2 = -1";
  EXPECT_FALSE(bot.isGodAlive);
  EXPECT_TRUE(BotBoard::inBotHand(third)) << "no third spell once the god is expected to die";
}

TEST(BotOffensive, OneSheepIsCastOnlyOnceAcrossSeveralTaunts) {
  BotBoard b;
  ek::Ref<ek::GameObject> t1 = b.field(unitCard(6, 2, "Taunt"), "A", 1).ref();
  ek::Ref<ek::GameObject> t2 = b.field(unitCard(6, 2, "Taunt"), "A", 5).ref();
  Card sheep = spellCard("Sheep", 0, 4);
  ek::Ref<ek::GameObject> s = b.botCard(sheep, 0).ref();
  AIManager& bot = b.bot();
  bot.checkEnemyPotentialDmg();
  bot.handDeckAnalyser();
  b.runSequence(bot.placementBf());
  EXPECT_EQ(BotBoard::health(*t1), 1);
  EXPECT_EQ(BotBoard::cs(*t1).cardSpellAbility, "BasicDmg");
  b.advance(3);
  // The spent sheep is still on its way out when the walk reaches the second taunt.
  EXPECT_EQ(BotBoard::health(*t2), 6);
  EXPECT_EQ(BotBoard::cs(*t2).cardSpellAbility, "Taunt");
  EXPECT_EQ(b.mana("B"), 6);
  EXPECT_EQ(b.st().noofTaunts_A, 1);
}

TEST(BotOffensive, PlacementOrderIsAwakeThenBlockersThenSlowCardsThenShields) {
  BotBoard b;
  Card slow = unitCard(3, 2, "BasicDmg", "Sleep");
  Card awake = unitCard(2, 2, "BasicDmg", "Awake");
  Card blocker = unitCard(0, 0, "BlockDraw", "Sleep");
  blocker.type = "SpellDeploy";
  blocker.value = 1;
  ek::Ref<ek::GameObject> s = b.botCard(slow, 0, "Slow").ref();
  ek::Ref<ek::GameObject> bl = b.botCard(blocker, 1, "Blocker").ref();
  ek::Ref<ek::GameObject> a = b.botCard(awake, 2, "Awake").ref();
  ek::Ref<ek::GameObject> shield = b.botCard(spellCard("AddShield", 2), 3, "Shield").ref();
  AIManager& bot = b.bot();
  bot.checkEnemyPotentialDmg();
  bot.handDeckAnalyser();
  b.runSequence(bot.placementBf());
  // Awake first, to slot 4; the blocker after 1 s to slot 3; the slow unit after 2 s to slot 5.
  EXPECT_EQ(a->parent(), &b.botField(4));
  EXPECT_TRUE(BotBoard::inBotHand(bl));
  b.advance(1.05);
  EXPECT_EQ(bl->parent(), &b.botField(3));
  EXPECT_TRUE(BotBoard::inBotHand(s));
  b.advance(1.0);
  EXPECT_EQ(s->parent(), &b.botField(5));
  // The shield lands on the first occupied slot of the search order: the awake unit on slot 4.
  b.advance(1.0);
  EXPECT_TRUE(BotBoard::shieldShownOn(*a));
  EXPECT_EQ(b.st().blockDraw_A, 1);
  EXPECT_EQ(b.errorLines(), 0) << b.errors();
}

namespace {

struct GodAttackCase {
  const char* what;
  bool defensive;
  int expectedGodHealth;
};

}  // namespace

// A taunt with 1 health behind a shield of 5 survives the blows the bot expects to kill it, so
// it still stands when the god attacks come.
TEST(BotAttacks, OffensiveGodAttacksStopAtATauntDefensiveOnesDoNot) {
  const GodAttackCase cases[] = {
      {"offensive: no god attack while the player has a taunt", false, 30},
      {"defensive: the god is attacked whatever the taunts", true, 28},
  };
  for (const GodAttackCase& c : cases) {
    BotBoard b;
    ek::GameObject& taunt = b.field(unitCard(1, 1, "Taunt"), "A", 0);
    BotBoard::giveShield(taunt, 5);
    std::vector<ek::Ref<ek::GameObject>> units;
    for (int slot : {2, 3, 4}) units.push_back(b.field(unitCard(5, 2), "B", slot).ref());
    AIManager& bot = b.bot();
    b.runSequence(c.defensive ? bot.doDefensiveAttackMoves() : bot.doAttackMoves());
    b.advance(15);
    EXPECT_EQ(b.st().noofTaunts_A, 1) << c.what;
    EXPECT_EQ(b.godHealthOf(b.humanGod()), c.expectedGodHealth) << c.what;
    EXPECT_EQ(b.st().roundNum, 3) << c.what << ": the plan ends the bot's turn";
    EXPECT_EQ(b.errorLines(), 0) << c.what << "\n" << b.errors();
  }
}

TEST(BotAttacks, OffensiveAttacksGoToTauntsFirstThenTheGod) {
  BotBoard b;
  ek::Ref<ek::GameObject> taunt = b.field(unitCard(2, 1, "Taunt"), "A", 6).ref();
  ek::Ref<ek::GameObject> other = b.field(unitCard(9, 9), "A", 0).ref();
  ek::Ref<ek::GameObject> u1 = b.field(unitCard(5, 3), "B", 1).ref();
  ek::Ref<ek::GameObject> u2 = b.field(unitCard(5, 4), "B", 2).ref();
  ek::Ref<ek::GameObject> sleeper = b.field(unitCard(5, 6), "B", 3, /*mayAct=*/false).ref();
  AIManager& bot = b.bot();
  b.runSequence(bot.doAttackMoves());
  b.advance(20);
  // u1 kills the taunt; u2 then hits the god; the sleeping unit does nothing; the other card
  // is never attacked in the offensive plan.
  EXPECT_FALSE(BotBoard::alive(taunt));
  EXPECT_EQ(BotBoard::health(*other), 9);
  EXPECT_EQ(b.godHealthOf(b.humanGod()), 26);
  EXPECT_EQ(b.errorLines(), 0) << b.errors();
}

// The bot may play side A too (a bot against the bot); its god attacks then stop at side B's
// taunts, never at its own.
TEST(BotAttacks, TheBotOnSideAHoldsBackOnlyForTheOpponentsTaunts) {
  struct Case {
    const char* what;
    const char* tauntSide;
    int expectedGodHealth;  // side B's god after the attacks
  };
  const Case cases[] = {
      {"its own taunt leaves the way to the god open (and hits it too)", "A", 25},
      {"the opponent's taunt keeps the god safe", "B", 30},
  };
  for (const Case& c : cases) {
    BotBoard b;
    AIManager& bot = b.humanGod().add<AIManager>();
    bot.playSide("A");
    ek::GameObject& taunt = b.field(unitCard(1, 1, "Taunt"), c.tauntSide, 0);
    BotBoard::giveShield(taunt, 9);
    for (int slot : {2, 3}) b.field(unitCard(5, 2), "A", slot);
    b.st().roundNum = 1;
    bot.beginChain();
    bot.startSequence(bot.doAttackMoves(), "test");
    b.advance(15);
    EXPECT_EQ(b.godHealthOf(b.botGod()), c.expectedGodHealth) << c.what;
    EXPECT_EQ(b.errorLines(), 0) << c.what << "\n" << b.errors();
  }
}
