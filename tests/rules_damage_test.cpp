// Damage resolution: shield, health and death; the abilities triggered by an attack, the
// bounded returned attack, the damage and taunt records, inspire, and a rule meeting a card
// that is gone.
#include "profile/prefsKeys.hpp"
#include "tests/rules_fixture.hpp"

namespace {

using namespace rulestest;

// healthAfter is the number shown right after the hit. For a killed card that is its old health,
// since a death leaves the text alone until the card is removed. shieldAfter counts only where a
// shield remains.
struct ShieldCase {
  int hit;
  bool shieldLeft;
  int shieldAfter, healthAfter;
  bool dies;
  std::vector<std::string> events;
};

class ShieldArithmetic : public ::testing::TestWithParam<ShieldCase> {};

TEST_P(ShieldArithmetic, TheShieldTakesTheHitFirstAndTheRestGoesToHealth) {
  const ShieldCase c = GetParam();
  Board b;
  ek::GameObject& attacker = b.unit(CardRecipe{9, c.hit}, "A", b.ownField(0), true, "Attacker");
  ek::GameObject& target = b.unit(CardRecipe{4, 1}, "B", b.enemyField(0), false, "Target");
  Board::giveShield(target, 3);
  ek::Ref<ek::GameObject> ref = target.ref();
  // The attack is made through the spy, whose events list the hit and death calls in order, with
  // the card's name and the amount.
  SpyUnit& spy = b.spy(attacker);
  spy.DoBasicDmg(target);
  EXPECT_EQ(Board::shieldShown(target), c.shieldLeft);
  if (c.shieldLeft) {
    EXPECT_EQ(Board::shield(target), c.shieldAfter);
  }
  EXPECT_EQ(Board::health(target), c.healthAfter);
  EXPECT_EQ(spy.events, c.events);
  // 0.9 s and then 1.1 s bracket the one second for which a dead card stays on the board.
  b.advance(0.9);
  EXPECT_TRUE(Board::alive(ref)) << "a dead card still stands for a second";
  if (c.dies) {
    EXPECT_EQ(Board::health(target), 4) << "and keeps its old health text meanwhile";
  }
  b.advance(0.2);
  EXPECT_EQ(Board::alive(ref), !c.dies);
}

// Shield 3, health 4. A hit of 2 leaves shield 1; 3 uses the shield up and health stays; 5 leaves
// 2 for health, 4 - 2 = 2; 7 leaves 4, which is all the health, so the card dies. In the deadly
// case the first event carries the whole 7 and the two after it the 4 that got past the shield.
INSTANTIATE_TEST_SUITE_P(
    Hits, ShieldArithmetic,
    ::testing::Values(
        ShieldCase{2, true, 1, 4, false, {"hit Target 2"}},
        ShieldCase{3, false, 0, 4, false, {"hit Target 3"}},
        ShieldCase{5, false, 0, 2, false, {"hit Target 5"}},
        ShieldCase{7, false, 0, 4, true, {"hit Target 7", "death Target 4", "hit Target 4"}}));

struct HealthCase {
  int health, hit;
  bool dies;
  int healthAfter;
};

class HealthArithmetic : public ::testing::TestWithParam<HealthCase> {};

TEST_P(HealthArithmetic, WithoutAShieldTheHitGoesToHealth) {
  const HealthCase c = GetParam();
  Board b;
  ek::GameObject& attacker = b.unit(CardRecipe{9, c.hit}, "A", b.ownField(0), true);
  ek::GameObject& target = b.unit(CardRecipe{c.health, 1}, "B", b.enemyField(0), false);
  ek::Ref<ek::GameObject> ref = target.ref();
  Board::unitOf(attacker).DoBasicDmg(target);
  EXPECT_EQ(Board::health(target), c.healthAfter);
  b.advance(1.1);
  EXPECT_EQ(Board::alive(ref), !c.dies);
}

// A hit equal to the health kills, as 2 on 2 does, and so does a larger one. Both keep the text at
// 2, while the survivors show 3 - 2 = 1 and 5 - 1 = 4.
INSTANTIATE_TEST_SUITE_P(Hits, HealthArithmetic,
                         ::testing::Values(HealthCase{2, 2, true, 2}, HealthCase{3, 2, false, 1},
                                           HealthCase{2, 5, true, 2}, HealthCase{5, 1, false, 4}));

// What the abilities of attacker and target do to both.
struct AbilityCase {
  // GoogleTest takes this as the suffix of the generated test name, so it must be unique in the
  // list and made of letters and digits.
  std::string name;
  CardRecipe attacker, target;
  int attackerHealth, attackerDamage, targetHealth, targetDamage;
  bool attackerAsleep, targetAsleep;
};

class AttackAbilities : public ::testing::TestWithParam<AbilityCase> {};

// onAttack applies when the card attacks and onHit when it is attacked; Normal leaves both without
// an effect, as the NoCounterAttack row shows.
CardRecipe recipe(int health, int damage, std::string onAttack = "Normal",
                std::string onHit = "Normal") {
  CardRecipe s{health, damage};
  s.onAttack = std::move(onAttack);
  s.onHit = std::move(onHit);
  return s;
}

TEST_P(AttackAbilities, AreAppliedToAttackerAndTarget) {
  const AbilityCase c = GetParam();
  Board b;
  ek::GameObject& attacker = b.unit(c.attacker, "A", b.ownField(0), true);
  ek::GameObject& target = b.unit(c.target, "B", b.enemyField(0), false);
  Board::unitOf(attacker).DoBasicDmg(target);
  // These values are read before time advances: the attack settles them within the call, and the
  // timed sequences that follow just show the result.
  EXPECT_EQ(Board::health(attacker), c.attackerHealth);
  EXPECT_EQ(Board::damage(attacker), c.attackerDamage);
  EXPECT_EQ(Board::health(target), c.targetHealth);
  EXPECT_EQ(Board::damage(target), c.targetDamage);
  EXPECT_EQ(Board::cs(attacker).hasBeenPutToSleep, c.attackerAsleep);
  EXPECT_EQ(Board::cs(target).hasBeenPutToSleep, c.targetAsleep);
  b.advance(3.0);  // the sequences that show it all run out without a fault
  EXPECT_EQ(b.errorLines(), 0);
}

// In the first row the target falls from 6 to 4 and returns the 2 it took, not its own damage of 1
// and not the attacker's raised damage, so the attacker ends at 5 - 2 = 3 with damage 2 + 1 + 1 =
// 4. In the last row the target has damage 4 but no ReturnDamage, and the attacker keeps its 5:
// attacking a card costs no health by itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttackAbilities,
    ::testing::Values(
        // +1 for the attack, +1 more inside the returned attack; the damage comes back once.
        AbilityCase{"InspireAttkIntoReturnDamage", recipe(5, 2, "InspireAttk"),
                    recipe(6, 1, "Normal", "ReturnDamage"), 3, 4, 4, 1, false, false},
        // The stun of the returned attack lands on the attacker itself.
        AbilityCase{"StunTargetIntoReturnDamage", recipe(5, 2, "StunTarget"),
                    recipe(6, 1, "Normal", "ReturnDamage"), 3, 2, 4, 1, true, true},
        // Two returners: each takes the damage once and the exchange stops.
        AbilityCase{"ReturnDamageIntoReturnDamage", recipe(5, 2, "Normal", "ReturnDamage"),
                    recipe(6, 1, "Normal", "ReturnDamage"), 3, 2, 4, 1, false, false},
        AbilityCase{"LoseDmgNeverBelowOne", recipe(5, 1, "LoseDmg"), recipe(6, 1), 5, 1, 5, 1,
                    false, false},
        AbilityCase{"LoseDmgFromThree", recipe(5, 3, "LoseDmg"), recipe(6, 1), 5, 2, 3, 1, false,
                    false},
        AbilityCase{"InspireHp", recipe(5, 2, "InspireHp"), recipe(6, 1), 6, 2, 4, 1, false, false},
        AbilityCase{"StunTarget", recipe(5, 2, "StunTarget"), recipe(6, 1), 5, 2, 4, 1, false,
                    true},
        AbilityCase{"Dazed", recipe(5, 2), recipe(6, 1, "Normal", "Dazed"), 5, 2, 4, 1, true,
                    false},
        AbilityCase{"Enrage", recipe(5, 2), recipe(6, 1, "Normal", "Enrage"), 5, 2, 4, 2, false,
                    false},
        AbilityCase{"Dismantle", recipe(5, 3), recipe(6, 1, "Normal", "Dismantle"), 5, 2, 3, 1,
                    false, false},
        AbilityCase{"DismantleNeverBelowOne", recipe(5, 2), recipe(6, 1, "Normal", "Dismantle"), 5,
                    1, 4, 1, false, false},
        AbilityCase{"LoseDmgOnTheTarget", recipe(5, 2), recipe(6, 3, "Normal", "LoseDmg"), 5, 2, 4,
                    2, false, false},
        AbilityCase{"NoCounterAttack", recipe(5, 2), recipe(6, 4), 5, 2, 4, 4, false, false}),
    [](const auto& info) { return info.param.name; });

