// The move marks as board state: the state mark (shown flag and picture colour), the death and
// taunt marks, the sleep mark and arrows of a card, and the colour of each battlefield slot.
#include <gtest/gtest.h>

#include "cards/catalogue.hpp"
#include "rules/markColors.hpp"
#include "tests/rules_spell_fixture.hpp"

using namespace spelltest;

namespace {

// What a card's marks show, as a test or the renderer reads them.
struct Marks {
  bool state;
  std::string colour;  // the state picture's colour word
  bool death, taunt;
};

Marks marksOf(ek::GameObject& card) {
  cardStats& cs = statsOf(card);
  return {partShown(cs.state), std::string(marks::colorName(cs.stateSprite->sprite->color)),
          partShown(cs.deathIcon), partShown(cs.tauntIcon)};
}

std::string slotColour(ek::GameObject& slot) {
  return std::string(marks::colorName(slot.sprite->color));
}

std::string lineNamed(const std::string& name) {
  auto cat = loadCatalogue();
  for (auto& l : cat.value().lines)
    if (l.rfind(name + " ", 0) == 0) return l;
  throw std::runtime_error("no card " + name);
}

}  // namespace

// After the deal of a quick match, in the local player's first turn (1 mana), the hand cards
// that cost 1 wear the blue mark and the dearer ones none; in the opponent's turn none do.
TEST(RulesMarks, AffordableHandCardsAreBlueAfterTheDeal) {
  std::string deck;
  for (int i = 0; i < 12; ++i)
    deck += (deck.empty() ? "" : "\n") + lineNamed(i % 2 ? "Ember_Whelp" : "Ember_Lance");
  matchtest::Match m(5, deck);
  Board::ensureCardHandlers(m.scene());
  m.start();
  m.advance(12.0);
  ASSERT_EQ(m.text(names::manaA), "1");
  int cheap = 0, dear = 0;
  for (auto& slot : m.obj(names::handA).children()) {
    if (slot->childCount() != 1) continue;
    ek::GameObject& card = slot->child(0);
    const int cost = labelNumber(statsOf(card).manaLabel.deref());
    const Marks mk = marksOf(card);
    if (cost <= 1) {
      ++cheap;
      EXPECT_TRUE(mk.state) << card.name;
      EXPECT_EQ(mk.colour, "blue") << card.name;
    } else {
      ++dear;
      EXPECT_FALSE(mk.state) << card.name;
    }
  }
  EXPECT_EQ(cheap + dear, 3);
  m.st().roundNum = 2;
  m.clock().checkManaForOtherCards();
  for (auto& slot : m.obj(names::handA).children())
    if (slot->childCount() == 1) {
      EXPECT_FALSE(marksOf(slot->child(0)).state);
    }
}

// The playable mark follows the local mana exactly: a cost equal to the mana is playable.
TEST(RulesMarks, HandMarkFollowsTheMana) {
  struct Case {
    int mana, cost;
    bool mine, shown;
  };
  for (const Case c : {Case{2, 2, true, true}, Case{2, 3, true, false}, Case{5, 1, true, true},
                       Case{5, 1, false, false}}) {
    SCOPED_TRACE(std::to_string(c.mana) + " mana, cost " + std::to_string(c.cost));
    Board b;
    ek::GameObject& card =
        b.put(unitLine(2, 2, "BasicDmg", "Normal", "Unit", c.cost), "A", b.ownHand(5));
    b.setMana("A", c.mana);
    b.st().roundNum = c.mine ? 3 : 4;
    card.get<ShaderManager>()->checkIfIHaveManaToDeploy();
    EXPECT_EQ(marksOf(card).state, c.shown);
    if (c.shown) {
      EXPECT_EQ(marksOf(card).colour, "blue");
    }
  }
}

