// The deck builder's rules over a fixture of twelve deck slots.
#include <gtest/gtest.h>

#include "cards/cardStats.hpp"
#include "deckbuilding/DeckBuilder.hpp"
#include "engine/scene.hpp"
#include "tests/engine_fixture.hpp"

using namespace emberkin;

namespace {

// Member order matters here: the scene reference comes from the client, and the deck and accept
// objects are created in that scene, so the client must be declared first. Each test builds its
// own fixture and so starts with full allowances.
struct BuilderFixture {
  std::unique_ptr<ek::Client> client = enginetest::bareClient();
  ek::Scene& scene = client->scene();
  ek::GameObject& deck = scene.create("MyDeckArea");
  ek::GameObject& accept = scene.create("AcceptDeck");
  DeckBuilder* builder = nullptr;

  BuilderFixture() {
    for (int i = 0; i < 12; ++i) deck.addChild("slot" + std::to_string(i)).tag = "myDeck";
    // The tests read the button's state through this touch area, so it has to exist before
    // isLegalDeck runs.
    accept.touch = ek::TouchArea{};
    auto& b = accept.add<DeckBuilder>();
    b.myDeck = deck.ref();
    // Each tuple holds the addresses of two reference fields of the builder, so the loop body can
    // point them at a new counter object and its text child. The text starts at "0", matching a
    // deck with nothing counted yet.
    for (auto [counter, text, name] : {std::tuple{&b.heroCard, &b.heroCardTxt, "hero"},
                                       {&b.tauntCard, &b.tauntCardTxt, "taunt"},
                                       {&b.specialCard, &b.specialCardTxt, "special"},
                                       {&b.spellCard, &b.spellCardTxt, "spell"}}) {
      ek::GameObject& c = scene.create(std::string(name) + "Counter");
      ek::GameObject& t = c.addChild("Text");
      t.label = ek::Label{"0"};
      *counter = c.ref();
      *text = t.ref();
    }
    builder = &b;
  }
  // Without a slot the card hangs under a loose object, so it can be validated without filling the
  // deck. With a slot it is added beside whatever is already there, which is how a test puts two
  // cards in one slot.
  ek::GameObject& card(const std::string& cardClass, int slot = -1) {
    ek::GameObject& parent =
        slot >= 0 ? deck.child(static_cast<size_t>(slot)) : scene.create("loose");
    ek::GameObject& c = parent.addChild(cardClass + " card");
    c.add<cardStats>().cardSpellAbility = cardClass;
    return c;
  }
  // The name must be one of the four given in the constructor, because the found object is used
  // without a null check.
  std::string counterText(const char* name) {
    return scene.find(std::string(name) + "Counter")->child(0).label->text;
  }
};

}  // namespace

TEST(DeckBuilderRules, EachLimitedClassTakesThreeAndRefusesTheFourth) {
  struct Case {
    std::vector<std::string> classes;  // taken in turn, all of one deck class
    const char* counter;
  };
  // The spell and special rows mix class names on purpose: SpellDmg and AddShield draw on one
  // allowance, as do Joker, BlockDraw, Sheep and CleaveDmg. A separate count per name would
  // wrongly accept the fourth card.
  for (const Case& c : {Case{{"Taunt", "Taunt", "Taunt", "Taunt"}, "taunt"},
                        Case{{"SpellDmg", "AddShield", "SpellDmg", "AddShield"}, "spell"},
                        Case{{"HeroDmg", "HeroDmg", "HeroDmg", "HeroDmg"}, "hero"},
                        Case{{"Joker", "BlockDraw", "Sheep", "CleaveDmg"}, "special"}}) {
    BuilderFixture f;
    for (size_t i = 0; i < 3; ++i)
      EXPECT_TRUE(f.builder->ValidateDeckLimitations(f.card(c.classes[i])))
          << c.counter << " " << i;
    EXPECT_FALSE(f.builder->ValidateDeckLimitations(f.card(c.classes[3]))) << c.counter;
    // The shown number counts cards taken, so it rises to 3 while the limit fields fall from 3 to
    // 0. The refused card must not make it 4.
    EXPECT_EQ(f.counterText(c.counter), "3") << c.counter;
  }
}

TEST(DeckBuilderRules, AFourthSpellIsRefusedAndTheCounterStaysAtZero) {
  BuilderFixture f;
  for (const char* cls : {"SpellDmg", "AddShield", "SpellDmg"})
    ASSERT_TRUE(f.builder->ValidateDeckLimitations(f.card(cls)));
  EXPECT_FALSE(f.builder->ValidateDeckLimitations(f.card("AddShield")));
  EXPECT_EQ(f.builder->limitofSpellDmg, 0);
}

