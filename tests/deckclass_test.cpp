// Deck classes, their allowances, and the lock of collection cards.

#include <gtest/gtest.h>

#include <string>

#include "cards/cardLock.hpp"
#include "cards/deckClass.hpp"

using namespace emberkin;

// Only CleaveDmg tells the two countings apart: None by default, Special under
// DeckCounting::BuilderDrag. The match is case-sensitive, so "taunt" and "cleaveDmg" fall through
// to None like words that have no class of their own.
TEST(DeckClass, ClassWordsMapToTheirDeckClass) {
  struct Case {
    std::string_view word;
    DeckClass standard;
    DeckClass builderDrag;
  };
  const Case cases[] = {
      {"Taunt", DeckClass::Taunt, DeckClass::Taunt},
      {"SpellDmg", DeckClass::Spell, DeckClass::Spell},
      {"AddShield", DeckClass::Spell, DeckClass::Spell},
      {"HeroDmg", DeckClass::Hero, DeckClass::Hero},
      {"Joker", DeckClass::Special, DeckClass::Special},
      {"BlockDraw", DeckClass::Special, DeckClass::Special},
      {"Sheep", DeckClass::Special, DeckClass::Special},
      {"CleaveDmg", DeckClass::None, DeckClass::Special},
      {"BasicDmg", DeckClass::None, DeckClass::None},
      {"Healer", DeckClass::None, DeckClass::None},
      {"AddHp", DeckClass::None, DeckClass::None},
      {"AddDmg", DeckClass::None, DeckClass::None},
      {"KillOneCard", DeckClass::None, DeckClass::None},
      {"RemoveOneHandCard", DeckClass::None, DeckClass::None},
      {"StealMana", DeckClass::None, DeckClass::None},
      {"taunt", DeckClass::None, DeckClass::None},
      {"cleaveDmg", DeckClass::None, DeckClass::None},
      {"", DeckClass::None, DeckClass::None},
  };
  // The word is streamed into both checks because a failure in a loop would otherwise not say
  // which row it came from.
  for (const Case& c : cases) {
    EXPECT_EQ(deckClassOf(c.word), c.standard) << c.word;
    EXPECT_EQ(deckClassOf(c.word, DeckCounting::BuilderDrag), c.builderDrag) << c.word;
  }
}

TEST(DeckClass, IconFollowsTheStandardCountingSoCleaveShowsNone) {
  EXPECT_EQ(classIconOf("CleaveDmg"), DeckClass::None);
  EXPECT_EQ(classIconOf("Sheep"), DeckClass::Special);
  EXPECT_EQ(classIconOf("AddShield"), DeckClass::Spell);
}

TEST(DeckClass, Names) {
  EXPECT_EQ(deckClassName(DeckClass::Taunt), "taunt");
  EXPECT_EQ(deckClassName(DeckClass::Spell), "spell");
  EXPECT_EQ(deckClassName(DeckClass::Hero), "hero");
  EXPECT_EQ(deckClassName(DeckClass::Special), "special");
  EXPECT_EQ(deckClassName(DeckClass::None), "");
}

TEST(DeckAllowance, FourthSpellIsRefusedAndLeavesTheCounterAtZero) {
  DeckAllowance allowance;
  // SpellDmg and AddShield both map to Spell, so these calls draw on one counter, which goes from
  // 3 to 2, 1 and 0.
  EXPECT_TRUE(allowance.take(deckClassOf("SpellDmg")));
  EXPECT_TRUE(allowance.take(deckClassOf("AddShield")));
  EXPECT_TRUE(allowance.take(deckClassOf("SpellDmg")));
  EXPECT_FALSE(allowance.take(deckClassOf("AddShield")));
  // A refused take must not count down. At -1, one later giveBack would only bring the counter to
  // 0 and the class would stay full.
  EXPECT_EQ(allowance.left(DeckClass::Spell), 0);
  // The other classes are untouched.
  EXPECT_EQ(allowance.left(DeckClass::Taunt), deckClassLimit);
}

TEST(DeckAllowance, UnlimitedClassesAlwaysFitAndChangeNothing) {
  DeckAllowance allowance;
  // Twenty is far past the limit of three, so a counter kept for None would have refused long
  // before the end.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(allowance.take(deckClassOf("BasicDmg")));
  for (DeckClass c : {DeckClass::Taunt, DeckClass::Spell, DeckClass::Hero, DeckClass::Special}) {
    EXPECT_EQ(allowance.left(c), deckClassLimit);
  }
}

TEST(DeckAllowance, GivingBackReopensAPlace) {
  DeckAllowance allowance;
  // Counted for the builder's drag, cleave is Special, so three of them use up the places that a
  // plain Special card needs.
  DeckClass cleave = deckClassOf("CleaveDmg", DeckCounting::BuilderDrag);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(allowance.take(cleave));
  EXPECT_FALSE(allowance.take(DeckClass::Special));
  // Hand back the class that was taken, worked out with the same counting. The standard counting
  // would say None here, which is not the class whose place was used.
  allowance.giveBack(cleave);
  EXPECT_EQ(allowance.left(DeckClass::Special), 1);
  EXPECT_TRUE(allowance.take(DeckClass::Special));
}

// The first argument is the level reached, the second the level that unlocks the card. Reaching it
// exactly is enough.
TEST(CardLock, LockedOnlyBelowTheUnlockLevel) {
  EXPECT_TRUE(isCardLocked(1, 2));
  EXPECT_FALSE(isCardLocked(2, 2));
  EXPECT_FALSE(isCardLocked(5, 2));
}

// Each missing level adds "zz": level 1 of 3 lacks two, giving "zzzz". At or above the unlock
// level the name stays bare.
TEST(CardLock, NameGetsOnePrefixPerMissingLevel) {
  EXPECT_EQ(lockedObjectName("Soot Raven", 1, 3), "zzzzSoot Raven");
  EXPECT_EQ(lockedObjectName("Soot Raven", 2, 3), "zzSoot Raven");
  EXPECT_EQ(lockedObjectName("Soot Raven", 3, 3), "Soot Raven");
  EXPECT_EQ(lockedObjectName("Soot Raven", 4, 3), "Soot Raven");
}

TEST(CardLock, AbsurdLevelsAreCappedWithoutOverflow) {
  // The gap here is 4294967295 levels, which a 32-bit int cannot hold, so a plain subtraction
  // would overflow. The expected size is two characters for each capped prefix plus one for "x".
  std::string name = lockedObjectName("x", INT32_MIN, INT32_MAX);
  EXPECT_EQ(name.size(), static_cast<std::size_t>(maxLockPrefixes) * 2 + 1);
  EXPECT_EQ(lockedObjectName("x", INT32_MAX, INT32_MIN), "x");
}

TEST(CardLock, CoverTextHasNoSpaceBeforeTheLevel) {
  EXPECT_EQ(lockCoverText(3), "Unlocked at \n Level3");
}
