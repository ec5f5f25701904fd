// The bot's assessment on a real dealt board: the plan it picks from both boards and both gods,
// the lists it packs, the strongest enemy, the slots it searches and what it can pay for.
#include <gtest/gtest.h>

#include <map>

#include "tests/bot_fixture.hpp"

using namespace bottest;

namespace {

// The defaults let a case give just the damage, so {{3}} is one unit of damage 3 with its badge
// shown.
struct BotUnit {
  int damage;
  std::string type = "Unit";
  bool badgeShown = true;
};

// The position of a card in its list is also the slot it is put on.
struct PlanCase {
  const char* what;
  std::vector<int> humanDamage;  // one card per entry; 0 leaves the card without a damage badge
  std::vector<BotUnit> botCards;
  int botGodHealth;
  int humanGodHealth;
  AIManager::Plan expected;
};

}  // namespace

// The bot attacks when its damage over the human god's health is at least the human's damage over
// the bot god's health. In the second case 2 / 15 is about 0.13, under 6 / 30 = 0.2, so it
// defends.
TEST(BotAssessment, PlanFollowsTheSharesOfBothGodsHealth) {
  using P = AIManager::Plan;
  const PlanCase cases[] = {
      {"3 / 15 = 0.2 >= 6 / 30 = 0.2: ties attack", {3, 3}, {{3}}, 30, 15, P::Offensive},
      {"2 / 15 < 6 / 30", {3, 3}, {{2}}, 30, 15, P::Defensive},
      {"both battlefields empty: 0 / h >= 0 / h", {}, {}, 30, 30, P::Offensive},
      {"a human card without damage counts 30: 20 / 30 < 30 / 30",
       {0},
       {{20}},
       30,
       30,
       P::Defensive},
      {"a bot unit without a damage badge adds nothing",
       {1},
       {{5, "Unit", false}},
       30,
       30,
       P::Defensive},
      {"a bot card that is not a unit adds nothing", {1}, {{5, "Periodic"}}, 30, 30, P::Defensive},
      {"0 / 0 never compares true: the bot defends", {}, {}, 0, 30, P::Defensive},
      {"a dead human god gives an infinite share", {5}, {{1}}, 30, 0, P::Offensive},
  };
  for (const PlanCase& c : cases) {
    BotBoard b;
    for (size_t i = 0; i < c.humanDamage.size(); ++i)
      b.field(unitCard(9, c.humanDamage[i]), "A", static_cast<int>(i));
    for (size_t i = 0; i < c.botCards.size(); ++i) {
      Card recipe = unitCard(9, c.botCards[i].damage);
      recipe.type = c.botCards[i].type;
      ek::GameObject& card = b.field(recipe, "B", static_cast<int>(i));
      // The damage of 5 stays on the card and only the badge is hidden. Counted, it would give 5 /
      // 30 against 1 / 30 and an attack, so the expected defence shows that the badge decides.
      if (!c.botCards[i].badgeShown) showPart(BotBoard::cs(card).damageSprite, false);
    }
    // Both healths are set before the turn starts, because the plan is read after startBotTurn has
    // run with them.
    b.setGodHealth(b.botGod(), c.botGodHealth);
    b.setGodHealth(b.humanGod(), c.humanGodHealth);
    b.startBotTurn();
    EXPECT_EQ(b.bot().plan(), c.expected) << c.what;
    EXPECT_EQ(b.errorLines(), 0) << c.what << "\n" << b.errors();
  }
}

TEST(BotAssessment, PotentialDamagePacksTheListsInSlotOrder) {
  BotBoard b;
  // The card for slot 6 is made before the one for slot 1, so a list in order of creation would
  // fail the checks on refEnemies.
  ek::GameObject& h6 = b.field(unitCard(4, 2), "A", 6);
  ek::GameObject& h1 = b.field(unitCard(4, 0), "A", 1);  // no damage: its placeholder 30 counts
  Card deploy = unitCard(4, 7);
  deploy.type = "SpellDeploy";
  ek::GameObject& b7 = b.field(deploy, "B", 7);
  ek::GameObject& b3 = b.field(unitCard(4, 3), "B", 3);
  AIManager& bot = b.bot();

  // The card without damage counts 30 and the other 2, which gives 32.
  EXPECT_EQ(bot.checkEnemyPotentialDmg(), 32);
  ASSERT_EQ(bot.numberofEnemyCardsonBf, 2);
  EXPECT_EQ(bot.refEnemies[0].get(), &h1);
  EXPECT_EQ(bot.refEnemies[1].get(), &h6);
  // Past the count the list must hold nothing, so a reader that goes one too far meets an empty
  // reference and not an old card.
  EXPECT_FALSE(bot.refEnemies[2]);

  // The deploy card's damage is 7, so adding it would give 10.
  EXPECT_EQ(bot.checkMyPotentialDmg(), 3);  // the deploy card is listed but adds nothing
  ASSERT_EQ(bot.numberofAllyCardsonBf, 2);
  EXPECT_EQ(bot.refMyCards[0].get(), &b3);
  EXPECT_EQ(bot.refMyCards[1].get(), &b7);
}

