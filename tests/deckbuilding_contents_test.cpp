// What the deck builder opens with, decided from the two stored strings and the catalogue, and
// the rules a deck must pass before it is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "cards/catalogue.hpp"
#include "deckbuilding/builderContents.hpp"

using namespace emberkin;

namespace {

// Loaded on the first call and shared by the tests here. A failed load throws out of the static's
// initialiser, which leaves it uninitialised, so the next call tries to load again.
const Catalogue& catalogue() {
  static const Catalogue c = [] {
    auto r = loadCatalogue();
    if (!r) throw std::runtime_error(r.error().message);
    return r.value();
  }();
  return c;
}

// The catalogue lines of the first `n` cards unlocked at level 1, and of the rest.
std::vector<std::string> levelOneLines(size_t n, size_t skip = 0) {
  // Relies on the catalogue's cards and lines running in parallel, index by index. The result
  // keeps catalogue order and is shorter than n when too few cards match.
  std::vector<std::string> out;
  for (size_t i = 0; i < catalogue().cards.size() && out.size() < n; ++i)
    if (catalogue().cards[i].cardLevel == 1) {
      // The skip counts down on level 1 cards only: with n = 3 and skip = 2 the result is the
      // third, fourth and fifth of them.
      if (skip) {
        --skip;
        continue;
      }
      out.push_back(catalogue().lines[i]);
    }
  return out;
}

// Compares whole lines, not names or ids, and keeps catalogue order, the order in which the
// collection is expected.
std::vector<std::string> linesWithout(const std::vector<std::string>& taken) {
  std::vector<std::string> out;
  for (const std::string& l : catalogue().lines)
    if (std::find(taken.begin(), taken.end(), l) == taken.end()) out.push_back(l);
  return out;
}

// Only the name, mana, class, level and id vary. For example, ("Big", "BasicDmg", 3, 50) gives
// "Big Unit p 1 1 1 Sleep None None BasicDmg 1 Normal Normal None W D 3 S 50".
std::string line(const std::string& name, const std::string& cls, int level, int id,
                 int mana = 1) {
  return name + " Unit p " + std::to_string(mana) + " 1 1 Sleep None None " + cls +
         " 1 Normal Normal None W D " + std::to_string(level) + " S " + std::to_string(id);
}

std::vector<std::string> linesOf(const std::vector<StoredCard>& cards) {
  std::vector<std::string> out;
  for (auto& c : cards) out.push_back(c.line);
  return out;
}

bool notesMention(const BuilderContents& b, const std::string& word) {
  return std::any_of(b.notes.begin(), b.notes.end(),
                     [&](const std::string& n) { return n.find(word) != std::string::npos; });
}

}  // namespace

TEST(BuilderContents, EveryStoredStateOpensWithEachCardInExactlyOnePlace) {
  const std::vector<std::string> deck = levelOneLines(12);
  const std::vector<std::string> rest = linesWithout(deck);
  std::vector<std::string> restWithGarbage = rest;
  // Placed between good lines, so the case also shows that the lines after a bad one are still
  // read.
  restWithGarbage.insert(restWithGarbage.begin() + 2, "not a card line");
  std::vector<std::string> restWithDeckCard = rest;
  restWithDeckCard.push_back(deck[3]);
  std::vector<std::string> restMissingOne(rest.begin() + 1, rest.end());
  std::vector<std::string> restTwice = rest;
  restTwice.push_back(rest[0]);
  std::vector<std::string> unknownDeck = deck;
  // The replaced catalogue card is then in no deck, so linesWithout(unknownDeck) hands it back to
  // the collection.
  unknownDeck[5] = line("Stranger", "BasicDmg", 1, 999);
  std::vector<std::string> elevenCards(deck.begin(), deck.end() - 1);

  struct Case {
    const char* what;
    std::string myDeck, available;
    std::vector<std::string> deck, collection;  // expected, in order
    const char* note;                           // a word the notes must hold, or nullptr
  };
  // A card found in neither string is expected at the end of the collection, not at its catalogue
  // position, so rest[0] moves from first to last here.
  std::vector<std::string> restPlusMissing = restMissingOne;
  restPlusMissing.push_back(rest[0]);
  std::vector<std::string> unknownRest = linesWithout(unknownDeck);
  // An unreadable deck discards the stored list as well: the whole catalogue is expected in the
  // collection, since keeping only the list would lose the deck's cards. An empty list beside a
  // good deck is filled from the catalogue without a note.
  const std::vector<Case> cases = {
      {"no deck, no list", "", "", {}, catalogue().lines, nullptr},
      {"a deck and its list", joinLines(deck), joinLines(rest), deck, rest, nullptr},
      {"a deck without a list", joinLines(deck), "", deck, rest, nullptr},
      {"eleven cards", joinLines(elevenCards), joinLines(rest), {}, catalogue().lines,
       "cannot be read"},
      {"a trailing line feed", joinLines(deck) + "\n", joinLines(rest), {}, catalogue().lines,
       "cannot be read"},
      {"not a deck at all", "garbage", joinLines(rest), {}, catalogue().lines, "cannot be read"},
      {"a list line that is not a card", joinLines(deck), joinLines(restWithGarbage), deck, rest,
       "not a card"},
      {"a deck card also in the list", joinLines(deck), joinLines(restWithDeckCard), deck, rest,
       "twice"},
      {"a list card stored twice", joinLines(deck), joinLines(restTwice), deck, rest, "twice"},
      {"a catalogue card in neither place", joinLines(deck), joinLines(restMissingOne), deck,
       restPlusMissing, "neither"},
      {"a deck naming a card the catalogue lacks", joinLines(unknownDeck), "", unknownDeck,
       unknownRest, nullptr},
  };
  for (const Case& c : cases) {
    const BuilderContents b = planBuilderContents(c.myDeck, c.available, catalogue());
    EXPECT_EQ(linesOf(b.deck), c.deck) << c.what;
    EXPECT_EQ(linesOf(b.collection), c.collection) << c.what;
    // A case without a word demands that there be no notes at all. The failure message reads
    // front() only once that check has failed, when a note exists.
    if (c.note)
      EXPECT_TRUE(notesMention(b, c.note)) << c.what;
    else
      EXPECT_TRUE(b.notes.empty()) << c.what << ": " << b.notes.front();
    // Deck and collection go into one multiset, so an id repeated within either part or across
    // both counts above 1. A lost card would not show here; the ordered comparisons above catch
    // that.
    std::multiset<int32_t> ids;
    for (auto* part : {&b.deck, &b.collection})
      for (auto& card : *part) ids.insert(card.card.cardID);
    for (int32_t id : ids) EXPECT_EQ(ids.count(id), 1u) << c.what << ": id " << id;
  }
}

