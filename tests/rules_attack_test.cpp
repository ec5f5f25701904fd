// Unit attacks: the attack drag, the taunt rule and its absence for clones, god attacks and the
// match end asked for 2 s later, and what an attack sends to the other client.
#include "tests/rules_fixture.hpp"

namespace {

using namespace rulestest;

// The object the drag is released on. The test body maps each value to a card or god it has
// placed, with Friend as the last branch of the conditional chain.
enum class Drop { NonTaunt, Taunt, God, Friend };

struct TauntCase {
  std::string attackerClass;
  Drop drop;
  bool attacks;  // the attack (or, for a clone, the copy) is carried out
};

class TauntRule : public ::testing::TestWithParam<TauntCase> {};

TEST_P(TauntRule, OneEnemyTauntGuardsEveryOtherTargetButNotFromAClone) {
  const TauntCase c = GetParam();
  Board b;
  CardRecipe attackerRecipe;
  attackerRecipe.cls = c.attackerClass;
  // Damage 1 stays below the health of all targets (5, 6 and the god's 30), so a hit shows as a
  // smaller number. A killing hit would leave the old health text in place, and the before and
  // after comparison would miss it.
  attackerRecipe.damage = 1;
  attackerRecipe.health = 9;
  ek::GameObject& attacker = b.unit(attackerRecipe, "A", b.ownField(4), true, "Attacker");
  ek::GameObject& plain = b.unit(CardRecipe{5, 1}, "B", b.enemyField(1), false, "Plain");
  CardRecipe tauntRecipe{6, 1};
  tauntRecipe.cls = "Taunt";
  ek::GameObject& taunt = b.unit(tauntRecipe, "B", b.enemyField(3), false, "Guard");
  ek::GameObject& mate = b.unit(CardRecipe{5, 1}, "A", b.ownField(6), false, "Mate");
  b.frame();
  // Without a counted taunt on side B the refusals below would prove nothing about the rule, so
  // the test stops here.
  ASSERT_EQ(b.st().noofTaunts_B, 1);

  ek::GameObject& target = c.drop == Drop::NonTaunt ? plain
                           : c.drop == Drop::Taunt  ? taunt
                           : c.drop == Drop::God    ? b.enemyGod()
                                                    : mate;
  const bool god = c.drop == Drop::God;
  const int before = god ? b.godHealthOf(target) : Board::health(target);
  b.drag(attacker, target);
  const int after = god ? b.godHealthOf(target) : Board::health(target);
  // For a Joker the sign of success is that its cardSpellAbility no longer equals the class it
  // started with; the target's health is not consulted for it.
  const bool cloned = Board::cs(attacker).cardSpellAbility != c.attackerClass;
  const bool attacked = c.attackerClass == "Joker" ? cloned : after != before;
  EXPECT_EQ(attacked, c.attacks);
  // A refused attack leaves the unit its permission to try again this turn.
  EXPECT_EQ(Board::unitOf(attacker).canPlayThisRound, !c.attacks);
  b.advance(3.0);
  EXPECT_EQ(attacker.childNamed("AttackIndicator"), nullptr)
      << "the indicator is gone after the release";
}

// With the taunt standing, BasicDmg, HeroDmg and Taunt attackers get through to the taunt and to
// nothing else tried here. The Joker passes it to reach the plain card, yet is still refused on
// the god.
INSTANTIATE_TEST_SUITE_P(Drops, TauntRule,
                         ::testing::Values(TauntCase{"BasicDmg", Drop::NonTaunt, false},
                                           TauntCase{"BasicDmg", Drop::God, false},
                                           TauntCase{"BasicDmg", Drop::Taunt, true},
                                           TauntCase{"HeroDmg", Drop::NonTaunt, false},
                                           TauntCase{"HeroDmg", Drop::Taunt, true},
                                           TauntCase{"Taunt", Drop::God, false},
                                           TauntCase{"Taunt", Drop::Taunt, true},
                                           TauntCase{"BasicDmg", Drop::Friend, false},
                                           TauntCase{"Joker", Drop::NonTaunt, true},
                                           TauntCase{"Joker", Drop::God, false}));

TEST(Attack, WhenTheLastTauntDiesTheGodIsATargetAgain) {
  Board b;
  ek::GameObject& attacker = b.unit(CardRecipe{9, 4}, "A", b.ownField(0), true);
  CardRecipe tauntRecipe{2, 1};
  tauntRecipe.cls = "Taunt";
  ek::GameObject& taunt = b.unit(tauntRecipe, "B", b.enemyField(0), false);
  ek::Ref<ek::GameObject> tauntRef = taunt.ref();
  b.frame();
  // This drag is refused, so the god stays at 30 and the attacker keeps its permission, which is
  // why the next drag works without a reset.
  b.drag(attacker, b.enemyGod());
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), 30);
  b.drag(attacker, taunt);
  b.advance(1.5);
  EXPECT_FALSE(tauntRef) << "the taunt is removed a second after its death";
  EXPECT_EQ(b.st().noofTaunts_B, 0);
  Board::unitOf(attacker).canPlayThisRound = true;  // a new turn
  b.drag(attacker, b.enemyGod());
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), 26);
}

