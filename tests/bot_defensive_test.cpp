// The bot's defensive plan on a real dealt board: sheep and spells on strong taunts and on the
// strongest card, the copier that needs something to copy, and the attacks on the strongest.
#include <gtest/gtest.h>

#include "tests/bot_fixture.hpp"

using namespace bottest;

namespace {

struct SheepCase {
  const char* what;
  Card enemy;
  bool sheeped;
};

}  // namespace

TEST(BotDefensive, SheepGoesToStrongTauntsAndToAStrongestWorthIt) {
  const SheepCase cases[] = {
      {"strongest with damage 3 and health 3: no sheep", unitCard(3, 3), false},
      {"damage 4 is worth a sheep", unitCard(1, 4), true},
      {"health 4 is worth a sheep", unitCard(4, 1), true},
      {"a taunt of health 3 is a strong taunt whatever its damage", unitCard(3, 1, "Taunt"), true},
      {"a taunt of health 2 is no strong taunt, and with damage 3 not worth a sheep",
       unitCard(2, 3, "Taunt"), false},
      {"a taunt of health 2 can still be the strongest worth a sheep", unitCard(2, 4, "Taunt"),
       true},
  };
  for (const SheepCase& c : cases) {
    BotBoard b;
    ek::Ref<ek::GameObject> enemy = b.field(c.enemy, "A", 3).ref();
    ek::Ref<ek::GameObject> sheep = b.botCard(spellCard("Sheep", 0, 4), 0).ref();
    AIManager& bot = b.bot();
    bot.checkEnemyPotentialDmg();
    bot.handDeckAnalyser();
    b.runSequence(bot.defensiveplacementBf());
    b.advance(0.5);
    EXPECT_EQ(!BotBoard::inBotHand(sheep), c.sheeped) << c.what;
    EXPECT_EQ(BotBoard::health(*enemy), c.sheeped ? 1 : c.enemy.health) << c.what;
    EXPECT_EQ(b.mana("B"), c.sheeped ? 6 : 10) << c.what;
    EXPECT_EQ(b.errorLines(), 0) << c.what << "\n" << b.errors();
  }
}

TEST(BotDefensive, SpellsOnTheStrongestEndARepetitionAtAUsedSpell) {
  BotBoard b;
  ek::Ref<ek::GameObject> strong = b.field(unitCard(3, 5), "A", 1).ref();
  ek::Ref<ek::GameObject> weak = b.field(unitCard(9, 2), "A", 4).ref();
  b.botCard(spellCard("SpellDmg", 3), 0);
  b.botCard(spellCard("SpellDmg", 3), 1);
  AIManager& bot = b.bot();
  bot.checkEnemyPotentialDmg();
  bot.handDeckAnalyser();
  b.runSequence(bot.defensiveplacementBf());
  // The first spell kills the strongest; the next repetition stops at the used position 0, so
  // the second spell is thrown at the god in the last phase.
  EXPECT_EQ(BotBoard::health(*strong), 3) << "a dying card keeps its health label for a second";
  b.advance(20);
  EXPECT_FALSE(BotBoard::alive(strong));
  EXPECT_EQ(BotBoard::health(*weak), 9);
  EXPECT_EQ(b.godHealthOf(b.humanGod()), 27);
  EXPECT_EQ(b.errorLines(), 0) << b.errors();
}

