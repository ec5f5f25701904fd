// Match set-up and dealing: the partial shuffle, the bot's deck, the cycling draw cursor, the
// dealt cards' faces and tags, the refusal of a stored deck that cannot be dealt, and another
// bot match on the same scene.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "cards/deckClass.hpp"
#include "engine/random.hpp"
#include "match/deckShuffle.hpp"
#include "match/deckString.hpp"
#include "tests/match_fixture.hpp"

using namespace matchtest;

// Swapping c with a gives cba and with b gives acb, so the exact set comparison below proves two
// things: no other order turns up, and both orders are reached within the 200 seeds.
TEST(MatchDeal, PartialShuffleNeverFillsAnIndexWithItselfAndStopsAtTwo) {
  // For three items only index 2 is filled: it takes item 0 or item 1, never itself.
  std::set<std::string> seen;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    ek::Random r(seed);
    std::vector<std::string> v{"a", "b", "c"};
    partialShuffle(v, r);
    seen.insert(v[0] + v[1] + v[2]);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"cba", "acb"}));
  for (size_t n : {0u, 1u, 2u}) {
    ek::Random r(3);
    std::vector<int> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int>(i);
    auto before = v;
    partialShuffle(v, r);
    EXPECT_EQ(v, before) << n << " items stay as they are";
  }
  // For longer lists the last item always leaves the last place.
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    ek::Random r(seed);
    std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    partialShuffle(v, r);
    EXPECT_NE(v.back(), 11);
    // Twelve distinct values remain only if the shuffle moved items without dropping or doubling
    // one; a value written over another would make the set smaller.
    EXPECT_EQ(std::set<int>(v.begin(), v.end()).size(), 12u);
  }
}

// Builds 900 decks, 150 seeds at each of six levels, and checks each against the catalogue it came
// from. The deck's lines are looked up as text, so the builder has to hand on catalogue lines
// character for character.
TEST(MatchDeal, BotDeckKeepsClassLimitsAndUnlockLevelsOverManySeeds) {
  auto cat = loadCatalogue();
  ASSERT_TRUE(cat.ok()) << cat.error().message;
  // The pointers reach into the catalogue's card list, which runs parallel to its list of lines:
  // entry i of one describes entry i of the other. The catalogue must stay alive and unchanged
  // while the map is in use.
  std::map<std::string, const CardLine*> byLine;
  for (size_t i = 0; i < cat.value().lines.size(); ++i)
    byLine[cat.value().lines[i]] = &cat.value().cards[i];
  for (int level = 1; level <= 6; ++level)
    for (uint64_t seed = 1; seed <= 150; ++seed) {
      // Levels stay below 31, so no two pairs of seed and level share a generator: seed 1 gives 32
      // to 37, seed 2 gives 63 to 68.
      ek::Random r(seed * 31 + static_cast<uint64_t>(level));
      auto deck = buildBotDeck(cat.value(), level, r);
      ASSERT_TRUE(deck.ok()) << deck.error().message;
      auto checked = checkDeckString(deck.value().deck, "bot deck");
      ASSERT_TRUE(checked.ok()) << checked.error().message;
      std::map<DeckClass, int> counts;
      std::set<std::string> distinct;
      for (const std::string& line : splitLines(deck.value().deck)) {
        // This has to be a fatal check made with count: indexing the map with an unknown line
        // would insert a null pointer, and the next check would read through it.
        ASSERT_TRUE(byLine.count(line)) << "not a catalogue line: " << line;
        EXPECT_LE(byLine[line]->cardLevel, level) << line;
        ++counts[deckClassOf(byLine[line]->cardSpellAbility)];
        distinct.insert(line);
      }
      EXPECT_EQ(distinct.size(), 12u) << "each catalogue card at most once";
      // A class that the deck doesn't hold reads as 0 here, because indexing the map creates the
      // missing count, so it passes the limit.
      for (auto c : {DeckClass::Taunt, DeckClass::Spell, DeckClass::Hero, DeckClass::Special})
        EXPECT_LE(counts[c], 3) << deckClassName(c) << " at level " << level << " seed " << seed;
    }
}