// The bot's two units add up to 4 + 3 = 7: enough for a god of 7, one short for a god of 8. The
// taunt on side A would block a real attack but does not lower this sum, so a true answer does not
// mean that the god can be reached.
TEST(BotAssessment, CanKillGodCountsSleepingUnitsAndIgnoresTaunts) {
  struct Case {
    int godHealth;
    bool expected;
  };
  for (Case c : {Case{7, true}, Case{8, false}, Case{0, true}}) {
    BotBoard b;
    b.field(unitCard(3, 4), "B", 0, /*mayAct=*/false);  // put to sleep: still counts
    b.field(unitCard(3, 3), "B", 5);
    b.field(unitCard(9, 1, "Taunt"), "A", 2);
    b.setGodHealth(b.humanGod(), c.godHealth);
    EXPECT_EQ(b.bot().canKillGod(), c.expected) << "god health " << c.godHealth;
  }
  BotBoard empty;
  // One point is the lowest health that needs any damage, and an empty battlefield offers 0.
  empty.setGodHealth(empty.humanGod(), 1);
  EXPECT_FALSE(empty.bot().canKillGod());
}

TEST(BotAssessment, StrongestIsTheHighestDamageAndTheEarliestOnATie) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> cards;  // slot, damage (0: no damage badge, reads 30)
    int strongestSlot;                       // -1: none
  };
  const Case cases[] = {
      {"two fives in slots 1 and 6: slot 1", {{6, 5}, {0, 3}, {1, 5}}, 1},
      {"a higher card later wins", {{0, 5}, {4, 6}}, 4},
      {"a card without damage reads 30", {{0, 9}, {7, 0}}, 7},
      {"an empty battlefield", {}, -1},
  };
  for (const Case& c : cases) {
    BotBoard b;
    std::map<int, ek::GameObject*> bySlot;
    // Cards go down in the order of the case. In the first one slot 6 is filled before slot 1, so
    // the tie is settled by slot and not by age.
    for (auto [slot, dmg] : c.cards) bySlot[slot] = &b.field(unitCard(5, dmg), "A", slot);
    AIManager& bot = b.bot();
    const int s = bot.findStrongestIndex();
    if (c.strongestSlot < 0) {
      EXPECT_EQ(s, AIManager::kNone) << c.what;
      continue;
    }
    ASSERT_NE(s, AIManager::kNone) << c.what;
    // The result is a place in the packed refEnemies list and not a slot number. With cards on
    // slots 0 and 7, the card on slot 7 sits at index 1.
    EXPECT_EQ(bot.refEnemies[static_cast<size_t>(s)].get(), bySlot[c.strongestSlot]) << c.what;
  }
}

// Slots 3 to 6 are taken first, which leaves 0, 1, 2 and 7 free and the order of the outer slots
// to be seen.
TEST(BotAssessment, PlacementsFillFreeSlotsFromTheCentreOutward) {
  BotBoard b;
  for (int slot : {3, 4, 5, 6}) b.field(unitCard(2, 1), "B", slot);
  std::vector<ek::Ref<ek::GameObject>> hand;
  for (int i = 0; i < 5; ++i)
    hand.push_back(b.botCard(unitCard(2, 1), i, "Hand" + std::to_string(i)).ref());
  b.setMana("B", 10);
  AIManager& bot = b.bot();
  EXPECT_EQ(bot.findFilledBattlefield(), 4);

  const int expected[] = {2, 1, 7, 0};
  for (int k = 0; k < 4; ++k) {
    // The search is asked before each placement, and the card must then land on that very slot, so
    // both have to use the same order.
    EXPECT_EQ(bot.findVacantBattlefield(), expected[k]);
    bot.doCardPlacement(hand[static_cast<size_t>(k)]);
    EXPECT_EQ(hand[static_cast<size_t>(k)]->parent(), &b.botField(expected[k]))
        << "placement " << k;
  }
  // Four placements take 4 of the 10 mana in total.
  EXPECT_EQ(b.mana("B"), 6);
  // A full battlefield: the next placement does nothing and costs nothing.
  EXPECT_EQ(bot.findVacantBattlefield(), AIManager::kNone);
  bot.doCardPlacement(hand[4]);
  EXPECT_TRUE(BotBoard::inBotHand(hand[4]));
  EXPECT_EQ(b.mana("B"), 6);
  EXPECT_EQ(b.errorLines(), 0) << b.errors();
}

