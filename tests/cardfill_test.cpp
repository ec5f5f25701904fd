// Filling a card object from a card line: the screens' twelve steps with the lock rule, and
// the match deal's fill, on copies of the real card template.
#include <gtest/gtest.h>

#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "engine/client.hpp"
#include "scene/cardTemplate.hpp"
#include "tests/engine_fixture.hpp"

using namespace emberkin;

namespace {

// Each test builds its own Cards, so nothing carries over between tests. Member order matters:
// client is initialised first because tmpl and table are made in its scene, and both references
// stay good only while client lives. Tests fill the copies that make() returns and leave tmpl
// alone, so it can be compared afterwards.
struct Cards {
  std::unique_ptr<ek::Client> client = enginetest::bareClient();
  ek::GameObject& tmpl = buildCardTemplate(client->scene());
  ek::GameObject& table = client->scene().create("Table");
  /// A card copied from the template onto the table.
  ek::GameObject& make() { return client->scene().instantiate(tmpl, table); }
};

CardLine line(const std::string& text) {
  auto r = parseCardLine(text, 1, "test");
  EXPECT_TRUE(r.ok()) << r.error().message;
  return r.value();
}

// Stands in for the deck builder's drag behaviour.
struct Dragger : ek::BehaviourT<Dragger> {
  static constexpr const char* kTypeName = "Dragger";
};

// Fields go by position: mana 2, health 4, damage 1, class Taunt with value 0, on-attack word
// InspireAttk, unlock level 3 and card id 4. Health and id are both 4, so a check on either one
// alone cannot tell them apart.
const char* kUnit =
    "Moss_Warden Unit warden 2 4 1 Sleep None None Taunt 0 InspireAttk Dazed None Guardian "
    "Holds_the_line 3 Story_text 4";
// The opposite case to kUnit: health and damage are 0, while the class value after SpellDmg is 4.
// The unlock level is 1 and the id 16.
const char* kSpell =
    "Fire_Bolt Spell bolt 3 0 0 Sleep None None SpellDmg 4 Normal Normal None Burn Deals_4 1 "
    "Old_story 16";

}  // namespace

TEST(CardFill, ScreensFillWritesEveryStepIntoTheCardsOwnParts) {
  Cards c;
  ek::GameObject& card = c.make();
  // This second copy is made before the fill and never filled itself, so it shows whether writing
  // to one card reaches another.
  ek::GameObject& other = c.make();
  fillCardFromLine(card, line(kUnit));
  cardStats& cs = statsOf(card);
  // The line holds Moss_Warden; the parser has already turned the underscore into a space. The
  // fill puts the name both on the scene object and in the record.
  EXPECT_EQ(card.name, "Moss Warden");
  EXPECT_EQ(cs.cardName, "Moss Warden");
  EXPECT_EQ(labelText(cs.cardTypeLabel), "Unit");
  EXPECT_EQ(portraitWordOf(cs), "warden");
  EXPECT_EQ(labelText(cs.manaLabel), "2");
  EXPECT_EQ(labelText(cs.healthLabel), "4");
  EXPECT_EQ(labelText(cs.damageLabel), "1");
  EXPECT_EQ(cs.cardSpellAbility, "Taunt");
  // Taunt comes with class value 0, so there is no number to show and the value badge is hidden.
  EXPECT_FALSE(partShown(cs.spellSprite));
  EXPECT_EQ(cs.cardOnAttackAbility, "InspireAttk");
  // InspireAttk concerns damage, so the grow mark and the sword art appear together while the
  // health mark stays hidden.
  EXPECT_TRUE(partShown(cs.refGrowDamageIcon));
  EXPECT_TRUE(partShown(cs.refSwordArt));
  EXPECT_FALSE(partShown(cs.refGrowHealthIcon));
  EXPECT_EQ(cs.cardOnDamageTakenAbility, "Dazed");
  EXPECT_EQ(cs.onewordDesc, "Guardian");
  EXPECT_EQ(cs.fullDesc, "Holds the line");
  // The one-word text is stored twice: onewordDesc is the string in the record, oneWordDescription
  // is the label that displays it. A change to the fill must keep both in step.
  EXPECT_EQ(labelText(cs.oneWordDescription), "Guardian");
  EXPECT_EQ(cs.cardLevel, 3);
  EXPECT_EQ(cs.storymode, "Story text");
  EXPECT_EQ(cs.cardID, 4);
  EXPECT_TRUE(partShown(cs.refToCardTypeIcon));
  EXPECT_EQ(cs.refToCardTypeIcon->sprite->picture, "icon_taunt");
  // The other copy and the template are untouched.
  EXPECT_EQ(labelText(statsOf(other).manaLabel), "0");
  // 30 is the template's placeholder. A copy whose references still led into the template would
  // have written the card's 4 here.
  EXPECT_EQ(labelText(statsOf(c.tmpl).healthLabel), "30");
}