TEST(Damage, AnAttackerWithLoseHpAtOneHealthDiesOfItsAttack) {
  Board b;
  CardRecipe s = recipe(1, 2, "LoseHp");
  ek::GameObject& attacker = b.unit(s, "A", b.ownField(0), true);
  ek::GameObject& target = b.unit(recipe(6, 1), "B", b.enemyField(0), false);
  ek::Ref<ek::GameObject> ref = attacker.ref();
  Board::unitOf(attacker).DoBasicDmg(target);
  EXPECT_EQ(Board::health(target), 4);
  b.advance(1.1);
  EXPECT_FALSE(ref);
}

TEST(Damage, ATauntKilledSeveralTimesOverIsUncountedOnce) {
  Board b;
  // A taunt that loses health by attacking, into a returner that kills it: three deaths are
  // started for the same card, and its side must lose exactly one taunt.
  CardRecipe s = recipe(1, 3, "LoseHp");
  s.cls = "Taunt";
  ek::GameObject& attacker = b.unit(s, "A", b.ownField(0), true);
  // The second taunt survives, so the right result is 2 - 1 = 1; taking off one for each started
  // death would give 2 - 3 = -1.
  CardRecipe other{9, 1};
  other.cls = "Taunt";
  b.unit(other, "A", b.ownField(1), false);
  ek::GameObject& target =
      b.unit(recipe(6, 1, "Normal", "ReturnDamage"), "B", b.enemyField(0), false);
  ASSERT_EQ(b.st().noofTaunts_A, 2);
  Board::unitOf(attacker).DoBasicDmg(target);
  b.advance(1.5);
  EXPECT_EQ(b.st().noofTaunts_A, 1);
}