// The slots are filled from the last one searched to an earlier one, so each new card must change
// the answer: 6 comes before 7, and 7 before 0.
TEST(BotAssessment, FilledSlotSearchFollowsTheSameOrder) {
  BotBoard b;
  EXPECT_EQ(b.bot().findFilledBattlefield(), AIManager::kNone);
  b.field(unitCard(2, 1), "B", 0);
  EXPECT_EQ(b.bot().findFilledBattlefield(), 0);
  b.field(unitCard(2, 1), "B", 7);
  EXPECT_EQ(b.bot().findFilledBattlefield(), 7);
  b.field(unitCard(2, 1), "B", 6);
  EXPECT_EQ(b.bot().findFilledBattlefield(), 6);
}

// The comparison includes equality: 3 mana pays a cost of 3 but not of 4, and a free card can be
// played with 0 mana.
TEST(BotAssessment, ManaCoversACostUpToTheLastPoint) {
  struct Case {
    int mana, cost;
    bool expected;
  };
  for (Case c : {Case{3, 3, true}, Case{3, 4, false}, Case{0, 0, true}, Case{10, 1, true}}) {
    BotBoard b;
    Card recipe = unitCard(2, 1);
    recipe.mana = c.cost;
    ek::Ref<ek::GameObject> card = b.botCard(recipe, 2).ref();
    b.setMana("B", c.mana);
    EXPECT_EQ(b.bot().hasEnoughManaToDeploy(card), c.expected)
        << c.mana << " mana, cost " << c.cost;
  }
}

TEST(BotAssessment, ACardThatLeftTheHandCannotBePaidFor) {
  BotBoard b;
  ek::Ref<ek::GameObject> destroyed = b.botCard(unitCard(2, 1), 0).ref();
  ek::Ref<ek::GameObject> placed = b.botCard(unitCard(2, 1), 1).ref();
  AIManager& bot = b.bot();
  // The scan comes before the cards leave, so the hand list still names both while the checks
  // below ask about them.
  bot.handDeckAnalyser();
  ASSERT_EQ(bot.numberofMyAllyCardOnHand, 2);
  destroyed->destroy();  // gone, though still its slot's child until the frame ends
  EXPECT_FALSE(bot.hasEnoughManaToDeploy(destroyed));
  bot.doCardPlacement(placed);
  EXPECT_FALSE(bot.hasEnoughManaToDeploy(placed));
  // The question is asked again after the flush because the reference is in another state then:
  // the card has been removed, not just marked as destroyed.
  b.scene().flush();
  EXPECT_FALSE(bot.hasEnoughManaToDeploy(destroyed));
  // The hand list still holds both; a rescan drops them.
  bot.handDeckAnalyser();
  EXPECT_EQ(bot.numberofMyAllyCardOnHand, 0);
}

TEST(BotAssessment, HandScanSkipsEmptySlotsAndPacksFromZero) {
  BotBoard b;
  // The card on slot 4 is made first but must come second in the list. The empty slots between
  // leave no gaps, and a spell is listed in the same way as a unit.
  ek::GameObject& c4 = b.botCard(unitCard(2, 1), 4);
  ek::GameObject& c1 = b.botCard(spellCard("SpellDmg", 2), 1);
  AIManager& bot = b.bot();
  bot.handDeckAnalyser();
  ASSERT_EQ(bot.numberofMyAllyCardOnHand, 2);
  EXPECT_EQ(bot.refMyHandCards[0].get(), &c1);
  EXPECT_EQ(bot.refMyHandCards[1].get(), &c4);
}