TEST(MatchDeal, BotDeckIsRefusedWhenTooFewCardsFit) {
  // Four taunts and nine spells at level 1: only six fit the allowances.
  std::string text;
  // Appends one catalogue line. Counting from 0, the name is field 0, the type field 1, mana cost,
  // health and damage are fields 3 to 5, the class is field 9 and the class value field 10. Only
  // the name, type and class vary.
  auto add = [&](const std::string& name, const std::string& cls, const std::string& type) {
    text +=
        name + " " + type + " p 1 1 1 Sleep None None " + cls + " 1 Normal Normal None W D 1 S 1\n";
  };
  for (int i = 0; i < 4; ++i) add("T" + std::to_string(i), "Taunt", "Unit");
  for (int i = 0; i < 9; ++i) add("S" + std::to_string(i), "SpellDmg", "Spell");
  auto cat = parseCatalogue(text, "fixture");
  ASSERT_TRUE(cat.ok()) << cat.error().message;
  ek::Random r(1);
  auto deck = buildBotDeck(cat.value(), 1, r);
  ASSERT_FALSE(deck.ok());
  // At three cards a class, one taunt and six spells are left over: 3 + 3 = 6, half of the twelve
  // that a deck needs.
  EXPECT_NE(deck.error().message.find("only 6 fit"), std::string::npos) << deck.error().message;
}

// Empties the hand after each deal and notes the card names in the order they were drawn, then
// compares that order with the deck lines. The draw cursor has to run through all twelve lines
// before it returns to the first.
TEST(MatchDeal, TheThirteenthCardDrawnIsTheFirstAgain) {
  Match m;
  m.start();
  m.advance(10.0);
  cardSpawnManager1& sp = m.spawner(m.nm().p1);
  const std::vector<std::string> deck = sp.nameList;
  ASSERT_EQ(deck.size(), 12u);
  EXPECT_EQ(sp.maxCards, 3);
  std::vector<std::string> names;
  // Cards settle from the hand's last child down, so the last child holds the oldest card.
  auto takeHand = [&] {
    const auto& slots = m.obj(names::handA).children();
    // Walking backwards gives the oldest card first, which the order of the names depends on. Only
    // the cards inside the slots are destroyed, so the list of slots being walked keeps its
    // length.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
      if ((*it)->childCount() == 1) {
        names.push_back((*it)->child(0).name);
        (*it)->child(0).destroy();
      }
    m.advance(1.0 / 60);
  };
  takeHand();  // the opening three
  // Three opening cards and ten single deals make thirteen. The hand is emptied between deals, so
  // a full hand can't hold one up.
  while (names.size() < 13) {
    sp.Card_Spawner(1);
    m.advance(1.5);
    takeHand();
  }
  ASSERT_EQ(names.size(), 13u);
  // A card's name is the first field of its deck line with underscores shown as spaces, so a line
  // starting with Broken_Card would give "Broken Card".
  for (size_t i = 0; i < 12; ++i)
    EXPECT_EQ(names[i], underscoresToSpaces(deck[i].substr(0, deck[i].find(' ')))) << "card " << i;
  EXPECT_EQ(names[12], names[0]);
  // The field follows the latest deal and doesn't add up: it was 3 after the opening, and ten more
  // single deals leave it at 1, not 13.
  EXPECT_EQ(sp.maxCards, 1);
}

// The spawner keeps the lines it has read in nameList and the text they come from in deckListStm.
// Writing a new text isn't enough to change the lines; the following deal picks it up.
TEST(MatchDeal, ADealAfterTheDeckStringChangesDealsFromTheNewDeck) {
  Match m;
  m.start();
  m.advance(10.0);
  cardSpawnManager1& sp = m.spawner(m.nm().p1);
  ASSERT_EQ(sp.nameList.size(), 12u);
  // The same deck string again: the lines stay as they were read.
  const std::vector<std::string> first = sp.nameList;
  sp.Card_Spawner(1);
  m.advance(1.5);
  EXPECT_EQ(sp.nameList, first);
  // A new deck string (its lines in the other order) is read at the next deal.
  std::string reversed;
  // Line feeds go only between the lines, because a deck text that ends in one is refused.
  for (auto it = first.rbegin(); it != first.rend(); ++it)
    reversed += *it + (it + 1 == first.rend() ? "" : "\n");
  sp.deckListStm = reversed;
  sp.maxCards = 0;
  sp.Card_Spawner(1);
  // One frame is enough here: the new text is read as the deal begins, not when the card reaches
  // its slot.
  m.advance(1.0 / 60);
  ASSERT_EQ(sp.nameList.size(), 12u);
  EXPECT_EQ(sp.nameList.front(), first.back());
  EXPECT_EQ(sp.nameList.back(), first.front());
}