TEST(CardFill, AbsentStatsHideTheirBadgesAndKeepThePlaceholder) {
  Cards c;
  ek::GameObject& card = c.make();
  fillCardFromLine(card, line(kSpell));
  cardStats& cs = statsOf(card);
  EXPECT_FALSE(partShown(cs.healthSprite));
  EXPECT_FALSE(partShown(cs.damageSprite));
  // A stat of 0 hides the badge but does not write the label, so the template's 30 remains
  // underneath. The label text therefore says nothing about the card's health unless the badge is
  // shown.
  EXPECT_EQ(labelText(cs.healthLabel), "30");
  EXPECT_EQ(labelText(cs.damageLabel), "30");
  EXPECT_TRUE(partShown(cs.spellSprite));
  EXPECT_EQ(labelText(cs.spellLabel), "4");
  EXPECT_EQ(cs.cardSpellAbilityStat, 4);
  EXPECT_EQ(cs.refToCardTypeIcon->sprite->picture, "icon_spell");

  // The value badge and the class icon are decided separately, so each row states both outcomes.
  struct Case {
    const char* text;
    bool spellBadge, classIcon;
  };
  const Case cases[] = {
      // A damage spell of value 0 shows no value badge.
      {"Dud Spell dud 1 0 0 Sleep None None SpellDmg 0 Normal Normal None W D 1 S 2", false, true},
      // A heal keeps its value but shows no badge; cleave shows no class icon.
      {"Mend Spell mend 1 0 0 Sleep None None Healer 3 Normal Normal None W D 1 S 3", false, false},
      {"Cleaver SpellDeploy cleave 3 0 0 Sleep None None CleaveDmg 2 Normal Normal None W D 1 S 5",
       false, false},
      {"Joker_Card Unit joker 3 2 2 Sleep None None Joker 0 LoseHp Normal None W D 1 S 6", false,
       true},
  };
  for (const Case& k : cases) {
    // Every row gets a fresh copy, so a part hidden for one card cannot decide the result of the
    // next.
    ek::GameObject& card2 = c.make();
    fillCardFromLine(card2, line(k.text));
    EXPECT_EQ(partShown(statsOf(card2).spellSprite), k.spellBadge) << k.text;
    EXPECT_EQ(partShown(statsOf(card2).refToCardTypeIcon), k.classIcon) << k.text;
  }
}

