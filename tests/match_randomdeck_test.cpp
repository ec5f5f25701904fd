// The random deck: the quota walk over shuffled candidates, the refusal when too few fit, and
// a whole build from a catalogue with its one "updateRandomDeck" notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cards/catalogue.hpp"
#include "deckbuilding/GenerateRandomDeck.hpp"
#include "engine/web.hpp"
#include "match/deckString.hpp"
#include "tests/game_process.hpp"
#include "tests/match_fixture.hpp"

using namespace matchtest;

namespace {

// Builds candidate cards as text lines and drives the scene's deck builder with them. The first
// two tests fill the builder's lists and call finalizeDeck, so the order of the candidates is
// fixed by the test; the last two call genRandomDeck, which takes its cards from a catalogue.
// Results are read back from the stored "MyDeck" and "AvailableCard" texts, one card to a line,
// and refusals from the log.
std::string card(const std::string& name, const std::string& cls, int level = 1) {
  const std::string type = cls == "Sheep" || cls == "SpellDmg" ? "Spell" : "Unit";
  return name + " " + type + " p 1 1 1 Sleep None None " + cls + " 1 Normal Normal None W D " +
         std::to_string(level) + " S 1";
}

GenerateRandomDeck& builder(Match& m) { return *m.obj("RandomDeck").get<GenerateRandomDeck>(); }

// The whole form must equal that single field, so a notice with anything added to it is not
// counted. The cast is to a reference and throws std::bad_cast when the match does not run on the
// fake web service.
int randomDeckNotices(ek::ClientContext& ctx) {
  int n = 0;
  for (auto& r : dynamic_cast<ek::FakeWebService&>(ctx.web()).requests())
    if (r.method == ek::WebMethod::PostForm &&
        r.form == std::vector<ek::FormField>{{"command", "updateRandomDeck"}})
      ++n;
  return n;
}

}  // namespace

TEST(RandomDeck, WalkTakesThreeTauntsAndBothSheepAndSkipsTheFourthTaunt) {
  Match m(7, "");
  GenerateRandomDeck& g = builder(m);
  // The walk keeps this order: T1, S1, T2 and T3 go in, T4 finds the taunt quota used up, S2 goes
  // in. That makes five, so B0 to B6 fill the deck to twelve and B7 and B8 are left over.
  g.myDeckDraft = {card("T1", "Taunt"), card("S1", "Sheep"), card("T2", "Taunt"),
                   card("T3", "Taunt"), card("T4", "Taunt"), card("S2", "Sheep")};
  for (int i = 0; i < 9; ++i) g.myDeckDraft.push_back(card("B" + std::to_string(i), "BasicDmg"));
  g.unUsedCards = {card("Locked", "BasicDmg", 5)};
  ASSERT_TRUE(g.finalizeDeck());
  std::vector<std::string> expected = {card("T1", "Taunt"), card("S1", "Sheep"),
                                       card("T2", "Taunt"), card("T3", "Taunt"),
                                       card("S2", "Sheep")};
  for (int i = 0; i < 7; ++i) expected.push_back(card("B" + std::to_string(i), "BasicDmg"));
  EXPECT_EQ(m.ctx().prefs().getString("MyDeck"), joinLines(expected));
  // Locked cards first, then the unchosen ones in walk order.
  EXPECT_EQ(m.ctx().prefs().getString("AvailableCard"),
            joinLines({card("Locked", "BasicDmg", 5), card("T4", "Taunt"), card("B7", "BasicDmg"),
                       card("B8", "BasicDmg")}));
  // These fields hold what is left of the quotas after the walk, not the limits: three taunts
  // leave none, two sheep leave one special place.
  EXPECT_EQ(g.maxTaunts, 0);
  EXPECT_EQ(g.maxSpecial, 1);
}

TEST(RandomDeck, TooFewFittingCandidatesStoreNothing) {
  Match m(7, "");
  // Known old values make a partial write visible: a refusal must leave both texts as they were.
  m.ctx().prefs().setString("MyDeck", "old deck");
  m.ctx().prefs().setString("AvailableCard", "old list");
  GenerateRandomDeck& g = builder(m);
  // Fifteen candidates are more than a deck needs, so the refusal comes from the quotas and not
  // from a short list.
  for (int i = 0; i < 6; ++i) g.myDeckDraft.push_back(card("T" + std::to_string(i), "Taunt"));
  for (int i = 0; i < 6; ++i) g.myDeckDraft.push_back(card("J" + std::to_string(i), "Joker"));
  for (int i = 0; i < 3; ++i) g.myDeckDraft.push_back(card("B" + std::to_string(i), "BasicDmg"));
  EXPECT_FALSE(g.finalizeDeck());  // 3 + 3 + 3 fit
  EXPECT_EQ(m.ctx().prefs().getString("MyDeck"), "old deck");
  EXPECT_EQ(m.ctx().prefs().getString("AvailableCard"), "old list");
  EXPECT_TRUE(m.logHas("only 9 cards fit"));
}

TEST(RandomDeck, BuildFromTheCatalogueStoresTwelveUnlockedCardsAndSendsOneNotice) {
  auto cat = loadCatalogue();
  ASSERT_TRUE(cat.ok());
  for (int level : {1, 3, 7}) {
    Match m(static_cast<uint64_t>(level) * 5, "");
    // The level has to be in the label before the build, which must then choose no card above it.
    m.obj("PlayerLevelLabel").label->text = std::to_string(level);
    ASSERT_TRUE(builder(m).genRandomDeck());
    EXPECT_EQ(randomDeckNotices(m.ctx()), 1);
    auto deck = checkDeckString(m.ctx().prefs().getString("MyDeck"));
    ASSERT_TRUE(deck.ok()) << deck.error().message;
    for (auto& c : deck.value()) EXPECT_LE(c.cardLevel, level) << c.cardName;
    // The deck and the available list together are the catalogue, each card once.
    std::vector<std::string> all = splitLines(m.ctx().prefs().getString("MyDeck"));
    for (auto& l : splitLines(m.ctx().prefs().getString("AvailableCard"))) all.push_back(l);
    std::vector<std::string> catalogue = cat.value().lines;
    // The build shuffles, so both lists are sorted before they are compared. Comparing vectors and
    // not sets also catches a card that was stored twice.
    std::sort(all.begin(), all.end());
    std::sort(catalogue.begin(), catalogue.end());
    EXPECT_EQ(all, catalogue) << "level " << level;
  }
}

TEST(RandomDeck, FixtureCatalogueWithTooFewFittingCardsIsRefused) {
  const std::string dir = gametest::tempPath("assets");
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the stream, so the file is fully written before the builder reads it.
    std::ofstream f(dir + "/AllCards");
    // Twelve lines would be enough for a deck by number alone. Three taunts, three spells and B0
    // fit, which gives the 7 in the log; B1 is of level 2 and stays out.
    for (int i = 0; i < 5; ++i) f << card("T" + std::to_string(i), "Taunt") << "\n";
    for (int i = 0; i < 5; ++i) f << card("S" + std::to_string(i), "SpellDmg") << "\n";
    f << card("B0", "BasicDmg") << "\n" << card("B1", "BasicDmg", 2) << "\n";
  }
  Match m(3, "");
  m.ctx().settings.assetsDir = dir;
  EXPECT_FALSE(builder(m).genRandomDeck());
  EXPECT_EQ(m.ctx().prefs().getString("MyDeck"), "");
  EXPECT_TRUE(m.logHas("only 7 cards fit"));
  // The quick match then starts nothing rather than a broken deal.
  m.start();
  m.advance(10.0);
  EXPECT_EQ(m.handCount(names::handA), 0);
}