TEST(MatchDeal, AnUnreadableDeckLineIsRefusedEachTimeItComesUp) {
  Match m;
  m.start();
  m.advance(10.0);
  cardSpawnManager1& sp = m.spawner(m.nm().p1);
  std::string deck;
  for (size_t i = 0; i < sp.nameList.size(); ++i)
    deck += (i == 0 ? std::string("Broken_Card only three") : sp.nameList[i]) + "\n";
  // The loop put a line feed after every line; the last one must go, or the deck would have a
  // second fault besides the broken line.
  deck.pop_back();
  sp.deckListStm = deck;
  const size_t before = m.ctx().log.errorCount();
  for (int round = 0; round < 2; ++round) {  // the line comes up again after the deck cycles
    sp.maxCards = 0;
    sp.Card_Spawner(1);
    m.advance(1.0 / 60);
    // Each deal of one card logs exactly one error, so the count is one above the start after the
    // first deal and two above after the second.
    EXPECT_EQ(m.ctx().log.errorCount(), before + 1 + static_cast<size_t>(round));
  }
  EXPECT_TRUE(m.logHas("cannot deal: the deck line 1"));
}

// Checks both hands after the opening deal with one loop: side A's cards lie face up and take
// touches, side B's lie face down and take none.
TEST(MatchDeal, DealtCardsCarryTheirSideFaceAndRecord) {
  Match m;
  m.start();
  m.advance(10.0);
  for (auto [hand, tag, side, faceUp] :
       {std::tuple{names::handA, names::tagCardA, "A", true},
        std::tuple{names::handRemoteA, names::tagCardB, "B", false}}) {
    int cards = 0;
    for (auto& slot : m.obj(hand).children()) {
      if (slot->childCount() != 1) continue;
      ++cards;
      ek::GameObject& card = slot->child(0);
      EXPECT_EQ(card.tag, tag);
      cardStats& cs = statsOf(card);
      EXPECT_EQ(labelText(cs.playerSide), side);
      // Child 0 of a card is its face and child 1 its back; exactly one of them is active, so
      // turning a card means switching both.
      EXPECT_EQ(card.child(0).activeSelf(), faceUp) << "face";
      EXPECT_EQ(card.child(1).activeSelf(), !faceUp) << "back";
      EXPECT_EQ(card.touch->enabled, faceUp) << "the opponent's cards take no touches";
      EXPECT_EQ(labelText(cs.name), card.name);
      EXPECT_FALSE(cs.cardType.empty());
      EXPECT_NE(cs.cardID, 0);
      // The record points at this card's own labels, not at the template's.
      ek::GameObject* p = cs.manaLabel.get();
      while (p && p != &card) p = p->parent();
      EXPECT_EQ(p, &card);
    }
    EXPECT_EQ(cards, 3);
    // Hands fill from their last child: the three free slots are children 0 to 2.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(m.obj(hand).child(static_cast<size_t>(i)).childCount(), 0u);
  }
  EXPECT_EQ(m.godHealth("godA"), "30");
}

