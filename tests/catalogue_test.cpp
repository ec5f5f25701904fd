// The rules the shipped catalogue and tutorial decks must keep, checked on the real files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cards/cardKeywords.hpp"
#include "cards/catalogue.hpp"
#include "cards/deckClass.hpp"

using namespace emberkin;

namespace {

// The files in the source tree, whatever EMBERKIN_ASSETS says.
std::filesystem::path shippedDir() { return std::filesystem::path(EMBERKIN_ASSETS_DIR); }

const Catalogue& shipped() {
  static const Catalogue catalogue = [] {
    CardResult<Catalogue> result = loadCatalogue(shippedDir());
    if (!result.ok()) {
      ADD_FAILURE() << result.error().message;
      return Catalogue{};
    }
    return std::move(result).value();
  }();
  return catalogue;
}

// A tutorial deck: the raw text, its lines and its cards.
struct Deck {
  std::string text;
  std::vector<std::string> lines;
  std::vector<CardLine> cards;
};

Deck loadDeck(std::string_view name) {
  Deck deck;
  CardResult<std::string> text = loadTextAsset(name, shippedDir());
  if (!text.ok()) {
    ADD_FAILURE() << text.error().message;
    return deck;
  }
  deck.text = text.value();
  CardResult<Catalogue> parsed = parseCatalogue(deck.text, name);
  if (!parsed.ok()) {
    ADD_FAILURE() << parsed.error().message;
    return deck;
  }
  deck.lines = parsed.value().lines;
  deck.cards = parsed.value().cards;
  return deck;
}

const Deck& playerDeck() {
  static const Deck deck = loadDeck(kw::playerTutorialDeckAsset);
  return deck;
}
const Deck& aiDeck() {
  static const Deck deck = loadDeck(kw::aiTutorialDeckAsset);
  return deck;
}

bool isSpell(const CardLine& c) { return c.cardType == kw::typeSpell; }
bool isUnit(const CardLine& c) { return c.cardType == kw::typeUnit; }

// How many of `cards` a deck can hold at once under the class limits.
int holdable(const std::vector<CardLine>& cards, DeckCounting counting) {
  DeckAllowance allowance;
  int count = 0;
  for (const CardLine& c : cards) {
    if (allowance.take(deckClassOf(c.cardSpellAbility, counting))) ++count;
  }
  return count;
}

template <std::size_t N>
void expectEveryKeywordUsed(const std::array<std::string_view, N>& table,
                            std::string CardLine::*field, const char* what) {
  for (std::string_view word : table) {
    bool used = std::any_of(shipped().cards.begin(), shipped().cards.end(),
                            [&](const CardLine& c) { return c.*field == word; });
    EXPECT_TRUE(used) << "no card has the " << what << " '" << word << "'";
  }
}

}  // namespace

// ---- The catalogue -------------------------------------------------------------

TEST(CatalogueRules, HoldsExactly35Cards) {
  EXPECT_EQ(shipped().cards.size(), 35u);
  EXPECT_EQ(shipped().lines.size(), shipped().cards.size());
}

TEST(CatalogueRules, UnlockLevelsAreSpreadAsPlanned) {
  std::map<int, int> perLevel;
  for (const CardLine& c : shipped().cards) ++perLevel[c.cardLevel];
  EXPECT_EQ(perLevel, (std::map<int, int>{{1, 14}, {2, 4}, {3, 9}, {4, 4}, {5, 4}}));
}

TEST(CatalogueRules, ManaCostsFitTheCollectionPages) {
  std::map<int, int> perCost;
  int otherCosts = 0;
  for (const CardLine& c : shipped().cards) {
    if (c.mana >= 1 && c.mana <= 5) {
      ++perCost[c.mana];
    } else {
      ++otherCosts;
    }
  }
  EXPECT_LE(perCost[1], 6);
  EXPECT_LE(perCost[2], 6);
  EXPECT_LE(perCost[3], 12);
  EXPECT_LE(perCost[4], 12);
  EXPECT_LE(perCost[5], 6);
  EXPECT_LE(otherCosts, 6) << "costs 0 and 6+ share one page";
}