// A class name the builder doesn't know, here Nonsense, is accepted like the unlimited ones. The
// final 12 is four untouched allowances of 3.
TEST(DeckBuilderRules, UnlimitedClassesNeverTouchACounter) {
  BuilderFixture f;
  for (int i = 0; i < 20; ++i)
    for (const char* cls : {"BasicDmg", "Healer", "AddHp", "AddDmg", "KillOneCard",
                            "RemoveOneHandCard", "StealMana", "Nonsense"})
      EXPECT_TRUE(f.builder->ValidateDeckLimitations(f.card(cls)));
  EXPECT_EQ(f.builder->limitofTaunts + f.builder->limitofSpellDmg + f.builder->limitofHeroCards +
                f.builder->limitofSpecialCards,
            12);
}

TEST(DeckBuilderRules, ACleaveCardUsesASpecialAllowanceAndGivesItBack) {
  BuilderFixture f;
  ek::GameObject& cleave = f.card("CleaveDmg");
  ASSERT_TRUE(f.builder->ValidateDeckLimitations(cleave));
  EXPECT_EQ(f.builder->limitofSpecialCards, 2);
  f.builder->UpdateDeckLimitationAfterCardDrop(cleave);
  EXPECT_EQ(f.builder->limitofSpecialCards, 3);
  // A stored deck's cleave card was never counted; taking it out cannot lift the allowance
  // above the limit, which would let a fourth special in.
  f.builder->UpdateDeckLimitationAfterCardDrop(cleave);
  EXPECT_EQ(f.builder->limitofSpecialCards, 3);
}

TEST(DeckBuilderRules, TheAcceptButtonWakesOnlyWithTwelveCardsFromSlotZeroUp) {
  BuilderFixture f;
  for (int i = 0; i < 11; ++i) f.card("BasicDmg", i);
  EXPECT_FALSE(f.builder->CheckBuildValidity());
  // CheckBuildValidity answers at once, but isLegalDeck acts on the button only after a delay, so
  // the clock must advance before the count and button are read.
  f.builder->isLegalDeck();
  f.client->advance(0.3);
  EXPECT_EQ(f.builder->myDeckNumber, 11);
  EXPECT_FALSE(f.accept.touch->enabled);
  f.card("BasicDmg", 11);
  EXPECT_TRUE(f.builder->CheckBuildValidity());
  f.builder->isLegalDeck();
  f.client->advance(0.2);
  EXPECT_FALSE(f.accept.touch->enabled);  // not before 0.25 s
  f.client->advance(0.1);
  EXPECT_EQ(f.builder->myDeckNumber, 12);
  EXPECT_TRUE(f.accept.touch->enabled);
  // A slot holding two cards (one arriving over another) breaks the count there.
  f.card("BasicDmg", 4);
  // Slots 0 to 3 hold one card each and slot 4 holds two, so counting stops at 4 although thirteen
  // cards lie in the deck.
  EXPECT_FALSE(f.builder->CheckBuildValidity());
  f.builder->isLegalDeck();
  f.client->advance(0.3);
  EXPECT_EQ(f.builder->myDeckNumber, 4);
  EXPECT_FALSE(f.accept.touch->enabled);
}

#include "cards/cardFill.hpp"
#include "cards/catalogue.hpp"
#include "scene/cardTemplate.hpp"

TEST(DeckBuilderRules, EveryCatalogueCardFilledAndWrittenBackGivesItsLine) {
  auto catalogue = loadCatalogue();
  ASSERT_TRUE(catalogue.ok()) << catalogue.error().message;
  BuilderFixture f;
  ek::GameObject& tmpl = buildCardTemplate(f.scene);
  for (size_t i = 0; i < catalogue.value().lines.size(); ++i) {
    // A fresh copy of the template for each line keeps one card's values from leaking into the
    // next.
    ek::GameObject& card = f.scene.instantiate(tmpl, f.scene.root());
    fillCardFromLine(card, catalogue.value().cards[i]);
    EXPECT_EQ(RetrieveSyntaxForCard(card), catalogue.value().lines[i]);
  }
}

// Underscores turn into spaces on the card and must turn back when written, or the name alone
// would split into three fields. Both 30s match the template's placeholder and are written as 0,
// while the closing 40 survives.
TEST(DeckBuilderRules, ANameWithSpacesKeepsNineteenFieldsAndAThirtyComesBackAsZero) {
  BuilderFixture f;
  ek::GameObject& tmpl = buildCardTemplate(f.scene);
  auto line = parseCardLine(
      "Old_Ash_Titan Unit ashtitan 5 30 30 Sleep None None BasicDmg 0 Normal Normal None Big "
      "A_very_big_one 1 Once_upon_a_time 40",
      1);
  ASSERT_TRUE(line.ok());
  ek::GameObject& card = f.scene.instantiate(tmpl, f.scene.root());
  fillCardFromLine(card, line.value());
  EXPECT_EQ(card.name, "Old Ash Titan");
  EXPECT_EQ(RetrieveSyntaxForCard(card),
            "Old_Ash_Titan Unit ashtitan 5 0 0 Sleep None None BasicDmg 0 Normal Normal None Big "
            "A_very_big_one 1 Once_upon_a_time 40");
}