TEST(MatchDeal, BotMatchStartCountsTheMatchAndPlacesBothGods) {
  Match m;
  m.start();
  // No time has passed yet: the match is counted and marked as single-player and offline within
  // the start call itself.
  EXPECT_EQ(m.ctx().prefs().getInt("BotMatches"), 1);
  EXPECT_TRUE(m.ctx().statics<NetworkManager1Statics>().isSinglePlayer);
  EXPECT_TRUE(m.ctx().room().offlineMode());
  m.advance(7.0);
  NetworkManager1& nm = m.nm();
  // The bot's god may be either of the two, so the test accepts both and then requires the picture
  // to agree with the one chosen.
  EXPECT_TRUE(nm.player2God == "god1" || nm.player2God == "god2");
  EXPECT_EQ(nm.god_RemoteA->sprite->picture, nm.player2God);
  EXPECT_EQ(nm.godA->parent(), nm.ownGodPosition.get());
  EXPECT_EQ(nm.god_RemoteA->parent(), nm.enemyGodPosition.get());
  EXPECT_FLOAT_EQ(nm.godA->scale.x, 1.135f);
  EXPECT_FLOAT_EQ(nm.god_RemoteA->scale.x, 1.095f);
  EXPECT_FALSE(m.obj(names::manaB).activeSelf());
  EXPECT_FALSE(m.obj(names::manaRemoteB).activeSelf());
  // Showing the gods a second time (the bot spawner's call) changes nothing.
  const std::string pic = nm.godA->sprite->picture;
  nm.spawnTheGod(true);
  EXPECT_EQ(nm.godA->sprite->picture, pic);
  EXPECT_EQ(m.ctx().log.errorCount(), 0u);
}

// Tries seven faulty decks. The empty text is not among them because it isn't refused: it gets a
// random deck, as a later test shows.
TEST(MatchDeal, StoredDeckThatCannotBeDealtIsRefusedAndLeftAlone) {
  const std::string good = twelveCardDeck();
  const auto lines = splitLines(good);
  std::vector<std::string> eleven(lines.begin(), lines.begin() + 11);
  std::vector<std::string> thirteen = lines;
  thirteen.push_back(lines[0]);
  std::vector<std::string> shortField = lines;
  // Cuts the fifth card's line at its last space, which leaves it exactly one field short.
  shortField[4] = shortField[4].substr(0, shortField[4].rfind(' '));
  std::vector<std::string> badNumber = lines;
  {
    // The mana cost (field 3) of the eighth card is not a number.
    std::string& l = badNumber[7];
    size_t at = 0;
    // Each pass moves to the start of the next field, so three passes reach field 3. In "T0 Unit p
    // 1" the position goes 3, 8, 10, and 10 is where the cost stands.
    for (int f = 0; f < 3; ++f) at = l.find(' ', at) + 1;
    l.replace(at, l.find(' ', at) - at, "x");
  }
  const std::string cases[] = {joinLines(eleven),      joinLines(thirteen),  good + "\n",
                               joinLines(shortField),  joinLines(badNumber), "not a deck at all",
                               std::string(5000, '\n')};
  for (const std::string& deck : cases) {
    Match m(7, deck);
    // Taken before the start, so the comparison also covers the count of bot matches, which a
    // refused start must not raise.
    const auto before = m.ctx().prefs().entries();
    m.start();
    m.advance(12.0);
    EXPECT_EQ(m.ctx().prefs().entries(), before) << "stored values are untouched";
    EXPECT_TRUE(m.logHas("BotMatchFind: the stored deck cannot be played")) << deck.substr(0, 80);
    EXPECT_EQ(m.handCount(names::handA), 0);
    EXPECT_FALSE(m.ctx().statics<NetworkManager1Statics>().isSinglePlayer);
  }
}

