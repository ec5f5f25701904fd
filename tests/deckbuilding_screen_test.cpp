// The deck builder and the collection on the real scene, driven by taps and drags: pages and
// the paging ring, locks, the class limits, accepting, clearing, and stored strings that are
// corrupt or whose write fails.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "cards/cardLine.hpp"
#include "cards/deckClass.hpp"
#include "deckbuilding/cardDetailText.hpp"
#include "tests/deckbuilding_fixture.hpp"

using namespace buildertest;
namespace fs = std::filesystem;

namespace {

// Level 3 (1000 points): five spell-class cards are unlocked, so the limit can be met by drags.
constexpr int kLevel3 = 1000;

const std::vector<std::string> kSpells = {"Bark Ward", "Spark Bolt", "Ember Lance",
                                          "Ironbark Aegis"};
// Nine more cards unlocked at level 3, of no limited class or within the limits.
const std::vector<std::string> kFillers = {"Ember Whelp",  "Ashfoot Scout",  "Cinder Sprite",
                                           "Kindled Wolf", "Bramble Boar",   "Blaze Imp",
                                           "Moss Warden",  "Oakheart Brute", "Glade Archer"};

std::set<int32_t> idsOf(const std::string& text) {
  std::set<int32_t> ids;
  for (const std::string& l : emberkin::splitLines(text))
    ids.insert(emberkin::parseCardLine(l, 1).value().cardID);
  return ids;
}

// Builds a full deck by drags: three spells, then the nine fillers.
void buildFullDeck(Builder& b) {
  for (size_t i = 0; i < 3; ++i) b.dragIn(kSpells[i]);
  for (const std::string& c : kFillers) b.dragIn(c);
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "ek-builder-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

TEST(DeckBuilderScreen, TheWholeCatalogueLandsOnItsManaPagesWithLockedCardsMarked) {
  Builder b;  // level 1, nothing stored
  const std::map<std::string, size_t> expected{{"Page1", 6}, {"Page2", 6}, {"Page3", 6},
                                               {"Page3b", 3}, {"Page4", 6}, {"Page4b", 1},
                                               {"Page5", 4}, {"PageOther", 3}};
  size_t total = 0;
  for (auto& [page, n] : expected) {
    EXPECT_EQ(b.pageNames(page).size(), n) << page;
    total += b.pageNames(page).size();
  }
  EXPECT_EQ(total, catalogue().cards.size());
  // The seventh card of mana 3 opens the second page; costs 6 and 7 share the other page.
  std::vector<std::string> mana3;
  for (auto& c : catalogue().cards)
    if (c.mana == 3) mana3.push_back(c.cardName);
  ASSERT_GE(mana3.size(), 7u);
  const std::string seventh = b.obj("Page3b").child(0).child(0).name;
  EXPECT_NE(seventh.find(mana3[6]), std::string::npos) << seventh;
  for (const std::string& n : b.pageNames("PageOther"))
    EXPECT_TRUE(n.find("Reaper") != std::string::npos || n.find("Avatar") != std::string::npos ||
                n.find("Wrath") != std::string::npos)
        << n;
  EXPECT_EQ(b.shownPage(), "Page1");
  // Locked cards: the name prefix, the cover with its text, and no drag.
  int locked = 0;
  for (auto& c : catalogue().cards) {
    if (c.cardLevel <= 1) continue;
    ++locked;
    ek::GameObject& card = b.obj(std::string(2 * (c.cardLevel - 1), 'z') + c.cardName);
    auto& cs = *card.get<emberkin::cardStats>();
    EXPECT_TRUE(cs.lockScreen->activeSelf()) << c.cardName;
    EXPECT_EQ(cs.lockLevel->label->text, "Unlocked at \n Level" + std::to_string(c.cardLevel));
    EXPECT_EQ(card.get<emberkin::DropCardOntoMyDeck>(), nullptr) << c.cardName;
  }
  EXPECT_GT(locked, 0);
}

TEST(DeckBuilderScreen, TheArrowsWalkTheRingAndSkipAnEmptySecondPage) {
  struct Step {
    const char* arrow;
    const char* page;
  };
  // With the whole catalogue both second pages hold cards.
  {
    Builder b;
    const std::vector<Step> ring = {
        {"PreviousPage", "PageOther"}, {"NextPage", "Page1"},   {"NextPage", "Page2"},
        {"NextPage", "Page3"},         {"NextPage", "Page3b"},  {"NextPage", "Page4"},
        {"NextPage", "Page4b"},        {"NextPage", "Page5"},   {"PreviousPage", "Page4b"},
        {"PreviousPage", "Page4"},     {"PreviousPage", "Page3b"}, {"PreviousPage", "Page3"},
        {"NextPage", "Page3b"},        {"PreviousPage", "Page3"}, {"PreviousPage", "Page2"}};
    for (const Step& s : ring) {
      b.tap(s.arrow);
      EXPECT_EQ(b.shownPage(), s.page) << s.arrow;
    }
    b.tap("Mana2");
    b.tap("NextPage");
    EXPECT_EQ(b.obj("Page3").child(6).label->text, "Page 1/2");
    // The selected mana button follows the page.
    EXPECT_EQ(b.obj("Mana3").sprite->color, b.collection().buttonSelect);
    EXPECT_EQ(b.obj("Mana2").sprite->color, b.collection().buttonUnSelect);
  }
  // A stored deck holding the three extra cards of mana 3 leaves its second page empty.
  {
    std::vector<std::string> deck, rest;
    std::vector<bool> taken(catalogue().cards.size(), false);
    int mana3 = 0;
    for (size_t i = 0; i < catalogue().cards.size(); ++i)
      if (catalogue().cards[i].mana == 3 && ++mana3 > 6) taken[i] = true;
    for (size_t i = 0, n = 3; i < catalogue().cards.size() && n < 12; ++i) {
      const auto& c = catalogue().cards[i];
      if (c.mana != 3 && c.mana != 4 &&
          emberkin::deckClassOf(c.cardSpellAbility) == emberkin::DeckClass::None) {
        taken[i] = true;
        ++n;
      }
    }
    for (size_t i = 0; i < catalogue().cards.size(); ++i)
      (taken[i] ? deck : rest).push_back(catalogue().lines[i]);
    ASSERT_EQ(deck.size(), 12u);
    Builder b(10400, emberkin::joinLines(deck).c_str(), emberkin::joinLines(rest).c_str());
    EXPECT_TRUE(b.pageNames("Page3b").empty());
    b.tap("Mana2");
    for (const Step& s : std::vector<Step>{{"NextPage", "Page3"}, {"NextPage", "Page4"},
                                           {"PreviousPage", "Page3"}}) {
      b.tap(s.arrow);
      EXPECT_EQ(b.shownPage(), s.page) << s.arrow;
    }
    EXPECT_EQ(b.obj("Page3").child(6).label->text, "Page 1/1");
  }
}

TEST(DeckBuilderScreen, DragsHonourTheClassLimitTheLockAndTheDeckSize) {
  Builder b(kLevel3);
  // Three spells go in; the fourth comes back to its page, which is shown, and the count stays.
  for (size_t i = 0; i < 3; ++i) b.dragIn(kSpells[i]);
  EXPECT_EQ(b.counter("SpellCounter"), "3");
  b.tap("Mana1");
  b.dragIn(kSpells[3]);
  EXPECT_EQ(b.counter("SpellCounter"), "3");
  EXPECT_EQ(b.pageOf(kSpells[3]), "Page3");
  EXPECT_EQ(b.shownPage(), "Page3");
  EXPECT_EQ(b.builder().limitofSpellDmg, 0);
  // Taken out and dropped on the backdrop: the allowance comes back and the card goes home,
  // to the first free slot of its page, which becomes the page shown.
  b.tap("Mana5");
  b.drag(kSpells[1], "BuilderBackdrop");
  EXPECT_EQ(b.counter("SpellCounter"), "2");
  EXPECT_EQ(b.pageOf(kSpells[1]), "Page1");
  EXPECT_EQ(b.shownPage(), "Page1");
  EXPECT_EQ(b.deckNames()[1], "");
  // Now the fourth spell fits, into the gap the second one left.
  b.dragIn(kSpells[3]);
  EXPECT_EQ(b.deckNames()[1], kSpells[3]);
  EXPECT_EQ(b.counter("SpellCounter"), "3");
  // A locked card does not move.
  const std::string lockedName = "zz" "Ember Leech";
  b.showPageOf(lockedName);
  const std::string before = b.pageOf(lockedName);
  b.drag(lockedName, "MyDeckSlots/5");
  EXPECT_EQ(b.pageOf(lockedName), before);
  // The accept button wakes 0.25 s after the twelfth card lands, not before.
  for (size_t i = 0; i < 8; ++i) b.dragIn(kFillers[i]);
  EXPECT_FALSE(b.obj("AcceptDeck").touch->enabled);
  b.showPageOf(kFillers[8]);
  b.cmd({{"cmd", "drag"}, {"from", kFillers[8]}, {"to", "MyDeckSlots/0"}});
  b.cmd({{"cmd", "advance"}, {"seconds", 0.2}});
  EXPECT_FALSE(b.obj("AcceptDeck").touch->enabled);
  b.cmd({{"cmd", "advance"}, {"seconds", 0.1}});
  EXPECT_TRUE(b.obj("AcceptDeck").touch->enabled);
  // A thirteenth card finds no slot: it goes home and its allowance is not lost.
  b.showPageOf("Hearth Keeper");
  b.drag("Hearth Keeper", "MyDeckSlots/3");
  EXPECT_EQ(b.pageOf("Hearth Keeper"), "Page3");
  EXPECT_EQ(b.builder().limitofTaunts, 2);  // Moss Warden is in the deck
}

TEST(DeckBuilderScreen, AcceptingStoresTheDeckInSlotOrderAndTheRestBesideIt) {
  Builder b(kLevel3);
  buildFullDeck(b);
  b.tap("AcceptDeck");
  const std::string deck = b.prefs().getString("MyDeck");
  const std::vector<std::string> lines = emberkin::splitLines(deck);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(deck.back() == '\n', false);
  std::vector<std::string> expected(kSpells.begin(), kSpells.begin() + 3);
  expected.insert(expected.end(), kFillers.begin(), kFillers.end());
  for (size_t k = 0; k < 12; ++k)
    EXPECT_EQ(emberkin::parseCardLine(lines[k], 1).value().cardName, expected[k]);
  // Every catalogue card is in exactly one of the two strings.
  const std::set<int32_t> inDeck = idsOf(deck), rest = idsOf(b.prefs().getString("AvailableCard"));
  EXPECT_EQ(inDeck.size() + rest.size(), catalogue().cards.size());
  for (int32_t id : inDeck) EXPECT_EQ(rest.count(id), 0u);
  // The play panel shows the deck; the builder's own object is put away.
  EXPECT_TRUE(b.obj("PlayPanel").activeSelf());
  EXPECT_FALSE(b.obj("AcceptDeck").activeSelf());
  size_t previewed = 0;
  for (auto& slot : b.obj("PreviewSlots").children()) previewed += slot->childCount();
  EXPECT_EQ(previewed, 12u);

  // Opened again: the stored deck is laid out and counted; accepted unchanged it is stored
  // unchanged, card ids included, and the collection shows only the cards outside it.
  Builder again(kLevel3, deck.c_str(), b.prefs().getString("AvailableCard").c_str());
  EXPECT_EQ(again.deckNames(), expected);
  EXPECT_EQ(again.counter("SpellCounter"), "3");
  EXPECT_EQ(again.counter("TauntCounter"), "1");
  size_t shown = 0;
  for (const char* p : {"Page1", "Page2", "Page3", "Page3b", "Page4", "Page4b", "Page5", "PageOther"})
    shown += again.pageNames(p).size();
  EXPECT_EQ(shown, catalogue().cards.size() - 12);
  again.cmd({{"cmd", "advance"}, {"seconds", 0.3}});
  again.tap("AcceptDeck");
  EXPECT_EQ(again.prefs().getString("MyDeck"), deck);
}

TEST(DeckBuilderScreen, AStoredDeckWithTwoSheepShowsTheSpecialCounterAtTwo) {
  std::vector<std::string> deck;
  for (int i = 0; i < 10; ++i)
    deck.push_back("B" + std::to_string(i) + " Unit p 1 1 1 Sleep None None BasicDmg 1 Normal "
                   "Normal None W D 1 S " + std::to_string(100 + i));
  for (int i = 0; i < 2; ++i)
    deck.push_back("Sheep" + std::to_string(i) + " Spell p 2 0 0 Awake None None Sheep 0 Normal "
                   "Normal None W D 1 S " + std::to_string(200 + i));
  Builder b(-1, emberkin::joinLines(deck).c_str(), "");
  EXPECT_EQ(b.counter("SpecialCounter"), "2");
  EXPECT_EQ(b.builder().limitofSpecialCards, 1);
  // Cards the catalogue lacks are kept as their lines say.
  EXPECT_EQ(b.deckNames()[0], "B0");
}

TEST(DeckBuilderScreen, ACorruptStoredDeckOpensAnEmptyBuilderAndIsKeptUntilANewOneIsAccepted) {
  for (const char* corrupt : {"garbage", "a\nb\nc", ""}) {
    Builder b(kLevel3, corrupt, "also garbage");
    for (const std::string& n : b.deckNames()) EXPECT_EQ(n, "") << corrupt;
    size_t shown = 0;
    for (const char* p : {"Page1", "Page2", "Page3", "Page3b", "Page4", "Page4b", "Page5", "PageOther"})
      shown += b.pageNames(p).size();
    EXPECT_EQ(shown, catalogue().cards.size()) << corrupt;
    EXPECT_EQ(b.prefs().getString("MyDeck"), corrupt);
    EXPECT_EQ(b.prefs().getString("AvailableCard"), "also garbage");
    buildFullDeck(b);
    b.tap("AcceptDeck");
    EXPECT_EQ(emberkin::splitLines(b.prefs().getString("MyDeck")).size(), 12u) << corrupt;
    EXPECT_EQ(idsOf(b.prefs().getString("AvailableCard")).size(), catalogue().cards.size() - 12);
  }
}

TEST(DeckBuilderScreen, AFailedSaveKeepsThePreviousDeckAndTheBuilderOpen) {
  TempDir dir;
  const fs::path file = dir.path / "prefs.sqlite";
  std::string oldDeck, oldRest;
  {
    Builder first(kLevel3, nullptr, nullptr, std::make_unique<ek::SqlitePrefs>(file.string()));
    buildFullDeck(first);
    first.tap("AcceptDeck");
    oldDeck = first.prefs().getString("MyDeck");
    oldRest = first.prefs().getString("AvailableCard");
    ASSERT_FALSE(oldDeck.empty());
  }
  Builder b(kLevel3, nullptr, nullptr, std::make_unique<ek::SqlitePrefs>(file.string()));
  // Swap a card so that the new deck differs, then let the second half of the write fail.
  b.tap("Mana1");
  b.drag(kFillers[0], "BuilderBackdrop");
  b.dragIn("Hearth Keeper");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  for (const char* when : {"INSERT", "UPDATE"}) {
    const std::string sql = std::string("CREATE TRIGGER fail_") + when + " BEFORE " + when +
                            " ON prefs WHEN NEW.key = 'AvailableCard' BEGIN SELECT RAISE(ABORT, "
                            "'disk full'); END";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_close(db);
  b.cmd({{"cmd", "log"}});
  b.tap("AcceptDeck");
  EXPECT_EQ(b.prefs().getString("MyDeck"), oldDeck);
  EXPECT_EQ(b.prefs().getString("AvailableCard"), oldRest);
  EXPECT_TRUE(b.obj("AcceptDeck").activeSelf());
  EXPECT_FALSE(b.obj("PlayPanel").activeSelf());
  const std::string log = b.cmd({{"cmd", "log"}})["lines"].dump();
  EXPECT_NE(log.find("could not be stored"), std::string::npos) << log;
}

TEST(DeckBuilderScreen, ClearingEmptiesBothStringsAndRebuildsFromTheCatalogue) {
  Builder b(kLevel3);
  buildFullDeck(b);
  b.tap("AcceptDeck");
  b.tap("PlayPanelBack");  // back to the builder with the stored deck
  EXPECT_EQ(b.deckNames()[0], kSpells[0]);
  b.tap("ClearDeck");
  EXPECT_EQ(b.prefs().getString("MyDeck"), "");
  EXPECT_EQ(b.prefs().getString("AvailableCard"), "");
  for (const std::string& n : b.deckNames()) EXPECT_EQ(n, "");
  EXPECT_EQ(b.counter("SpellCounter"), "0");
  EXPECT_EQ(b.pageNames("Page1").size(), 6u);
}

TEST(DeckBuilderScreen, TheDetailViewShowsTheCardsNumbersCaptionsAndStory) {
  Builder b;  // level 1
  struct Case {
    const char* card;
    bool health, damage, spell, locked;
  };
  for (const Case& c : {Case{"Ember Whelp", true, true, false, false},
                        Case{"Spark Bolt", false, false, true, false},
                        Case{"zzzzKindle the Blade", false, false, false, true}}) {
    b.showPageOf(c.card);
    b.tap(c.card);
    ASSERT_TRUE(b.obj("CardDetail").activeSelf()) << c.card;
    EXPECT_FALSE(b.obj("AllAvailableCards").activeSelf());
    EXPECT_FALSE(b.obj("AcceptDeck").activeSelf());
    auto& cs = *b.obj(c.card).get<emberkin::cardStats>();
    EXPECT_EQ(b.obj("DetailName").label->text, cs.cardName);
    EXPECT_EQ(b.obj("DetailText").label->text,
              emberkin::cardDetailText(cs.cardType, cs.cardSpellAbility, cs.cardBirthAbility,
                                       cs.fullDesc));
    EXPECT_EQ(b.obj("StoryText").label->text, cs.storymode);
    EXPECT_EQ(b.obj("DetailHealthGroup").activeSelf(), c.health) << c.card;
    EXPECT_EQ(b.obj("DetailDamageGroup").activeSelf(), c.damage) << c.card;
    EXPECT_EQ(b.obj("DetailSpellGroup").activeSelf(), c.spell) << c.card;
    EXPECT_EQ(b.obj("DetailLock").activeSelf(), c.locked) << c.card;
    b.tap("StoryTab");
    EXPECT_TRUE(b.obj("StoryText").activeSelf());
    EXPECT_FALSE(b.obj("DetailText").activeSelf());
    b.tap("DetailTab");
    EXPECT_FALSE(b.obj("StoryText").activeSelf());
    b.tap("CloseDetail");
    EXPECT_FALSE(b.obj("CardDetail").activeSelf());
    EXPECT_TRUE(b.obj("AllAvailableCards").activeSelf());
    EXPECT_TRUE(b.obj("AcceptDeck").activeSelf());
  }
}

TEST(CardDetailText, CaptionsByTypeClassAndBirth) {
  struct Case {
    const char *type, *cls, *birth, *text;
  };
  for (const Case& c : {
           Case{"Unit", "Taunt", "Sleep",
                "Type : Unit \n \nClass : Taunt \n \nCard Birth : \n Cannot be used when "
                "deployed. \n \nDescription : \nd"},
           Case{"Periodic", "Healer", "None",
                "Class : not defined(pls report). \n \nDescription : \nd"},
           Case{"SpellDeploy", "HeroDmg", "InspireHp",
                "Type : Deploy \n \nClass : Damage Dealer \n \nCard Birth : \n Inspires a "
                "neighbour card (+Health). Cannot be used when deployed \n \nDescription : \nd"},
           Case{"Spell", "Sheep", "Awake",
                "Type : Spell \n \nClass : Transform \n \nCard Birth : \n Can be used when "
                "deployed. \n \nDescription : \nd"},
       })
    EXPECT_EQ(emberkin::cardDetailText(c.type, c.cls, c.birth, "d"), c.text) << c.cls;
}