TEST(CatalogueRules, LevelOneOffersTwelveCardsWithinTheClassLimits) {
  std::vector<CardLine> levelOne;
  for (const CardLine& c : shipped().cards) {
    if (c.cardLevel <= 1) levelOne.push_back(c);
  }
  // The random deck and the bot count one way, the deck builder's drags the other.
  EXPECT_GE(holdable(levelOne, DeckCounting::Standard), deckSize);
  EXPECT_GE(holdable(levelOne, DeckCounting::BuilderDrag), deckSize);
}

TEST(CatalogueRules, IdsAreOneTo35EachOnce) {
  std::vector<int> ids;
  for (const CardLine& c : shipped().cards) ids.push_back(c.cardID);
  std::sort(ids.begin(), ids.end());
  std::vector<int> expected(35);
  for (int i = 0; i < 35; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(ids, expected);
}

TEST(CatalogueRules, SpellEffectIdsBelongToTheMatchingSpells) {
  // The spell-cast glow and sound are chosen by these ids.
  std::map<int, std::string_view> expected = {{16, kw::classAddShield}, {17, kw::classAddShield},
                                              {18, kw::classSpellDmg},  {19, kw::classSpellDmg},
                                              {20, kw::classSpellDmg},  {21, kw::classSpellDmg},
                                              {34, kw::classSheep}};
  for (const CardLine& c : shipped().cards) {
    auto it = expected.find(c.cardID);
    if (it == expected.end()) continue;
    EXPECT_EQ(c.cardType, kw::typeSpell) << c.cardID;
    EXPECT_EQ(c.cardSpellAbility, it->second) << c.cardID;
  }
}

TEST(CatalogueRules, EveryKeywordIsOnSomeCard) {
  expectEveryKeywordUsed(kw::allTypes, &CardLine::cardType, "type");
  expectEveryKeywordUsed(kw::allBirths, &CardLine::cardBirthAbility, "birth");
  expectEveryKeywordUsed(kw::allClasses, &CardLine::cardSpellAbility, "class");
  expectEveryKeywordUsed(kw::allOnAttack, &CardLine::cardOnAttackAbility, "on-attack ability");
  expectEveryKeywordUsed(kw::allOnDamageTaken, &CardLine::cardOnDamageTakenAbility,
                         "on-damage-taken ability");
}

TEST(CatalogueRules, NoHealthOrDamageOfThirty) {
  // A shown 30 reads as the template placeholder, so the stat would vanish.
  for (const CardLine& c : shipped().cards) {
    EXPECT_NE(c.health, 30) << c.cardName;
    EXPECT_NE(c.damage, 30) << c.cardName;
  }
}

TEST(CatalogueRules, PortraitsAreUniqueLowercaseWords) {
  std::set<std::string> seen;
  for (const CardLine& c : shipped().cards) {
    EXPECT_FALSE(c.portrait.empty()) << c.cardName;
    EXPECT_TRUE(std::all_of(c.portrait.begin(), c.portrait.end(),
                            [](unsigned char ch) { return ch >= 'a' && ch <= 'z'; }))
        << c.cardName << ": '" << c.portrait << "'";
    EXPECT_TRUE(seen.insert(c.portrait).second) << "portrait used twice: " << c.portrait;
  }
}

TEST(CatalogueRules, NamesAreUnique) {
  // The name is also the card object's name in the collection and the deck.
  std::set<std::string> seen;
  for (const CardLine& c : shipped().cards) {
    EXPECT_TRUE(seen.insert(c.cardName).second) << "name used twice: " << c.cardName;
  }
}

TEST(CatalogueRules, CarriedOnlyFieldsHoldNone) {
  for (const CardLine& c : shipped().cards) {
    EXPECT_EQ(c.cardOnTurnAbility, kw::none) << c.cardName;
    EXPECT_EQ(c.cardOnEnemyTurnAbility, kw::none) << c.cardName;
    EXPECT_EQ(c.cardDeathAbility, kw::none) << c.cardName;
  }
}

TEST(CatalogueRules, SpellsHaveNoHealthOrDamageAndAnAmountWhereTheyUseOne) {
  for (const CardLine& c : shipped().cards) {
    if (!isSpell(c)) continue;
    EXPECT_EQ(c.health, 0) << c.cardName;
    EXPECT_EQ(c.damage, 0) << c.cardName;
    if (c.cardSpellAbility != kw::classSheep) {
      EXPECT_GT(c.cardSpellAbilityStat, 0) << c.cardName;
    }
  }
}

TEST(CatalogueRules, SpellsHaveNoBirthTheBotPlacesCardsBy) {
  // The bot places hand cards of any type whose birth is a sleeping one, and a
  // spell must never land on a battlefield slot.
  for (const CardLine& c : shipped().cards) {
    if (!isSpell(c)) continue;
    EXPECT_FALSE(kw::isOneOf(c.cardBirthAbility, kw::allBirths)) << c.cardName;
  }
}

TEST(CatalogueRules, ClassesSuitTheirTypes) {
  const std::map<std::string_view, std::string_view> typeOfClass = {
      {kw::classTaunt, kw::typeUnit},
      {kw::classBasicDmg, kw::typeUnit},
      {kw::classHeroDmg, kw::typeUnit},
      {kw::classJoker, kw::typeUnit},
      {kw::classSpellDmg, kw::typeSpell},
      {kw::classAddShield, kw::typeSpell},
      {kw::classHealer, kw::typeSpell},
      {kw::classAddHp, kw::typeSpell},
      {kw::classAddDmg, kw::typeSpell},
      {kw::classSheep, kw::typeSpell},
      {kw::classBlockDraw, kw::typeSpellDeploy},
      {kw::classCleaveDmg, kw::typeSpellDeploy},
      {kw::classKillOneCard, kw::typeSpellDeploy},
      {kw::classRemoveOneHandCard, kw::typeSpellDeploy},
      {kw::classStealMana, kw::typePeriodic}};
  for (const CardLine& c : shipped().cards) {
    auto it = typeOfClass.find(c.cardSpellAbility);
    ASSERT_NE(it, typeOfClass.end()) << c.cardName << ": unknown class " << c.cardSpellAbility;
    EXPECT_EQ(c.cardType, it->second) << c.cardName;
  }
}

TEST(CatalogueRules, AbilityFieldsHoldKnownWords) {
  for (const CardLine& c : shipped().cards) {
    if (!isSpell(c)) {
      EXPECT_TRUE(kw::isOneOf(c.cardBirthAbility, kw::allBirths)) << c.cardName;
    }
    EXPECT_TRUE(c.cardOnAttackAbility == kw::normal ||
                kw::isOneOf(c.cardOnAttackAbility, kw::allOnAttack))
        << c.cardName;
    EXPECT_TRUE(c.cardOnDamageTakenAbility == kw::normal ||
                kw::isOneOf(c.cardOnDamageTakenAbility, kw::allOnDamageTaken))
        << c.cardName;
    if (!isUnit(c)) {
      // Only units attack or are hit with these abilities in mind.
      EXPECT_EQ(c.cardOnAttackAbility, kw::normal) << c.cardName;
    }
  }
}

TEST(CatalogueRules, CardsThatStayOnTheBoardShowHealthAndDamage) {
  // A missing stat reads as the placeholder 30: a unit without damage would count
  // as a 30-damage threat for the bot, one without health would survive 29 damage.
  for (const CardLine& c : shipped().cards) {
    if (c.cardType != kw::typeUnit && c.cardType != kw::typePeriodic) continue;
    EXPECT_GT(c.health, 0) << c.cardName;
    EXPECT_GT(c.damage, 0) << c.cardName;
  }
}

TEST(CatalogueRules, DeployAndPeriodicSkillsHaveTheNumbersTheyUse) {
  for (const CardLine& c : shipped().cards) {
    if (c.cardSpellAbility == kw::classCleaveDmg) {
      EXPECT_GT(c.damage, 0) << c.cardName << ": its hits deal its damage";
      EXPECT_GT(c.cardSpellAbilityStat, 0) << c.cardName;
    }
    if (c.cardSpellAbility == kw::classBlockDraw || c.cardSpellAbility == kw::classStealMana) {
      EXPECT_GT(c.cardSpellAbilityStat, 0) << c.cardName;
    }
  }
}

TEST(CatalogueRules, EveryLineComesBackUnchangedWhenWritten) {
  for (std::size_t i = 0; i < shipped().cards.size(); ++i) {
    EXPECT_EQ(formatCardLine(shipped().cards[i]), shipped().lines[i]);
  }
}

TEST(CatalogueRules, DescriptionsAreReadable) {
  for (const CardLine& c : shipped().cards) {
    EXPECT_EQ(c.onewordDesc.find(' '), std::string::npos)
        << c.cardName << ": '" << c.onewordDesc << "'";
    EXPECT_FALSE(c.fullDesc.empty()) << c.cardName;
    EXPECT_FALSE(c.storymode.empty()) << c.cardName;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c.cardName.front()))) << c.cardName;
  }
}