struct BirthCase {
  std::string birth;
  bool canAttackAtOnce;
};

class ArrivalPermission : public ::testing::TestWithParam<BirthCase> {};

// The card comes from the hand by a drag, so its permission is the one its birth gives on arrival
// and not one set when the unit is created.
TEST_P(ArrivalPermission, OnlyAwakeUnitsAttackInTheTurnTheyArrive) {
  const BirthCase c = GetParam();
  Board b;
  CardRecipe recipe{3, 2};
  recipe.birth = c.birth;
  ek::GameObject& card = b.put(recipe, "A", b.ownHand(5));
  b.drag(card, b.ownField(2));
  // A card that failed to reach the field could not attack either, and the cases expecting 30
  // would pass for the wrong reason.
  ASSERT_EQ(card.parent(), &b.ownField(2));
  b.frame();
  b.drag(card, b.enemyGod());
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), c.canAttackAtOnce ? 28 : 30);
  if (c.canAttackAtOnce) {
    // One attack a turn: the second drag does not start.
    b.advance(2.0);
    b.drag(card, b.enemyGod());
    EXPECT_EQ(b.godHealthOf(b.enemyGod()), 28);
  }
}

INSTANTIATE_TEST_SUITE_P(Births, ArrivalPermission,
                         ::testing::Values(BirthCase{"Sleep", false}, BirthCase{"Awake", true},
                                           BirthCase{"InspireAtt", false},
                                           BirthCase{"None", false}));

TEST(Attack, NoAttackDragStartsInTheOpponentsTurn) {
  Board b;
  ek::GameObject& attacker = b.unit(CardRecipe{3, 2}, "A", b.ownField(0), true);
  // The attacker is created ready to attack, so the round number is the one thing that holds it
  // back: in round 2 a side A drag does not start.
  b.st().roundNum = 2;
  b.drag(attacker, b.enemyGod());
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), 30);
  EXPECT_EQ(attacker.childNamed("AttackIndicator"), nullptr);
}

TEST(Attack, APeriodicCardCannotBeDraggedToAttack) {
  Board b;
  CardRecipe recipe{4, 1};
  recipe.type = "Periodic";
  ek::GameObject& leech = b.unit(recipe, "A", b.ownField(0), true);
  b.drag(leech, b.enemyGod());
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), 30);
}

TEST(Attack, AGodHitBelowZeroReadsNegativeShowsZeroAndTheMatchEndIsAskedTwoSecondsLater) {
  Board b;
  // A god's health lives in the text of its first child's label, so writing the text sets the
  // health: 3 - 5 gives the -2 read below.
  labelText(b.enemyGod().child(0).ref()) = "3";
  ek::GameObject& attacker = b.unit(CardRecipe{3, 5}, "A", b.ownField(0), true);
  // Called directly, the attack skips the drag and does its arithmetic at once. The raw text has
  // to be read before a frame runs, because the watcher then replaces it.
  Board::unitOf(attacker).DoBasicGodDmg(b.enemyGod());
  EXPECT_EQ(b.enemyGod().child(0).label->text, "-2");
  b.frame();
  EXPECT_EQ(b.enemyGod().child(0).label->text, "0")
      << "the god's own watcher shows a negative health as 0";
  b.advance(1.9);
  EXPECT_FALSE(b.clock().gameEnded);
  b.advance(0.2);
  EXPECT_TRUE(b.clock().gameEnded);
  EXPECT_EQ(b.clock().winnerSide, "A");
}

TEST(Attack, TheMatchEndIsAskedEvenWhenTheAttackerDiesOfItsOwnAttack) {
  Board b;
  labelText(b.enemyGod().child(0).ref()) = "2";
  CardRecipe recipe{1, 3};
  // The god falls to 2 - 3 = -1 while LoseHp takes the attacker's last health point. The attacker
  // is removed after one second and the match end is due after two, so the pending request must
  // not depend on the attacker still existing.
  recipe.onAttack = "LoseHp";
  ek::GameObject& attacker = b.unit(recipe, "A", b.ownField(0), true);
  ek::Ref<ek::GameObject> ref = attacker.ref();
  b.drag(attacker, b.enemyGod());
  b.advance(1.5);
  EXPECT_FALSE(ref) << "a unit with LoseHp and 1 health dies after attacking";
  b.advance(1.0);
  EXPECT_TRUE(b.clock().gameEnded);
  EXPECT_EQ(b.clock().winnerSide, "A");
}

