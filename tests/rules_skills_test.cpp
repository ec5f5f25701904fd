// Deploy, periodic and clone skills: what each does on arrival, what it sends, and when the
// deploy card leaves the board.
#include <algorithm>
#include <set>

#include "tests/rules_fixture.hpp"

namespace {

using namespace rulestest;

// Each test builds a small board, lets a skill card arrive through the same placement call a drop
// uses, and reads labels, counters and the list of sent calls straight afterwards. Effects land
// during the placement itself, so the clock is moved on only to see whether the card leaves or a
// clone finishes its move. The recipes made here have type "SpellDeploy", where the class picks
// the skill and the value sets its strength.
CardRecipe deploy(const std::string& cls, int value, int damage = 2) {
  CardRecipe s{0, damage};
  s.type = "SpellDeploy";
  s.cls = cls;
  s.value = value;
  return s;
}

// Places a card of `side` from its hand onto battlefield slot `slot`, as a finger or the bot.
ek::GameObject& arrive(Board& b, const CardRecipe& s, const std::string& side, int slot) {
  // The card starts in hand slot 5 of its own side, because placement is a move from hand to
  // battlefield.
  ek::GameObject& card = b.put(s, side, side == "A" ? b.ownHand(5) : b.botHand(5));
  card.get<DroponBB>()->placeOnBattlefield(side == "A" ? b.ownField(slot) : b.enemyField(slot));
  return card;
}

// One hit is dealt per point of `value`: first one to each enemy from the lowest slot up, then the
// rest to the god. With value 3 and enemies in slots 1 and 6, both are hit once and the god takes
// the third hit.
struct CleaveCase {
  int value;
  std::vector<int> enemies;
  int tauntAt;  // -1 for none
  // Slots expected to lose health; an enemy not listed here must keep its full 5.
  std::vector<int> hit;
  int godHits;
};

class Cleave : public ::testing::TestWithParam<CleaveCase> {};

TEST_P(Cleave, HitsEnemiesInSlotOrderAndSpillsOverToTheGodIgnoringTaunts) {
  const CleaveCase c = GetParam();
  Board b;
  // Indexed by battlefield slot, so empty slots stay null and are never read.
  std::vector<ek::GameObject*> enemies(8, nullptr);
  for (int i : c.enemies) {
    CardRecipe s{5, 1};
    if (i == c.tauntAt) s.cls = "Taunt";
    enemies[static_cast<size_t>(i)] = &b.unit(s, "B", b.enemyField(i), false);
  }
  ek::GameObject& card = arrive(b, deploy("CleaveDmg", c.value), "A", 4);
  // The card is destroyed later in the test, so its life is checked through this ref and not
  // through the plain reference.
  ek::Ref<ek::GameObject> ref = card.ref();
  for (int i : c.enemies) {
    const bool hit = std::find(c.hit.begin(), c.hit.end(), i) != c.hit.end();
    // A hit deals the recipe's default damage of 2, so a unit goes from 5 to 3. A second hit on
    // the same unit would show as 1.
    EXPECT_EQ(Board::health(*enemies[static_cast<size_t>(i)]), hit ? 3 : 5) << "slot " << i;
  }
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), 30 - 2 * c.godHits);
  // Both clients work the skill out from the placement, so no single hit is sent.
  EXPECT_EQ(b.sentCount(rulenames::rpcDoBasicDmgMove), 0);
  EXPECT_EQ(b.sentCount(rulenames::rpcDoBasicGodAttack), 0);
  EXPECT_EQ(b.sentCount(rulenames::rpcPlayCardPlacementAnimation), 1);
  // Steps of 1.9 s and 0.2 s bracket the 2 s stay, so leaving too early fails as well as leaving
  // too late.
  b.advance(1.9);
  EXPECT_TRUE(Board::alive(ref));
  b.advance(0.2);
  EXPECT_FALSE(Board::alive(ref)) << "the deploy card leaves 2 s after it lands";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cleave,
    ::testing::Values(CleaveCase{3, {1, 6}, -1, {1, 6}, 1}, CleaveCase{2, {0, 2, 4}, -1, {0, 2}, 0},
                      CleaveCase{2, {5}, 0, {5}, 1}, CleaveCase{3, {2, 5}, 2, {2, 5}, 1},
                      CleaveCase{2, {}, -1, {}, 2}, CleaveCase{0, {3}, -1, {}, 0}));

TEST(Skills, BlockDrawSetsTheEnemysCountAndTheLaterValueWins) {
  Board b;
  arrive(b, deploy("BlockDraw", 2), "A", 0);
  EXPECT_EQ(b.st().blockDraw_B, 2);
  arrive(b, deploy("BlockDraw", 1), "A", 1);
  // The new value replaces the old one: 2 then 1 gives 1, where adding would give 3.
  EXPECT_EQ(b.st().blockDraw_B, 1);
  EXPECT_EQ(b.st().blockDraw_A, 0);
  arrive(b, deploy("BlockDraw", 3), "B", 0);
  EXPECT_EQ(b.st().blockDraw_A, 3);
}