// ---- The tutorial decks --------------------------------------------------------

namespace {

void expectTutorialDeckForm(const Deck& deck, std::string_view name) {
  // Deck string form: twelve lines, single line feeds, none at the end, no empty line.
  EXPECT_EQ(deck.lines.size(), static_cast<std::size_t>(deckSize)) << name;
  EXPECT_EQ(std::count(deck.text.begin(), deck.text.end(), '\n'), deckSize - 1)
      << name << " must hold single line feeds between its lines and none at the end";
  EXPECT_EQ(deck.text.find('\r'), std::string::npos) << name;
  std::set<std::string> catalogueLines(shipped().lines.begin(), shipped().lines.end());
  for (const std::string& line : deck.lines) {
    EXPECT_TRUE(catalogueLines.count(line))
        << name << " holds a card not in the catalogue: " << line;
  }
}

// Tutorial decks are dealt in file order, never shuffled, and cycle after twelve.
class DeckDealer {
 public:
  int next() {
    int index = cursor_;
    cursor_ = (cursor_ + 1) % deckSize;
    return index;
  }
  int cursor() const { return cursor_; }
  void setCursor(int cursor) { cursor_ = cursor; }

 private:
  int cursor_ = 0;
};

// Every outcome of the bot's placement walk over its hand: it walks the hand once,
// in an order this test does not assume, placing each card it can still pay for.
std::set<std::vector<int>> placementOutcomes(const std::vector<int>& hand, int mana,
                                             const std::vector<CardLine>& cards) {
  std::set<std::vector<int>> placedSets;
  std::vector<int> order = hand;
  std::sort(order.begin(), order.end());
  do {
    int left = mana;
    std::vector<int> placed;
    for (int i : order) {
      if (cards[static_cast<std::size_t>(i)].mana <= left) {
        left -= cards[static_cast<std::size_t>(i)].mana;
        placed.push_back(i);
      }
    }
    std::sort(placed.begin(), placed.end());
    placedSets.insert(placed);
  } while (std::next_permutation(order.begin(), order.end()));
  return placedSets;
}

}  // namespace