TEST(Attack, AGodAboveZeroAfterTwoSecondsEndsNothing) {
  Board b;
  ek::GameObject& attacker = b.unit(CardRecipe{3, 5}, "A", b.ownField(0), true);
  Board::unitOf(attacker).DoBasicGodDmg(b.enemyGod());
  b.advance(3.0);
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), 25);
  EXPECT_FALSE(b.clock().gameEnded);
}

struct GodAbilityCase {
  std::string onAttack;
  int health, damage;  // the attacker's before
  int healthAfter, damageAfter;
};

class GodAttackAbility : public ::testing::TestWithParam<GodAbilityCase> {};

TEST_P(GodAttackAbility, TheAttackersOwnAbilityAppliesAfterAGodAttack) {
  const GodAbilityCase c = GetParam();
  Board b;
  CardRecipe recipe{c.health, c.damage};
  recipe.onAttack = c.onAttack;
  ek::GameObject& attacker = b.unit(recipe, "A", b.ownField(0), true);
  // For InspireAttk the god must read 28, not 27: the hit takes the 2 damage first and the ability
  // then raises it to 3.
  Board::unitOf(attacker).DoBasicGodDmg(b.enemyGod());
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), 30 - c.damage)
      << "the hit uses the damage before the ability";
  EXPECT_EQ(Board::health(attacker), c.healthAfter);
  EXPECT_EQ(Board::damage(attacker), c.damageAfter);
}

// LoseDmg takes 3 to 2 but leaves 1 at 1, its lower bound. StunTarget changes neither number of
// the attacker when the target is a god.
INSTANTIATE_TEST_SUITE_P(Abilities, GodAttackAbility,
                         ::testing::Values(GodAbilityCase{"InspireAttk", 3, 2, 3, 3},
                                           GodAbilityCase{"InspireHp", 3, 2, 4, 2},
                                           GodAbilityCase{"LoseHp", 3, 2, 2, 2},
                                           GodAbilityCase{"LoseDmg", 3, 3, 3, 2},
                                           GodAbilityCase{"LoseDmg", 3, 1, 3, 1},
                                           GodAbilityCase{"StunTarget", 3, 2, 3, 2}));

TEST(Attack, AttacksByTheLocalPlayerAreSentWithSlotIndicesAndTheBotsAreNot) {
  Board b;
  ek::GameObject& mine = b.unit(CardRecipe{9, 1}, "A", b.ownField(4), true);
  ek::GameObject& bots = b.unit(CardRecipe{9, 1}, "B", b.enemyField(6), true);
  b.drag(mine, bots);
  const ek::RemoteCall* call = b.lastSent(rulenames::rpcDoBasicDmgMove);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(std::get<int32_t>(call->args[0]), 4);
  EXPECT_EQ(std::get<int32_t>(call->args[1]), 6);
  EXPECT_TRUE(std::get<bool>(call->args[2]));
  Board::unitOf(mine).canPlayThisRound = true;
  b.advance(2.0);
  b.drag(mine, b.enemyGod());
  const ek::RemoteCall* god = b.lastSent(rulenames::rpcDoBasicGodAttack);
  ASSERT_NE(god, nullptr);
  ASSERT_EQ(god->args.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(god->args[0]), 4);

  // Emptying the record first means that anything found in it afterwards was sent by the bot's two
  // attacks.
  b.room().sent.clear();
  Board::unitOf(bots).DoBasicDmg(mine);
  Board::unitOf(bots).DoBasicGodDmg(b.ownGod());
  EXPECT_TRUE(b.room().sent.empty());
  // The drop to 29 proves that the bot's attack was carried out, so the empty record is not the
  // result of a refused one.
  EXPECT_EQ(b.godHealthOf(b.ownGod()), 29);
}

TEST(Attack, ADropOnAFriendlyUnitOrTheOwnGodDoesNothing) {
  Board b;
  ek::GameObject& attacker = b.unit(CardRecipe{3, 2}, "A", b.ownField(0), true);
  ek::GameObject& mate = b.unit(CardRecipe{3, 2}, "A", b.ownField(1), false);
  b.drag(attacker, mate);
  b.drag(attacker, b.ownGod());
  EXPECT_EQ(Board::health(mate), 3);
  EXPECT_EQ(b.godHealthOf(b.ownGod()), 30);
  EXPECT_TRUE(Board::unitOf(attacker).canPlayThisRound);
}

}  // namespace