TEST(BuilderContents, ADeckIsStoredOnlyWithTwelveUnlockedCardsWithinTheClassLimits) {
  auto cards = [](const std::vector<std::string>& lines) {
    std::vector<CardLine> out;
    for (size_t i = 0; i < lines.size(); ++i) out.push_back(parseCardLine(lines[i], 1).value());
    return out;
  };
  // Ids run from 0 to n - 1, clear of the 50s used by the cards under test, and the class is one
  // that twelve cards may share.
  auto filler = [](int n, int level = 1) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(line("B" + std::to_string(i), "BasicDmg", level, i));
    return out;
  };
  // Pads to exactly twelve, so the deck size cannot be the reason for a refusal: four taunts get
  // eight fillers. The front may hold at most twelve cards.
  auto with = [&](std::vector<std::string> front, int level = 1) {
    std::vector<std::string> all = filler(12 - static_cast<int>(front.size()), level);
    all.insert(all.begin(), front.begin(), front.end());
    return all;
  };
  struct Case {
    const char* what;
    std::vector<std::string> deck;
    int level;
    const char* refusal;  // a word of the reason, or "" when the deck may be stored
  };
  // Shields and spell damage draw on one allowance of three, so two of each make four and are
  // refused. Joker, BlockDraw and Sheep likewise share the special allowance, which three cards
  // just fill.
  const std::vector<Case> cases = {
      {"twelve plain cards", filler(12), 1, ""},
      {"eleven cards", filler(11), 1, "11 cards"},
      {"thirteen cards", filler(13), 1, "13 cards"},
      {"a card two levels up", with({line("Big", "BasicDmg", 3, 50)}), 1, "locked until level 3"},
      {"the same card at its level", with({line("Big", "BasicDmg", 3, 50)}), 3, ""},
      {"three taunts", with({line("T1", "Taunt", 1, 51), line("T2", "Taunt", 1, 52),
                             line("T3", "Taunt", 1, 53)}),
       1, ""},
      {"four taunts",
       with({line("T1", "Taunt", 1, 51), line("T2", "Taunt", 1, 52), line("T3", "Taunt", 1, 53),
             line("T4", "Taunt", 1, 54)}),
       1, "taunt"},
      {"two shields and two spell damages",
       with({line("S1", "AddShield", 1, 51), line("S2", "SpellDmg", 1, 52),
             line("S3", "AddShield", 1, 53), line("S4", "SpellDmg", 1, 54)}),
       1, "spell"},
      // A stored deck's cleave cards count against no limit, so such a deck is stored again.
      {"three specials and a cleave",
       with({line("J", "Joker", 1, 51), line("B", "BlockDraw", 1, 52), line("S", "Sheep", 1, 53),
             line("C", "CleaveDmg", 1, 54)}),
       1, ""},
  };
  for (const Case& c : cases) {
    const std::string why = deckRefusal(cards(c.deck), c.level);
    // Acceptance needs its own branch: find("") matches at position 0 of every string, so the
    // substring check would pass whatever reason came back.
    if (std::string(c.refusal).empty())
      EXPECT_EQ(why, "") << c.what;
    else
      EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
  }
}