TEST(CardFill, OnAttackMarksFollowTheAbility) {
  // The flags come in two groups of three: grow, reduce and art for damage, then the same for
  // health. A word that lights a grow or reduce mark also lights its group's art.
  struct Case {
    const char* ability;
    bool growDmg, reduceDmg, sword, growHp, reduceHp, healthArt;
  };
  // The last row differs from the first by one letter. InspireAtt is a birth word, so in the
  // on-attack field it lights nothing; the match is on the whole word, not on its beginning.
  const Case cases[] = {{"InspireAttk", true, false, true, false, false, false},
                        {"InspireHp", false, false, false, true, false, true},
                        {"LoseDmg", false, true, true, false, false, false},
                        {"LoseHp", false, false, false, false, true, true},
                        {"StunTarget", false, false, false, false, false, false},
                        {"InspireAtt", false, false, false, false, false, false}};
  Cards c;
  for (const Case& k : cases) {
    ek::GameObject& card = c.make();
    // Everything but the on-attack word is fixed, so any difference between rows comes from that
    // word alone.
    fillCardFromLine(card, line(std::string("U Unit u 1 1 1 Sleep None None BasicDmg 0 ") +
                                k.ability + " Normal None W D 1 S 1"));
    cardStats& cs = statsOf(card);
    EXPECT_EQ(partShown(cs.refGrowDamageIcon), k.growDmg) << k.ability;
    EXPECT_EQ(partShown(cs.refReduceDamageIcon), k.reduceDmg) << k.ability;
    EXPECT_EQ(partShown(cs.refSwordArt), k.sword) << k.ability;
    EXPECT_EQ(partShown(cs.refGrowHealthIcon), k.growHp) << k.ability;
    EXPECT_EQ(partShown(cs.refReduceHealthIcon), k.reduceHp) << k.ability;
    EXPECT_EQ(partShown(cs.refHealthArt), k.healthArt) << k.ability;
  }
}

TEST(CardFill, LockRulePrefixesCoversAndRemovesTheDrag) {
  struct Case {
    int playerLevel;
    const char* name;
    bool locked;
  };
  // The card unlocks at level 3. The name gains two z's for each missing level: at player level 1
  // two are missing, giving zzzz, and at level 2 one is missing, giving zz. Level 3 itself already
  // counts as unlocked.
  const Case cases[] = {{1, "zzzzMoss Warden", true},
                        {2, "zzMoss Warden", true},
                        {3, "Moss Warden", false},
                        {5, "Moss Warden", false}};
  Cards c;
  for (const Case& k : cases) {
    ek::GameObject& card = c.make();
    cardStats& cs = statsOf(card);
    auto& drag = card.add<Dragger>();
    // The Dragger is added after the copy was made, so the record's reference to it has to be set
    // here by hand.
    cs.dcmd = card.getRef<Dragger>();
    fillCardFromLine(card, line(kUnit));  // unlocks at level 3
    // The rule runs after the fill because it needs the card's unlock level and prefixes the name
    // the fill has set. In the other order the fill would write the plain name over the prefix.
    applyLockRule(card, k.playerLevel);
    EXPECT_EQ(card.name, k.name);
    EXPECT_EQ(partShown(cs.lockScreen), k.locked);
    if (k.locked) {
      // The text holds a real line feed with a space on both sides, and no space between Level and
      // the number.
      EXPECT_EQ(labelText(cs.lockLevel), "Unlocked at \n Level3");
    }
    // The flag is read through the reference taken before the rule ran, so a removed behaviour can
    // still be asked about its state here.
    EXPECT_EQ(drag.removed(), k.locked) << "level " << k.playerLevel;
  }
}