TEST(TutorialDecks, BothAreTwelveCatalogueLinesInDeckStringForm) {
  expectTutorialDeckForm(playerDeck(), kw::playerTutorialDeckAsset);
  expectTutorialDeckForm(aiDeck(), kw::aiTutorialDeckAsset);
}

TEST(TutorialDecks, PlayerDeckHoldsWhatTheLessonsUse) {
  const std::vector<CardLine>& cards = playerDeck().cards;
  auto count = [&](auto pred) { return std::count_if(cards.begin(), cards.end(), pred); };
  EXPECT_GE(
      count([](const CardLine& c) { return isUnit(c) && c.cardBirthAbility == kw::birthAwake; }),
      2);
  EXPECT_GE(count([](const CardLine& c) {
              return isUnit(c) && c.cardOnAttackAbility == kw::attackInspireAttk;
            }),
            1);
  EXPECT_GE(count([](const CardLine& c) {
              return isSpell(c) && c.cardSpellAbility == kw::classSpellDmg;
            }),
            1);
}

TEST(TutorialDecks, FirstTurnOffersExactlyOneUnitThatWaitsForTheNextTurn) {
  // Round 1 gives side A 1 mana; the placement lesson wants one obvious card, and
  // the attack lesson that follows the turn change wants it asleep until then.
  const std::vector<CardLine>& cards = playerDeck().cards;
  ASSERT_EQ(cards.size(), 12u);
  int affordable = 0;
  for (int i = 0; i < 3; ++i) {
    const CardLine& c = cards[static_cast<std::size_t>(i)];
    if (c.mana > 1) continue;
    ++affordable;
    EXPECT_TRUE(isUnit(c)) << c.cardName;
    EXPECT_NE(c.cardBirthAbility, kw::birthAwake) << c.cardName;
  }
  EXPECT_EQ(affordable, 1);
}