struct StealCase {
  // `left` is the enemy's mana after the drain, stopped at 0: value 2 against 1 mana leaves 0,
  // against 5 leaves 3.
  int value, enemyMana, left;
};

class StealMana : public ::testing::TestWithParam<StealCase> {};

TEST_P(StealMana, DrainsTheEnemyNeverBelowZeroAndTheOwnerGainsNothing) {
  const StealCase c = GetParam();
  Board b;
  b.setMana("B", c.enemyMana);
  b.setMana("A", 5);
  CardRecipe s{4, 1};
  s.type = "Periodic";
  s.cls = "StealMana";
  s.value = c.value;
  s.mana = 3;
  ek::GameObject& leech = arrive(b, s, "A", 2);
  EXPECT_EQ(b.mana("B"), c.left);
  // 5 minus the cost of 3 is 2; with value 2, a gain for the owner would show as 4.
  EXPECT_EQ(b.mana("A"), 2) << "only the cost is paid";
  EXPECT_TRUE(Board::unitOf(leech).canPlayThisRound);
  // Longer than the 2 s after which a deploy card is gone, so a periodic card treated like one
  // would be caught.
  b.advance(3.0);
  EXPECT_TRUE(leech.parent() == &b.ownField(2)) << "a periodic card stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, StealMana,
                         ::testing::Values(StealCase{2, 1, 0}, StealCase{2, 2, 0},
                                           StealCase{2, 5, 3}, StealCase{0, 4, 4}));

TEST(Skills, ABotsStealDrainsTheLocalPlayersMana) {
  Board b;
  b.setMana("A", 6);
  CardRecipe s{4, 1};
  s.type = "Periodic";
  s.cls = "StealMana";
  s.value = 2;
  arrive(b, s, "B", 0);
  EXPECT_EQ(b.mana("A"), 4);
}

TEST(Skills, CloningATauntMakesTheCloneATauntOfItsOwnSide) {
  Board b;
  CardRecipe jokerRecipe{2, 1};
  jokerRecipe.cls = "Joker";
  ek::GameObject& joker = b.unit(jokerRecipe, "A", b.ownField(3), true);
  CardRecipe tauntRecipe{7, 2};
  tauntRecipe.cls = "Taunt";
  tauntRecipe.onHit = "Dazed";
  tauntRecipe.portrait = "sentinel";
  ek::GameObject& taunt = b.unit(tauntRecipe, "B", b.enemyField(5), false);
  b.ctx().prefs().setInt("TauntsDropped", 0);
  b.drag(joker, taunt);
  EXPECT_EQ(b.st().noofTaunts_A, 1);
  EXPECT_EQ(b.st().noofTaunts_B, 1);
  EXPECT_EQ(b.ctx().prefs().getInt("TauntsDropped"), 1);
  cardStats& mine = Board::cs(joker);
  EXPECT_EQ(mine.cardSpellAbility, "Taunt");
  EXPECT_EQ(mine.cardOnDamageTakenAbility, "Dazed");
  EXPECT_EQ(Board::health(joker), 7);
  EXPECT_EQ(Board::damage(joker), 2);
  EXPECT_EQ(portraitWordOf(mine), "sentinel");
  EXPECT_EQ(mine.cardType, "Unit");
  EXPECT_EQ(labelText(mine.manaLabel), "1") << "the cost stays the clone's";
  // The model was not "Awake", so the clone has used up its turn.
  EXPECT_FALSE(Board::unitOf(joker).canPlayThisRound);
  const ek::RemoteCall* call = b.lastSent(rulenames::rpcDoJokerMove);
  ASSERT_NE(call, nullptr);
  // The clone's own slot goes first, then the model's; the two differ so that swapped arguments
  // fail.
  EXPECT_EQ(std::get<int32_t>(call->args[0]), 3);
  EXPECT_EQ(std::get<int32_t>(call->args[1]), 5);
  b.advance(2.0);
  EXPECT_EQ(joker.position, (ek::Vec2{0, 0})) << "the clone is back in its slot";
  EXPECT_EQ(Board::health(taunt), 7) << "a clone does no damage";
}

TEST(Skills, ACloneOfAnAwakeUnitMayAttackAgainThisTurn) {
  Board b;
  CardRecipe jokerRecipe{2, 1};
  jokerRecipe.cls = "Joker";
  ek::GameObject& joker = b.unit(jokerRecipe, "A", b.ownField(0), true);
  CardRecipe model{3, 4};
  model.birth = "Awake";
  ek::GameObject& enemy = b.unit(model, "B", b.enemyField(0), false);
  b.drag(joker, enemy);
  EXPECT_TRUE(Board::unitOf(joker).canPlayThisRound);
  // Lets the clone get back to its slot before it is dragged again.
  b.advance(2.0);
  b.drag(joker, b.enemyGod());
  // The attack uses the copied damage of 4, so 30 falls to 26; the clone's old damage would leave
  // 29.
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), 26);
}