TEST(BotDefensive, ACopierNeedsAnEnemyToCopyAndTheBotWaitsForItAnyway) {
  struct Case {
    const char* what;
    bool enemyOnBoard;
  };
  for (Case c : {Case{"empty battlefield: no copier", false}, Case{"an enemy to copy", true}}) {
    BotBoard b;
    if (c.enemyOnBoard) b.field(unitCard(9, 1), "A", 0);
    ek::Ref<ek::GameObject> joker = b.botCard(unitCard(2, 1, "Joker", "Awake"), 0, "Joker").ref();
    ek::Ref<ek::GameObject> unit = b.botCard(unitCard(2, 1, "BasicDmg", "Awake"), 1, "Unit").ref();
    AIManager& bot = b.bot();
    bot.checkEnemyPotentialDmg();
    bot.handDeckAnalyser();
    b.runSequence(bot.defensiveplacementBf());
    EXPECT_EQ(BotBoard::inBotHand(joker), !c.enemyOnBoard) << c.what;
    b.advance(0.9);
    EXPECT_TRUE(BotBoard::inBotHand(unit)) << c.what << ": the copier's second comes first";
    b.advance(0.2);
    EXPECT_FALSE(BotBoard::inBotHand(unit)) << c.what;
    EXPECT_EQ(unit->parent(), &b.botField(c.enemyOnBoard ? 3 : 4)) << c.what;
  }
}

TEST(BotDefensive, SlowCardsMustBeUnitsInTheDefensivePlan) {
  BotBoard b;
  Card leech = unitCard(4, 1, "StealMana", "Sleep");
  leech.type = "Periodic";
  leech.value = 2;
  ek::Ref<ek::GameObject> periodic = b.botCard(leech, 0).ref();
  ek::Ref<ek::GameObject> slow = b.botCard(unitCard(3, 2), 1).ref();
  AIManager& bot = b.bot();
  bot.checkEnemyPotentialDmg();
  bot.handDeckAnalyser();
  b.runSequence(bot.defensiveplacementBf());
  b.advance(3);
  EXPECT_TRUE(BotBoard::inBotHand(periodic));
  EXPECT_EQ(slow->parent(), &b.botField(4));
}

TEST(BotDefensive, AttacksGoToTheStrongestAfterTheTaunts) {
  BotBoard b;
  ek::Ref<ek::GameObject> x = b.field(unitCard(4, 5), "A", 0, true, "X").ref();
  ek::Ref<ek::GameObject> y = b.field(unitCard(2, 2), "A", 1, true, "Y").ref();
  ek::Ref<ek::GameObject> u1 = b.field(unitCard(5, 2), "B", 2).ref();
  ek::Ref<ek::GameObject> u2 = b.field(unitCard(5, 2), "B", 3).ref();
  ek::Ref<ek::GameObject> u3 = b.field(unitCard(5, 3), "B", 4).ref();
  AIManager& bot = b.bot();
  b.runSequence(bot.doDefensiveAttackMoves());
  b.advance(1.5);
  // u1 on the strongest (x, 4 - 2 = 2, expected to live), then u2 finishes it.
  EXPECT_EQ(BotBoard::health(*x), 2);
  b.advance(1.0);
  EXPECT_EQ(BotBoard::health(*x), 2) << "dying";
  b.advance(1.0);
  // u3 then takes the next strongest, y.
  EXPECT_FALSE(BotBoard::alive(x));
  b.advance(10);
  EXPECT_FALSE(BotBoard::alive(y));
  EXPECT_EQ(b.godHealthOf(b.humanGod()), 30) << "every unit has attacked a card";
  EXPECT_EQ(b.st().roundNum, 3);
  EXPECT_EQ(b.errorLines(), 0) << b.errors();
}

// A copier's turn at the god does nothing; it must not make the bot give up on the god.
TEST(BotDefensive, ACopierAtTheGodKillsNothingAndTheNextUnitStillAttacks) {
  BotBoard b;
  b.setGodHealth(b.humanGod(), 3);
  b.field(unitCard(2, 5, "Joker", "Awake"), "B", 0);
  b.field(unitCard(2, 1), "B", 1);
  AIManager& bot = b.bot();
  b.runSequence(bot.doDefensiveAttackMoves());
  b.advance(8);
  EXPECT_EQ(b.godHealthOf(b.humanGod()), 2);
  EXPECT_TRUE(bot.isGodAlive);
  EXPECT_EQ(b.st().roundNum, 3);
}