TEST(TutorialDecks, ThirdRoundLetsThePlayerPlaceTwoAwakeUnitsAndLaterReachSixPlacements) {
  // Round 3: 3 mana, the two cards kept from the opening hand and three drawn.
  // The Awake lesson needs two Awake placements; round 5 (7 mana, three more cards
  // drawn) must then allow the sixth placement of the attack-the-god lesson.
  const std::vector<CardLine>& cards = playerDeck().cards;
  ASSERT_EQ(cards.size(), 12u);
  int firstCard = -1;
  for (int i = 0; i < 3; ++i) {
    if (cards[static_cast<std::size_t>(i)].mana <= 1) firstCard = i;
  }
  ASSERT_GE(firstCard, 0);
  std::vector<int> handRound3;
  for (int i = 0; i < 6; ++i) {
    if (i != firstCard) handRound3.push_back(i);
  }
  int awakePairs = 0;
  for (std::size_t a = 0; a < handRound3.size(); ++a) {
    for (std::size_t b = a + 1; b < handRound3.size(); ++b) {
      const CardLine& x = cards[static_cast<std::size_t>(handRound3[a])];
      const CardLine& y = cards[static_cast<std::size_t>(handRound3[b])];
      if (!isUnit(x) || !isUnit(y) || x.cardBirthAbility != kw::birthAwake ||
          y.cardBirthAbility != kw::birthAwake || x.mana + y.mana > 3) {
        continue;
      }
      ++awakePairs;
      std::vector<int> handRound5;
      for (int i : handRound3) {
        if (i != handRound3[a] && i != handRound3[b]) handRound5.push_back(i);
      }
      for (int i = 6; i < 9; ++i) handRound5.push_back(i);
      bool threeFit = false;
      for (std::size_t p = 0; p < handRound5.size(); ++p)
        for (std::size_t q = p + 1; q < handRound5.size(); ++q)
          for (std::size_t r = q + 1; r < handRound5.size(); ++r) {
            const CardLine& c1 = cards[static_cast<std::size_t>(handRound5[p])];
            const CardLine& c2 = cards[static_cast<std::size_t>(handRound5[q])];
            const CardLine& c3 = cards[static_cast<std::size_t>(handRound5[r])];
            if (!isSpell(c1) && !isSpell(c2) && !isSpell(c3) && c1.mana + c2.mana + c3.mana <= 7) {
              threeFit = true;
            }
          }
      EXPECT_TRUE(threeFit) << "after placing " << x.cardName << " and " << y.cardName;
    }
  }
  EXPECT_GE(awakePairs, 1);
}