TEST(Skills, ACloneKeepsItsOwnNumbersWhereTheModelShowsNoBadge) {
  Board b;
  CardRecipe jokerRecipe{2, 1};
  jokerRecipe.cls = "Joker";
  ek::GameObject& joker = b.unit(jokerRecipe, "A", b.ownField(0), true);
  ek::GameObject& model = b.unit(CardRecipe{6, 3}, "B", b.enemyField(0), false);
  Board::giveShield(model, 2);
  // Hiding the badge is what keeps the damage of 3 from being copied, while health and shield
  // still are.
  showPart(Board::cs(model).damageSprite, false);
  Board::unitOf(joker).DoJoker(model);
  EXPECT_EQ(Board::damage(joker), 1);
  EXPECT_EQ(Board::health(joker), 6);
  EXPECT_EQ(Board::shield(joker), 2);
}

TEST(Skills, KillOneCardOnTheOwnersClientRemovesOneEnemyAndSendsItsSlot) {
  Board b;
  CardRecipe t{5, 1};
  t.cls = "Taunt";
  ek::GameObject& only = b.unit(t, "B", b.enemyField(4), false);
  // Taken before the skill card arrives, because the unit is destroyed during that call.
  ek::Ref<ek::GameObject> victim = only.ref();
  ek::GameObject& card = arrive(b, deploy("KillOneCard", 0), "A", 1);
  ek::Ref<ek::GameObject> ref = card.ref();
  EXPECT_FALSE(Board::alive(victim)) << "removed at once, with no hit or death sequence";
  EXPECT_EQ(b.st().noofTaunts_B, 0);
  const ek::RemoteCall* call = b.lastSent(rulenames::rpcDoKillOneCard);
  ASSERT_NE(call, nullptr);
  // With a single enemy the random pick can only be slot 4.
  EXPECT_EQ(std::get<int32_t>(call->args[0]), 4);
  b.advance(2.1);
  EXPECT_FALSE(Board::alive(ref));
}

TEST(Skills, KillOneCardPicksEveryEnemyOverManySeeds) {
  std::set<int> picked;
  // The pick follows the board's seed, so each seed needs a fresh board. The loop ends once three
  // different slots have been seen, or after 12 seeds.
  for (uint64_t seed = 1; seed <= 12 && picked.size() < 3; ++seed) {
    Board b(seed);
    for (int i : {0, 3, 7}) b.unit(CardRecipe{5, 1}, "B", b.enemyField(i), false);
    arrive(b, deploy("KillOneCard", 0), "A", 1);
    picked.insert(std::get<int32_t>(b.lastSent(rulenames::rpcDoKillOneCard)->args[0]));
  }
  // Comparing the whole set also fails if an empty slot is ever picked.
  EXPECT_EQ(picked, (std::set<int>{0, 3, 7}));
}

TEST(Skills, ABotsKillOneCardHasNoEffectAndStillLeaves) {
  Board b;
  ek::GameObject& mine = b.unit(CardRecipe{5, 1}, "A", b.ownField(0), false);
  ek::GameObject& card = arrive(b, deploy("KillOneCard", 0), "B", 3);
  ek::Ref<ek::GameObject> ref = card.ref();
  b.advance(2.1);
  EXPECT_TRUE(Board::alive(mine.ref()));
  EXPECT_FALSE(Board::alive(ref));
  // Not even a placement animation is sent for the bot's card.
  EXPECT_TRUE(b.room().sent.empty());
}

TEST(Skills, KillOneCardWithNoEnemySendsNothingAndLeaves) {
  Board b;
  ek::GameObject& card = arrive(b, deploy("KillOneCard", 0), "A", 0);
  ek::Ref<ek::GameObject> ref = card.ref();
  EXPECT_EQ(b.sentCount(rulenames::rpcDoKillOneCard), 0);
  b.advance(2.1);
  EXPECT_FALSE(Board::alive(ref));
}

TEST(Skills, RemoveOneHandCardDiscardsFromTheOpponentsHand) {
  Board b;
  // The only card in that hand, so the discard must take it and report slot 2.
  ek::GameObject& only = b.put(CardRecipe{}, "B", b.botHand(2));
  ek::Ref<ek::GameObject> victim = only.ref();
  arrive(b, deploy("RemoveOneHandCard", 0), "A", 0);
  EXPECT_FALSE(Board::alive(victim));
  const ek::RemoteCall* call = b.lastSent(rulenames::rpcDoRemoveOneHandCard);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(std::get<int32_t>(call->args[0]), 2);
}

TEST(Skills, ADeployCardWithAnotherClassStaysAndDoesNothing) {
  Board b;
  ek::GameObject& card = arrive(b, deploy("BasicDmg", 2), "A", 0);
  // Past the 2 s mark, so a card that was going to leave would be gone by now.
  b.advance(3.0);
  EXPECT_TRUE(Board::alive(card.ref()));
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), 30);
}

}  // namespace