TEST(Damage, KillingATauntLowersItsSidesCount) {
  Board b;
  ek::GameObject& attacker = b.unit(recipe(9, 5), "A", b.ownField(0), true);
  CardRecipe t{2, 1};
  t.cls = "Taunt";
  ek::GameObject& taunt = b.unit(t, "B", b.enemyField(2), false);
  ASSERT_EQ(b.st().noofTaunts_B, 1);
  Board::unitOf(attacker).DoBasicDmg(taunt);
  EXPECT_EQ(b.st().noofTaunts_B, 1) << "the count drops when the card is removed";
  b.advance(1.1);
  EXPECT_EQ(b.st().noofTaunts_B, 0);
}

// localAttacker chooses the record: a hit by side A goes to HighestDamageDone, one by side B to
// HighestDamageRecieved. stored is the record before the hit, expected the one after it.
struct RecordCase {
  int hit, stored;
  bool localAttacker;
  int expected;
};

class DamageRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(DamageRecords, OnlyHitsOfThreeOrMoreAndOnlyUpward) {
  const RecordCase c = GetParam();
  Board b;
  const char* key =
      c.localAttacker ? prefkeys::HighestDamageDone.name : prefkeys::HighestDamageRecieved.name;
  const char* other =
      c.localAttacker ? prefkeys::HighestDamageRecieved.name : prefkeys::HighestDamageDone.name;
  // Only the record under test is preset. The other has to read 0 at the end, which catches a hit
  // booked on the wrong side.
  b.ctx().prefs().setInt(key, c.stored);
  ek::GameObject& attacker = b.unit(recipe(9, c.hit), c.localAttacker ? "A" : "B",
                                    c.localAttacker ? b.ownField(0) : b.enemyField(0), true);
  ek::GameObject& target = b.unit(recipe(20, 1), c.localAttacker ? "B" : "A",
                                  c.localAttacker ? b.enemyField(0) : b.ownField(0), false);
  Board::unitOf(attacker).DoBasicDmg(target);
  EXPECT_EQ(b.ctx().prefs().getInt(key), c.expected);
  EXPECT_EQ(b.ctx().prefs().getInt(other), 0);
}