// While a hand card is carried the free slots of the local battlefield are green and the taken
// ones stay white; the release puts every slot back to white.
TEST(RulesMarks, FreeSlotsAreGreenWhileACardIsCarried) {
  Board b;
  b.put(unitLine(3, 2), "A", b.ownField(2));
  ek::GameObject& card = b.put(unitLine(2, 1), "A", b.ownHand(5));
  b.setMana("A", 0);  // the drag starts whatever the mana; the release refuses it
  b.advance(0.5);
  auto& in = b.scene().input();
  in.down(card.worldPosition(), 0);
  b.advance(1.0 / 60);
  in.move(card.worldPosition() + ek::Vec2{0, -60});
  b.advance(1.0 / 60);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(slotColour(b.ownField(i)), i == 2 ? "white" : "green") << "slot " << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(slotColour(b.enemyField(i)), "white") << "enemy slot " << i;
  in.up(b.ownField(4).worldPosition());
  b.advance(1.0 / 60);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(slotColour(b.ownField(i)), "white") << "slot " << i;
}

// While a unit's attack is carried, the enemies it may hit are red: with no enemy taunt every
// enemy, with the death mark where shield + health <= its damage; with a taunt only the taunts,
// each with the taunt mark unless the hit would kill it (then the death mark).
TEST(RulesMarks, AttackTargetsAreRedWithDeathAndTauntMarks) {
  struct Target {
    int health, shield;
    bool taunt;
    Marks expected;
  };
  struct Case {
    const char* name;
    int damage;
    std::vector<Target> targets;
  };
  const Case cases[] = {
      {"no taunt",
       3,
       {{2, 1, false, {true, "red", true, false}},
        {4, 0, false, {true, "red", false, false}},
        {3, 0, false, {true, "red", true, false}}}},
      {"a taunt that survives",
       3,
       {{4, 0, true, {true, "red", false, true}}, {1, 0, false, {false, "", false, false}}}},
      {"a taunt that dies",
       3,
       {{2, 1, true, {true, "red", true, false}}, {1, 0, false, {false, "", false, false}}}},
      {"two taunts",
       2,
       {{2, 0, true, {true, "red", true, false}},
        {5, 0, true, {true, "red", false, true}},
        {9, 0, false, {false, "", false, false}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board b;
    std::vector<ek::GameObject*> enemies;
    for (size_t i = 0; i < c.targets.size(); ++i) {
      const Target& t = c.targets[i];
      ek::GameObject& e =
          t.taunt ? b.enemyTaunt(static_cast<int>(i) * 2, t.health, 1)
                  : b.put(unitLine(t.health, 1), "B", b.enemyField(static_cast<int>(i) * 2));
      if (t.shield) {
        showPart(statsOf(e).shieldSprite, true);
        labelText(statsOf(e).shieldLabel) = std::to_string(t.shield);
      }
      enemies.push_back(&e);
    }
    ek::GameObject& attacker = b.put(unitLine(5, c.damage), "A", b.ownField(3));
    ek::GameObject& other = b.put(unitLine(5, 1), "A", b.ownField(5));
    attacker.get<SpawnAttackIndicator>()->canPlayThisRound = true;
    other.get<SpawnAttackIndicator>()->canPlayThisRound = true;
    b.advance(0.2);
    attacker.get<ShaderManager>()->canIPlayThisRound();
    other.get<ShaderManager>()->canIPlayThisRound();
    // The attack drag as a finger makes it: the indicator comes out of the unit.
    auto& in = b.scene().input();
    in.down(attacker.worldPosition(), 0);
    b.advance(1.0 / 60);
    in.move(attacker.worldPosition() + ek::Vec2{0, -80});
    b.advance(1.0 / 60);
    for (size_t i = 0; i < enemies.size(); ++i) {
      SCOPED_TRACE("target " + std::to_string(i));
      const Marks got = marksOf(*enemies[i]);
      const Marks& want = c.targets[i].expected;
      EXPECT_EQ(got.state, want.state);
      if (want.state) {
        EXPECT_EQ(got.colour, want.colour);
      }
      EXPECT_EQ(got.death, want.death);
      EXPECT_EQ(got.taunt, want.taunt);
    }
    EXPECT_TRUE(marksOf(attacker).state) << "the carried unit's own slot keeps its mark";
    EXPECT_FALSE(marksOf(other).state) << "the other local units' marks are hidden";
    // Releasing over nothing clears every target mark.
    in.up(b.obj("StartPoint").worldPosition());
    b.advance(1.0 / 60);
    for (auto* e : enemies) {
      const Marks got = marksOf(*e);
      EXPECT_FALSE(got.state);
      EXPECT_FALSE(got.death);
      EXPECT_FALSE(got.taunt);
    }
  }
}

// A carried damage spell marks every enemy, taunts or not, with the death mark where its value
// would kill; any other hostile spell marks every enemy red with no death mark.
TEST(RulesMarks, SpellTargetsIgnoreTaunts) {
  struct Case {
    const char* cls;
    int value;
    bool deathOnWeak;
  };
  for (const Case c : {Case{"SpellDmg", 3, true}, Case{"Sheep", 0, false}}) {
    SCOPED_TRACE(c.cls);
    Board b;
    ek::GameObject& taunt = b.enemyTaunt(0, 6, 2);
    ek::GameObject& weak = b.put(unitLine(2, 1), "B", b.enemyField(1));
    ek::GameObject& strong = b.put(unitLine(8, 1), "B", b.enemyField(2));
    ek::GameObject& spell = b.put(spellLine(c.cls, c.value, 1), "A", b.ownHand(5));
    b.advance(0.5);
    auto& in = b.scene().input();
    in.down(spell.worldPosition(), 0);
    b.advance(1.0 / 60);
    in.move(spell.worldPosition() + ek::Vec2{0, -80});
    b.advance(1.0 / 60);
    for (ek::GameObject* e : {&taunt, &weak, &strong}) {
      EXPECT_TRUE(marksOf(*e).state) << e->name;
      EXPECT_EQ(marksOf(*e).colour, "red");
      EXPECT_FALSE(marksOf(*e).taunt);
    }
    EXPECT_EQ(marksOf(weak).death, c.deathOnWeak);
    EXPECT_FALSE(marksOf(strong).death);
    EXPECT_FALSE(marksOf(taunt).death);
    in.up(b.obj("StartPoint").worldPosition());
    b.advance(1.0 / 60);
    EXPECT_FALSE(marksOf(weak).state);
    EXPECT_FALSE(marksOf(weak).death);
  }
}

// A carried friendly spell marks the units of the local battlefield blue.
TEST(RulesMarks, FriendlySpellMarksAlliesBlue) {
  Board b;
  ek::GameObject& a1 = b.put(unitLine(2, 1), "A", b.ownField(0));
  ek::GameObject& a2 = b.put(unitLine(2, 1), "A", b.ownField(7));
  ek::GameObject& enemy = b.put(unitLine(2, 1), "B", b.enemyField(0));
  ek::GameObject& spell = b.put(spellLine("Healer", 2, 1), "A", b.ownHand(5));
  b.advance(0.5);
  spell.get<ShaderManager>()->showMyAllies();
  EXPECT_EQ(marksOf(a1).colour, "blue");
  EXPECT_TRUE(marksOf(a1).state);
  EXPECT_TRUE(marksOf(a2).state);
  EXPECT_FALSE(marksOf(enemy).state);
  spell.get<ShaderManager>()->loseTargets();
  EXPECT_FALSE(marksOf(a1).state);
  EXPECT_FALSE(marksOf(a2).state);
}

// A unit that may attack in the local player's turn is green with its arrows and no sleep
// mark; otherwise it shows the sleep mark and no arrows.
TEST(RulesMarks, BattlefieldMarkShowsWhoMayAttack) {
  struct Case {
    const char* name;
    bool mayAct;
    int round;
    bool green;
  };
  for (const Case c : {Case{"may attack", true, 1, true}, Case{"asleep", false, 1, false},
                       Case{"opponent's turn", true, 2, false}}) {
    SCOPED_TRACE(c.name);
    Board b;
    ek::GameObject& unit = b.put(unitLine(3, 2), "A", b.ownField(1));
    unit.get<SpawnAttackIndicator>()->canPlayThisRound = c.mayAct;
    b.st().roundNum = c.round;
    ShaderManager& h = *unit.get<ShaderManager>();
    h.canIPlayThisRound();
    EXPECT_EQ(marksOf(unit).state, c.green);
    if (c.green) {
      EXPECT_EQ(marksOf(unit).colour, "green");
    }
    EXPECT_EQ(partShown(h.refToSleep), !c.green);
    for (auto* arrow : {&h.refGreen1Arrow, &h.refGreen2Arrow, &h.refRed1Arrow, &h.refRed2Arrow})
      EXPECT_EQ(partShown(*arrow), c.green);
  }
}