// Calls BotMatchFind directly to see its return value. The bot's deck has to be built before the
// match is counted or the board shown, otherwise a refusal would leave a half-started match
// behind.
TEST(MatchDeal, ABotThatCannotBeDealtStopsTheMatchBeforeItStarts) {
  // The stored deck is fine, but the catalogue offers the bot only six cards at level 1.
  std::string text;
  for (int i = 0; i < 4; ++i)
    text += "T" + std::to_string(i) +
            " Unit p 1 1 1 Sleep None None Taunt 1 Normal Normal None W D 1 S 1\n";
  for (int i = 0; i < 9; ++i)
    text += "S" + std::to_string(i) +
            " Spell p 1 0 0 None None None SpellDmg 1 Normal Normal None W D 1 S 1\n";
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("emberkin_small_catalogue_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "AllCards") << text;
  Match m(7);
  // Setting the directory after the match object exists still works, because the catalogue is read
  // when the bot's deck is built.
  m.ctx().settings.assetsDir = dir.string();
  const auto before = m.ctx().prefs().entries();
  EXPECT_FALSE(m.nm().BotMatchFind());
  m.advance(12.0);
  EXPECT_TRUE(
      m.logHas("BotMatchFind: the bot's deck needs 12 cards unlocked at level 1 that fit "
               "the class allowances; only 6 fit"));
  EXPECT_EQ(m.ctx().prefs().entries(), before) << "the match is not counted";
  EXPECT_FALSE(m.obj("Board").activeSelf()) << "the board is not shown";
  EXPECT_FALSE(m.obj(names::clock).activeSelf()) << "no clock starts";
  EXPECT_FALSE(m.ctx().statics<NetworkManager1Statics>().isSinglePlayer);
  std::filesystem::remove_all(dir);
}

// The deck of twelve catalogue cards with field `field` of its fifth card set to `value`.
std::string deckWithField(int field, const std::string& value) {
  std::vector<std::string> lines = splitLines(twelveCardDeck());
  std::vector<std::string> f;
  // The last field has no space after it: find returns npos, substr takes the rest of the line,
  // and the loop breaks before next + 1 could wrap round to 0 and start the line again.
  for (size_t at = 0, next;; at = next + 1) {
    next = lines[4].find(' ', at);
    f.push_back(lines[4].substr(at, next == std::string::npos ? next : next - at));
    if (next == std::string::npos) break;
  }
  // Fields count from 0 and the index isn't checked, so it must name a field that the line has.
  f[static_cast<size_t>(field)] = value;
  std::string line;
  for (size_t i = 0; i < f.size(); ++i) line += (i ? " " : "") + f[i];
  lines[4] = line;
  return joinLines(lines);
}

// Sends the same oversized number in by three ways: the catalogue, the player's stored deck and a
// deck message from the other client. The number is the largest 32-bit signed integer, so it still
// reads as a number and only the range check can refuse it.
TEST(MatchDeal, CardNumbersBeyondTheirRangeAreRefusedAtEveryBorder) {
  enum class Border { Catalogue, StoredDeck, OtherClientsDeck };
  struct Case {
    Border border;
    int field;
    std::string expected;  // the start of the logged refusal
  } cases[] = {
      {Border::Catalogue, 4,
       "BotMatchFind: the bot's deck cannot be built: AllCards line 5: "
       "field 4 (health) is out of range: '2147483647' (0 to 999)"},
      {Border::StoredDeck, 5,
       "BotMatchFind: the stored deck cannot be played: MyDeck line 5: "
       "field 5 (damage) is out of range: '2147483647' (0 to 999)"},
      {Border::OtherClientsDeck, 10,
       "spawnTheCard: side B's deck line 5: field 10 (class value) is out of range: "
       "'2147483647' (0 to 999)"},
  };
  for (const auto& c : cases) {
    const std::string big = deckWithField(c.field, "2147483647");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("emberkin_big_numbers_" + std::to_string(getpid()));
    Match m(7, c.border == Border::StoredDeck ? big : twelveCardDeck());
    if (c.border == Border::Catalogue) {
      std::filesystem::create_directories(dir);
      std::ofstream(dir / "AllCards") << big << "\n";
      m.ctx().settings.assetsDir = dir.string();
    }
    m.start();
    // This deck must arrive after the bot's own, since the later message replaces the earlier one;
    // sent sooner, it would be overwritten and nothing would be refused.
    if (c.border == Border::OtherClientsDeck) {
      m.advance(2.0);  // the bot's own deck message has been received
      m.ctx().room().rpc(
          "writeDeckB",
          {big, std::string("god1"), 1, std::string("Ghost"), std::string("0"), false}, false);
    }
    m.advance(12.0);
    EXPECT_TRUE(m.logHas(c.expected)) << c.expected;
    EXPECT_EQ(m.handCount(names::handRemoteA), 0) << "no card of that deck is dealt";
    // Only the catalogue case creates the directory; for the others remove_all finds nothing and
    // does no harm.
    std::filesystem::remove_all(dir);
  }
}

// The random deck is written to the stored values during the start call, so it can be read back
// and checked before any time passes.
TEST(MatchDeal, EmptyStoredDeckGetsARandomDeckAtQuickMatch) {
  Match m(11, "");
  m.start();
  auto deck = checkDeckString(m.ctx().prefs().getString("MyDeck"));
  ASSERT_TRUE(deck.ok()) << deck.error().message;
  m.advance(10.0);
  EXPECT_EQ(m.handCount(names::handA), 3);
}

// A restart must clear what the first match left behind: the cards in hand, the round number, the
// ended flag, the gods' health and the mana.
TEST(MatchDeal, RestartSinglePlayerDealsANewMatchOnTheSameScene) {
  Match m;
  m.start();
  m.advance(10.0);
  // Raises the round to 2, so that reading 1 after the restart shows a real reset.
  m.clock().changeTurnRPC();
  m.clock().gameEnded = true;  // as the match end does
  m.nm().RestartSinglePlayer();
  m.advance(1.0 / 60);
  EXPECT_EQ(m.handCount(names::handA), 0);
  EXPECT_EQ(m.ctx().prefs().getInt("BotMatches"), 2);
  m.advance(3.0);
  EXPECT_EQ(m.st().roundNum, 1) << "the clock starts again after 3 s";
  EXPECT_FALSE(m.clock().gameEnded);
  // About 10 s have now passed since the restart, enough for the three opening cards to reach each
  // hand.
  m.advance(7.0);
  EXPECT_EQ(m.handCount(names::handA), 3);
  EXPECT_EQ(m.handCount(names::handRemoteA), 3);
  EXPECT_EQ(m.godHealth("godA"), "30");
  EXPECT_EQ(m.text(names::manaA), "1");
}

// Two functions judge a deck: checkDeckString reads it in full, while deckStringError returns only
// the error, or nothing for a good deck. They must agree on the verdict, message, line and field,
// so a change to the rules of one has to reach the other.
TEST(MatchDeal, TheCheckBeforeADealGivesTheVerdictAndMessageOfTheFullRead) {
  const std::string good = twelveCardDeck();
  const std::vector<std::string> lines = splitLines(good);
  auto withLine = [&](size_t i, const std::string& replacement) {
    std::vector<std::string> l = lines;
    l[i] = replacement;
    return joinLines(l);
  };
  const std::vector<std::pair<const char*, std::string>> decks = {
      {"a deck", good},
      {"the empty text", ""},
      {"eleven lines", joinLines(std::vector<std::string>(lines.begin(), lines.end() - 1))},
      {"a trailing line feed", good + "\n"},
      {"an empty fourth line", withLine(3, "")},
      {"a bad health on the sixth line", withLine(5, [&] {
         std::string l = lines[5];
         // Four nested searches find the fourth space, the one just before field 4. In "T0 Unit p
         // 1 1 1" that is position 11, so the x replaces the health at position 12.
         const size_t f = l.find(' ', l.find(' ', l.find(' ', l.find(' ') + 1) + 1) + 1);
         return l.substr(0, f + 1) + "x" + l.substr(l.find(' ', f + 1));
       }())},
      {"too few fields on the last line", withLine(11, "Solo")},
      {"the same bad line twice, read from the store the second time", withLine(2, "Solo")},
  };
  for (const auto& [what, deck] : decks) {
    SCOPED_TRACE(what);
    for (int round = 0; round < 2; ++round) {  // the second round finds the lines read before
      auto full = checkDeckString(deck, "side B's deck");
      auto why = deckStringError(deck, "side B's deck");
      ASSERT_EQ(why.has_value(), !full.ok());
      // A good deck has no error to compare; the check above has already made sure that both
      // functions accept it.
      if (!why) continue;
      EXPECT_EQ(why->message, full.error().message);
      EXPECT_EQ(why->line, full.error().line);
      EXPECT_EQ(why->field, full.error().field);
    }
  }
  // The deck's description may be left out, and the verdict must not depend on it.
  EXPECT_FALSE(deckStringError(good).has_value());
  EXPECT_TRUE(deckStringError(withLine(5, "Solo")).has_value());
}