TEST(TutorialDecks, PlayerHoldsADamageSpellByTheSpellLesson) {
  // Cards 0 to 8 have been dealt by round 5; the spell lesson comes after the
  // opponent's fifth placement, in round 6 at the earliest.
  const std::vector<CardLine>& cards = playerDeck().cards;
  bool found = false;
  for (std::size_t i = 0; i < 9 && i < cards.size(); ++i) {
    if (isSpell(cards[i]) && cards[i].cardSpellAbility == kw::classSpellDmg) found = true;
  }
  EXPECT_TRUE(found);
}

TEST(TutorialDecks, BotDeckIsSleepingUnitsWithATaunt) {
  // The bot places units of sleeping births in its slow-card step; an Awake bot unit
  // attacking a card would advance the player's Awake lesson.
  const std::vector<CardLine>& cards = aiDeck().cards;
  int taunts = 0;
  for (const CardLine& c : cards) {
    EXPECT_TRUE(isUnit(c)) << c.cardName;
    EXPECT_TRUE(c.cardBirthAbility == kw::birthSleep || c.cardBirthAbility == kw::birthInspireAtt ||
                c.cardBirthAbility == kw::birthInspireHp)
        << c.cardName;
    if (c.cardSpellAbility == kw::classTaunt) ++taunts;
  }
  EXPECT_GE(taunts, 1);
  EXPECT_GE(cards.size(), 5u);
}

TEST(TutorialDecks, BotPlacesItsTauntInRoundFourAndItsFifthUnitInRoundSix) {
  // Side B has 2 mana in round 2, 3 in round 4 and 7 in round 6, and draws up to
  // three cards (never past six in hand) at rounds 3 and 5. The taunt lesson must
  // follow the player's first attacks (round 3), and the spell lesson, started by
  // the fifth bot placement, must follow the attack-the-god lesson of round 5.
  const std::vector<CardLine>& cards = aiDeck().cards;
  ASSERT_EQ(cards.size(), 12u);
  auto isTaunt = [&](int i) {
    return cards[static_cast<std::size_t>(i)].cardSpellAbility == kw::classTaunt;
  };

  struct Branch {
    std::vector<int> hand;
    int cursor;
    int placed;
  };
  DeckDealer dealer;
  Branch start{{}, 0, 0};
  for (int k = 0; k < 3; ++k) start.hand.push_back(dealer.next());
  start.cursor = dealer.cursor();

  std::vector<Branch> branches{start};
  const int manaByRound[] = {0, 0, 2, 0, 3, 0, 7};
  for (int round = 2; round <= 6; ++round) {
    std::vector<Branch> next;
    for (const Branch& b : branches) {
      if (round % 2 == 1) {
        Branch drawn = b;
        dealer.setCursor(b.cursor);
        int draw = std::min(3, 6 - static_cast<int>(b.hand.size()));
        for (int k = 0; k < draw; ++k) drawn.hand.push_back(dealer.next());
        drawn.cursor = dealer.cursor();
        next.push_back(drawn);
        continue;
      }
      for (const std::vector<int>& placed : placementOutcomes(b.hand, manaByRound[round], cards)) {
        bool tauntPlaced = std::any_of(placed.begin(), placed.end(), isTaunt);
        if (round == 2) {
          EXPECT_FALSE(placed.empty()) << "the bot places nothing in round 2";
          EXPECT_FALSE(tauntPlaced) << "the taunt comes before the first attacks";
        }
        if (round == 4) {
          EXPECT_TRUE(tauntPlaced) << "no taunt placed in round 4";
        }
        Branch after = b;
        after.hand.clear();
        for (int i : b.hand) {
          if (std::find(placed.begin(), placed.end(), i) == placed.end()) after.hand.push_back(i);
        }
        after.placed += static_cast<int>(placed.size());
        if (round == 4) {
          EXPECT_LT(after.placed, 5) << "fifth bot unit before round 6";
        }
        if (round == 6) {
          EXPECT_GE(after.placed, 5) << "fewer than five bot units by round 6";
        }
        next.push_back(after);
      }
    }
    branches = next;
  }
  EXPECT_FALSE(branches.empty());
}