// Two conditions must hold: the hit is at least 3 and above the stored value. 5 replaces 4 but not
// 6, 3 just qualifies, and 2 is not stored even where it beats a stored 1.
INSTANTIATE_TEST_SUITE_P(Records, DamageRecords,
                         ::testing::Values(RecordCase{2, 0, true, 0}, RecordCase{5, 4, true, 5},
                                           RecordCase{5, 6, true, 6}, RecordCase{3, 0, true, 3},
                                           RecordCase{5, 4, false, 5}, RecordCase{2, 1, false, 1}));

TEST(Damage, AGodHitRecordsTheDamageToo) {
  Board b;
  ek::GameObject& attacker = b.unit(recipe(9, 6), "B", b.enemyField(0), true);
  Board::unitOf(attacker).DoBasicGodDmg(b.ownGod());
  EXPECT_EQ(b.ctx().prefs().getInt(prefkeys::HighestDamageRecieved.name), 6);
}

TEST(Damage, TauntsDroppedCountsTheLocalPlayersTauntsOnly) {
  Board b;
  CardRecipe t{4, 1};
  t.cls = "Taunt";
  ek::GameObject& mine = b.put(t, "A", b.ownHand(5));
  mine.get<DroponBB>()->placeOnBattlefield(b.ownField(0));
  ek::GameObject& bots = b.put(t, "B", b.botHand(5));
  bots.get<DroponBB>()->placeOnBattlefield(b.enemyField(0));
  EXPECT_EQ(b.ctx().prefs().getInt(prefkeys::TauntsDropped.name), 1);
  EXPECT_EQ(b.st().noofTaunts_A, 1);
  EXPECT_EQ(b.st().noofTaunts_B, 1);
  // Starting from 4 separates adding one from copying the board's count: the second drop must give
  // 5, while side A then has 2 taunts.
  b.ctx().prefs().setInt(prefkeys::TauntsDropped.name, 4);
  ek::GameObject& second = b.put(t, "A", b.ownHand(5));
  second.get<DroponBB>()->placeOnBattlefield(b.ownField(1));
  EXPECT_EQ(b.ctx().prefs().getInt(prefkeys::TauntsDropped.name), 5);
}

struct InspireCase {
  std::string birth;
  int slot;
  std::vector<int> others;
  int raised;  // slot whose number grows; -1 for none
};

class InspireSearch : public ::testing::TestWithParam<InspireCase> {};

TEST_P(InspireSearch, TheNearestFriendlyCardGrowsTheLeftOneOnATie) {
  const InspireCase c = GetParam();
  Board b;
  // Indexed by slot, 0 to 7, with null where no mate stands; the loops touch only the slots named
  // in others.
  std::vector<ek::GameObject*> mates(8, nullptr);
  for (int i : c.others)
    mates[static_cast<size_t>(i)] = &b.unit(recipe(3, 2), "A", b.ownField(i), false);
  b.unit(recipe(3, 2), "B", b.enemyField(c.slot == 0 ? 1 : 0), false);  // enemies never count
  CardRecipe s = recipe(3, 2);
  s.birth = c.birth;
  ek::GameObject& card = b.put(s, "A", b.ownHand(5));
  // Placing the card is what triggers the inspire effect, so the mates must be on the board before
  // this line.
  card.get<DroponBB>()->placeOnBattlefield(b.ownField(c.slot));
  // All mates are checked, not just the favoured one, so raising a second card or the wrong number
  // fails too: InspireHp takes health 3 to 4, InspireAtt damage 2 to 3.
  for (int i : c.others) {
    const bool raised = i == c.raised;
    const bool health = c.birth == "InspireHp";
    EXPECT_EQ(Board::health(*mates[static_cast<size_t>(i)]), health && raised ? 4 : 3)
        << "slot " << i;
    EXPECT_EQ(Board::damage(*mates[static_cast<size_t>(i)]), !health && raised ? 3 : 2)
        << "slot " << i;
  }
  EXPECT_EQ(Board::unitOf(card).getNearestCard(c.slot),
            c.raised < 0 ? SpawnAttackIndicator::kNoCard : c.raised);
  EXPECT_FALSE(Board::unitOf(card).canPlayThisRound);
}