TEST(CardFill, DealFillSetsMatchFieldsOnly) {
  Cards c;
  // Both modes must give the same card except for the id, which stays 0 in the tutorial.
  for (bool tutorial : {false, true}) {
    ek::GameObject& card = c.make();
    fillDealtCard(card, line(kUnit), tutorial);
    cardStats& cs = statsOf(card);
    EXPECT_EQ(card.name, "Moss Warden");
    // cs.name is the label on the card's face, unlike card.name, the scene object's own name, and
    // cs.cardName, the record's string.
    EXPECT_EQ(labelText(cs.name), "Moss Warden");
    EXPECT_EQ(cs.cardName, "") << "the record's name is set outside matches only";
    EXPECT_EQ(cs.baseHP, 4);
    EXPECT_EQ(labelText(cs.desc), "Guardian");
    // The line says level 3, but a dealt card keeps the record's starting 0. Code running in a
    // match cannot read the unlock level from here.
    EXPECT_EQ(cs.cardLevel, 0);
    EXPECT_EQ(cs.cardID, tutorial ? 0 : 4);
    EXPECT_TRUE(partShown(cs.refGrowDamageIcon));
  }
  ek::GameObject& spell = c.make();
  fillDealtCard(spell, line(kSpell), false);
  // The spell's health of 0 goes into baseHP as it is, and the same 0 hides the health badge.
  EXPECT_EQ(statsOf(spell).baseHP, 0);
  EXPECT_FALSE(partShown(statsOf(spell).healthSprite));
  EXPECT_TRUE(partShown(statsOf(spell).spellSprite));
}

TEST(CardFill, EveryRecordReferenceLeadsIntoTheCopy) {
  Cards c;
  ek::GameObject& card = c.make();
  cardStats& cs = statsOf(card);
  // The list is written by hand, so a reference added to cardStats is checked only once it is
  // entered here too.
  const ek::Ref<ek::GameObject>* refs[] = {&cs.desc,
                                           &cs.manaSprite,
                                           &cs.manaLabel,
                                           &cs.healthSprite,
                                           &cs.healthLabel,
                                           &cs.damageSprite,
                                           &cs.damageLabel,
                                           &cs.shieldSprite,
                                           &cs.shieldLabel,
                                           &cs.spellSprite,
                                           &cs.spellLabel,
                                           &cs.oneWordDescription,
                                           &cs.cardBase,
                                           &cs.cardAvatar,
                                           &cs.cardSpellAvatar,
                                           &cs.state,
                                           &cs.stateSprite,
                                           &cs.deathIcon,
                                           &cs.tauntIcon,
                                           &cs.name,
                                           &cs.cardTypeLabel,
                                           &cs.playerSide,
                                           &cs.eventSprite,
                                           &cs.eventLabel,
                                           &cs.hpeventSprite,
                                           &cs.hpeventLabel,
                                           &cs.dmgeventSprite,
                                           &cs.dmgeventLabel,
                                           &cs.shieldeventSprite,
                                           &cs.shieldeventLabel,
                                           &cs.addStatLabel,
                                           &cs.refToCardTypeIcon,
                                           &cs.refGrowDamageIcon,
                                           &cs.refSwordArt,
                                           &cs.refReduceDamageIcon,
                                           &cs.refGrowHealthIcon,
                                           &cs.refHealthArt,
                                           &cs.refReduceHealthIcon,
                                           &cs.refMyStats,
                                           &cs.refSpellIcon,
                                           &cs.cardFront,
                                           &cs.lockScreen,
                                           &cs.lockLevel};
  for (auto* r : refs) {
    // This must be a fatal check: the lines below follow the reference and would dereference null.
    ASSERT_TRUE(r->get()) << "a record reference is unset";
    const ek::GameObject* p = r->get();
    while (p && p != &card) p = p->parent();
    // The climb through the parents ends at the card or at null. A reference still leading into
    // the template never meets this card, so p ends as null and the check fails.
    EXPECT_EQ(p, &card) << (*r)->name << " points outside the copy";
  }
  // The order of the children is part of the template's layout: the face comes first and the back
  // second, switched off at the start.
  EXPECT_EQ(&card.child(0), cs.cardFront.get()) << "the face is child 0";
  EXPECT_EQ(card.child(1).name, "Back");
  EXPECT_FALSE(card.child(1).activeSelf());
  for (auto* l :
       {&cs.manaLabel, &cs.healthLabel, &cs.damageLabel, &cs.shieldLabel, &cs.spellLabel, &cs.name})
    EXPECT_TRUE((*l)->label.has_value()) << (*l)->name;
}
