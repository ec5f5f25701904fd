// The rules' arithmetic at the ends of the 32-bit range. Card lines keep their numbers small,
// but a long match grows them (every "AddDmg", "Enrage" or inspire adds, a god's health goes
// below 0), so each rule holds its result at the end of the range instead of overflowing.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/prefs.hpp"
#include "match/matchEnd.hpp"
#include "match/saturating.hpp"
#include "tests/rules_spell_fixture.hpp"

using namespace spelltest;

namespace {

// Rules are run with numbers so close to kMax or kMin that plain signed arithmetic would overflow,
// which is undefined behaviour in C++. saturatingAdd and saturatingSub are tested alone first;
// then a table of functions lays out a board, plants the extreme number, calls one rule directly
// and returns what it wrote. One loop compares the results and plays each board on to catch late
// errors, and the last test applies the same limit to stored counters.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Overwrites the number of a finished card, so a test can start from a value that no rule had to
// produce first.
void setNumber(const ek::Ref<ek::GameObject>& label, int32_t v) {
  setLabelNumber(label.deref(), v);
}

}  // namespace

// The rows mix results that are held with results that just fit. For {-5, kMax} the sum kMax - 5
// is exact, but the difference, -2147483652, lies 4 below kMin and is held there; 0 - kMin is held
// too, as kMin has no positive counterpart.
TEST(Saturating, HoldsTheEndsOfTheRange) {
  struct Case {
    int32_t a, b, sum, difference;
  } cases[] = {
      {1, 2, 3, -1},
      {kMax, 1, kMax, kMax - 1},
      {kMax, kMax, kMax, 0},
      {kMin, -1, kMin, kMin + 1},
      {kMin, 1, kMin + 1, kMin},
      {-5, kMax, kMax - 5, kMin},
      {kMax, kMin, -1, kMax},
      {0, kMin, kMin, kMax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(saturatingSub(c.a, c.b), c.difference) << c.a << " - " << c.b;
  }
}

TEST(RulesSaturation, SpellsAndAttacksStopAtTheEndsOfTheRange) {
  struct Case {
    const char* what;
    // Lays out the board, runs the rule and returns the number the rule wrote.
    std::function<int32_t(Board&)> run;
    int32_t expected;
  };
  const Case cases[] = {
      {"AddDmg on a grown damage",
       [](Board& b) {
         ek::GameObject& ally = b.put(unitLine(3, 2), "A", b.ownField(2));
         // 2147483637 + 999 passes kMax by 989, so the sum has to be held.
         setNumber(Board::cs(ally).damageLabel, kMax - 10);
         ek::GameObject& spell = b.put(spellLine("AddDmg", 999, 1), "A", b.ownHand(5));
         spell.get<SpellCardMechanics>()->DoAddDmg(ally);
         return Board::damage(ally);
       },
       kMax},
      {"AddHp on a grown health",
       [](Board& b) {
         ek::GameObject& ally = b.put(unitLine(3, 2), "A", b.ownField(2));
         setNumber(Board::cs(ally).healthLabel, kMax - 10);
         ek::GameObject& spell = b.put(spellLine("AddHp", 999, 1), "A", b.ownHand(5));
         spell.get<SpellCardMechanics>()->DoAddHp(ally);
         return Board::health(ally);
       },
       kMax},
      {"AddHp raises a grown base health",
       [](Board& b) {
         ek::GameObject& ally = b.put(unitLine(3, 2), "A", b.ownField(2));
         setNumber(Board::cs(ally).healthLabel, kMax - 10);
         // The base has its own sum to hold: it starts as high as the label, and it is the number
         // returned.
         Board::cs(ally).baseHP = kMax - 10;
         ek::GameObject& spell = b.put(spellLine("AddHp", 999, 1), "A", b.ownHand(5));
         spell.get<SpellCardMechanics>()->DoAddHp(ally);
         return Board::cs(ally).baseHP;
       },
       kMax},
      {"Healer on a grown health",
       [](Board& b) {
         ek::GameObject& ally = b.put(unitLine(3, 2), "A", b.ownField(2));
         setNumber(Board::cs(ally).healthLabel, kMax - 10);
         // With the base at kMax the heal has room up to the end of the range, so a lower base
         // health cannot decide the result.
         Board::cs(ally).baseHP = kMax;
         ek::GameObject& spell = b.put(spellLine("Healer", 999, 1), "A", b.ownHand(5));
         spell.get<SpellCardMechanics>()->DoBasicHeal(ally);
         return Board::health(ally);
       },
       kMax},
      {"AddShield on a grown shield",
       [](Board& b) {
         ek::GameObject& ally = b.put(unitLine(3, 2), "A", b.ownField(2));
         showPart(Board::cs(ally).shieldSprite, true);
         setNumber(Board::cs(ally).shieldLabel, kMax - 10);
         ek::GameObject& spell = b.put(spellLine("AddShield", 999, 1), "A", b.ownHand(5));
         spell.get<SpellCardMechanics>()->DoAddShield(ally);
         return Board::shield(ally);
       },
       kMax},
      {"Enrage of a spell's target with a grown damage",
       [](Board& b) {
         // 900 health lets the target survive the 1 damage, so Enrage can act, and its damage is
         // then put at kMax, where a raise must leave it.
         ek::GameObject& enemy =
             b.put(unitLine(900, 2, "BasicDmg", "Enrage"), "B", b.enemyField(1));
         setNumber(Board::cs(enemy).damageLabel, kMax);
         ek::GameObject& spell = b.put(spellLine("SpellDmg", 1, 1), "A", b.ownHand(5));
         spell.get<SpellCardMechanics>()->DoSpellDmg(enemy);
         return Board::damage(enemy);
       },
       kMax},
      {"a damage spell on a god far below 0",
       [](Board& b) {
         setLabelNumber(b.enemyGod().child(0), kMin + 10);
         ek::GameObject& spell = b.put(spellLine("SpellDmg", 999, 1), "A", b.ownHand(5));
         spell.get<SpellCardMechanics>()->DoSpellGodDmg(b.enemyGod());
         return b.godHealthOf(b.enemyGod());
       },
       kMin},
      {"a spell's cost from mana far below 0",
       [](Board& b) {
         // The spell's cost of 99 would end 89 below kMin. DoSpellGodDmg pays as well as hits, and
         // it goes ahead although the mana is already negative.
         b.setMana("A", kMin + 10);
         ek::GameObject& spell = b.put(spellLine("SpellDmg", 1, 99), "A", b.ownHand(5));
         spell.get<SpellCardMechanics>()->DoSpellGodDmg(b.enemyGod());
         return b.mana("A");
       },
       kMin},
      {"a grown unit's attack on a god far below 0",
       [](Board& b) {
         ek::GameObject& unit = b.put(unitLine(3, 2), "A", b.ownField(2));
         setNumber(Board::cs(unit).damageLabel, kMax);
         // -5 - kMax is 4 below kMin, so a health just under 0 is enough to overflow when the
         // damage is this large.
         setLabelNumber(b.enemyGod().child(0), -5);
         unit.get<SpawnAttackIndicator>()->DoBasicGodDmg(b.enemyGod());
         return b.godHealthOf(b.enemyGod());
       },
       kMin},
      {"a shielded card under a grown unit's attack",
       [](Board& b) {
         ek::GameObject& unit = b.put(unitLine(3, 2), "A", b.ownField(2));
         setNumber(Board::cs(unit).damageLabel, kMax);
         ek::GameObject& enemy = b.put(unitLine(5, 2), "B", b.enemyField(1));
         showPart(Board::cs(enemy).shieldSprite, true);
         // Either way of splitting this hit leaves the range: shield minus damage is -4294967285,
         // and damage minus shield is the same size above 0.
         setNumber(Board::cs(enemy).shieldLabel, kMin + 10);  // as a long match left it
         unit.get<SpawnAttackIndicator>()->DoBasicDmg_myClientSide(enemy, kMax);
         return Board::shield(enemy);
       },
       0},  // the hit breaks the shield, and the rest of it kills the card
  };
  for (const Case& c : cases) {
    Board b;
    EXPECT_EQ(c.run(b), c.expected) << c.what;
    // The number is read right after the call; these 3 s let the effects that follow it run, and
    // an error they log fails the case too.
    b.advance(3.0);
    for (const auto& l : b.ctx().log.all())
      EXPECT_NE(l.level, ek::LogLevel::Error) << c.what << ": " << l.text;
  }
}

TEST(RulesSaturation, StoredCountsAtTheTopOfTheRangeStayThere) {
  // A stored count can hold any 32-bit number (the store is outside input).
  struct Case {
    const char* key;
    std::function<void(ek::Prefs&)> count;
  } cases[] = {
      {"Wins", [](ek::Prefs& p) { matchend::addWin(p); }},
      {"WinStreak", [](ek::Prefs& p) { matchend::updateWinStreak(p); }},
  };
  for (const auto& c : cases) {
    ek::MemoryPrefs prefs;
    prefs.setInt(c.key, kMax);
    c.count(prefs);
    EXPECT_EQ(prefs.getInt(c.key), kMax) << c.key;
  }
  // BotMatchFind counts in the Board's own prefs, so this counter is tested apart from the table,
  // whose functions take a bare store.
  Board b;
  b.ctx().prefs().setInt("BotMatches", kMax);
  b.nm().BotMatchFind();
  EXPECT_EQ(b.ctx().prefs().getInt("BotMatches"), kMax);
}