// From slot 4, slots 2 and 6 are both two away and the lower one wins. 5 and 3 are listed, and so
// created, in reverse to show that the order of creation does not decide. Slot 7 still finds slot
// 0, so distance sets no limit within the row.
INSTANTIATE_TEST_SUITE_P(Neighbours, InspireSearch,
                         ::testing::Values(InspireCase{"InspireHp", 0, {3, 1}, 1},
                                           InspireCase{"InspireHp", 4, {2, 6}, 2},
                                           InspireCase{"InspireAtt", 4, {5, 3}, 3},
                                           InspireCase{"InspireAtt", 7, {0}, 0},
                                           InspireCase{"InspireHp", 3, {}, -1}));

TEST(Damage, ATargetGoneBeforeTheHitSequenceEndsStopsOnlyThatSequence) {
  Board b;
  ek::GameObject& attacker = b.unit(recipe(9, 2), "A", b.ownField(0), true);
  ek::GameObject& target = b.unit(recipe(6, 1, "Normal", "Enrage"), "B", b.enemyField(0), false);
  Board::unitOf(attacker).DoBasicDmg(target);
  // After 0.3 s the hit's sequence is still running, so the destroy below takes the target away in
  // the middle of it.
  b.advance(0.3);
  target.destroy();  // removed by the other client's move while the hit is still showing
  b.advance(3.0);
  EXPECT_EQ(b.errorLines(), 0) << "a sequence with nothing left to show ends quietly";
  EXPECT_EQ(attacker.position, (ek::Vec2{0, 0})) << "the attacker is back in its slot";
  // The board goes on: the attacker can still be used.
  Board::unitOf(attacker).DoBasicGodDmg(b.enemyGod());
  EXPECT_EQ(b.godHealthOf(b.enemyGod()), 28);
}

TEST(Damage, AnAttackerGoneDuringItsHitStopsItsSequencesQuietly) {
  Board b;
  ek::GameObject& attacker = b.unit(recipe(9, 2), "A", b.ownField(0), true);
  ek::GameObject& target = b.unit(recipe(6, 1), "B", b.enemyField(0), false);
  Board::unitOf(attacker).DoBasicDmg(target);
  b.advance(0.3);
  attacker.destroy();
  b.advance(3.0);
  // The health was settled inside the call, so losing the attacker afterwards does not undo it: 6
  // - 2 = 4.
  EXPECT_EQ(Board::health(target), 4);
  EXPECT_EQ(b.errorLines(), 0);
}

TEST(Damage, AStatChangeShowsItsBadgeAndHidesItAgain) {
  Board b;
  ek::GameObject& attacker = b.unit(recipe(9, 2), "A", b.ownField(0), true);
  ek::GameObject& target = b.unit(recipe(6, 1), "B", b.enemyField(0), false);
  Board::unitOf(attacker).DoBasicDmg(target);
  // At 0.6 s the badge is up and shows the change, not the new health; two seconds later it must
  // be hidden and the card back at scale 1.
  b.advance(0.6);
  EXPECT_TRUE(partShown(Board::cs(target).eventSprite));
  EXPECT_EQ(labelText(Board::cs(target).eventLabel), "-2");
  b.advance(2.0);
  EXPECT_FALSE(partShown(Board::cs(target).eventSprite));
  EXPECT_EQ(target.scale, (ek::Vec2{1, 1}));
}

}  // namespace
