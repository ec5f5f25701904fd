/*
 * Builds a random deck by a single greedy walk. genRandomDeck splits the catalogue into unlocked
 * candidates and unused lines, shuffleDeck changes the candidates' order, and finalizeDeck takes
 * them in that order while their class has quota left. On success each catalogue line ends in
 * either myDeck or unUsedCards, which become the two stored strings. The steps share these member
 * lists, so they must run in this order.
 */
#include "deckbuilding/GenerateRandomDeck.hpp"

#include "cards/cardKeywords.hpp"
#include "cards/cardLine.hpp"
#include "cards/catalogue.hpp"
#include "cards/deckClass.hpp"
#include "engine/context.hpp"
#include "match/boardHelpers.hpp"
#include "match/deckShuffle.hpp"
#include "match/matchCatalogue.hpp"
#include "match/matchNames.hpp"
#include "match/matchSeams.hpp"
#include "match/profilePost.hpp"

namespace emberkin {

bool GenerateRandomDeck::genRandomDeck() {
  nameList.clear();
  myDeckDraft.clear();
  myDeck.clear();
  unUsedCards.clear();
  // finalizeDeck counts these down, so without the refill a second run would start with spent
  // quotas.
  maxTaunts = maxSpells = maxHeroes = maxSpecial = deckClassLimit;
  postProfileCommand(*this, names::cmdRandomDeck);

  auto catalogue = matchCatalogue(ctx());
  if (!catalogue) {
    log().error("GenerateRandomDeck: no random deck, the catalogue cannot be read: " +
                catalogue.error().message);
    return false;
  }
  int32_t level = 0;
  try {
    level = labelNumber(playerLevel.deref());
  } catch (const std::exception& e) {
    log().error(
        std::string("GenerateRandomDeck: no random deck, the player's level cannot be read: ") +
        e.what());
    return false;
  }
  const Catalogue& cat = *catalogue.value();
  nameList = cat.lines;
  // A card whose level equals the player's is a candidate: at level 4, a level 4 card joins the
  // draft and a level 5 card goes to the unused lines.
  for (size_t i = 0; i < cat.cards.size(); ++i)
    (cat.cards[i].cardLevel > level ? unUsedCards : myDeckDraft).push_back(cat.lines[i]);
  shuffleDeck();
  return finalizeDeck();
}

void GenerateRandomDeck::shuffleDeck() { partialShuffle(myDeckDraft, ctx().random); }

bool GenerateRandomDeck::finalizeDeck() {
  int places = deckSize;
  for (size_t i = 0; i < myDeckDraft.size(); ++i) {
    if (places == 0) {
      // The deck is full, so the current candidate and those after it go to the unused lines;
      // leaving them out would drop them from the available list.
      unUsedCards.insert(unUsedCards.end(), myDeckDraft.begin() + static_cast<long>(i),
                         myDeckDraft.end());
      break;
    }
    const std::string& line = myDeckDraft[i];
    // The number given is the place in the shuffled draft counted from 1, not the line in the
    // catalogue.
    auto card = parseCardLine(line, static_cast<int>(i) + 1, "the random deck's candidates");
    if (!card) {
      log().error("GenerateRandomDeck: " + card.error().message);
      unUsedCards.push_back(line);
      continue;
    }
    // Stays null for a card without a deck class, which then takes a place without using up a
    // quota.
    int32_t* quota = nullptr;
    switch (deckClassOf(card.value().cardSpellAbility)) {
      case DeckClass::Taunt: quota = &maxTaunts; break;
      case DeckClass::Spell: quota = &maxSpells; break;
      case DeckClass::Hero: quota = &maxHeroes; break;
      case DeckClass::Special: quota = &maxSpecial; break;
      case DeckClass::None: break;
    }
    // A class at zero skips the card but not the walk: from a quota of 3, the fourth Taunt is set
    // aside and later candidates of other classes can still fill the deck.
    if (quota && *quota == 0) {
      unUsedCards.push_back(line);
      continue;
    }
    if (quota) --*quota;
    myDeck.push_back(line);
    --places;
  }
  if (myDeck.size() < static_cast<size_t>(deckSize)) {
    // A short deck would break every reader of "MyDeck"; the stored deck stays as it was.
    log().error("GenerateRandomDeck: only " + std::to_string(myDeck.size()) +
                " cards fit the class quotas at this level; no random deck is stored");
    cardSyntaxForGame.clear();
    return false;
  }
  cardSyntaxForGame =
      joinLines(std::vector<std::string>(myDeck.begin(), myDeck.begin() + deckSize));
  // Both strings in one write, so an interrupted save never leaves a deck without its list.
  ctx().prefs().setStrings({{std::string(names::prefMyDeck), cardSyntaxForGame},
                            {std::string(names::prefAvailableCard), joinLines(unUsedCards)}});
  // The cast gives null when no panel is set or it is of another kind; the deck is stored by now
  // either way.
  if (auto* panel = dynamic_cast<PlayPanelDeckSeam*>(myPanelDeck.get()))
    panel->GenerateMyDeck(cardSyntaxForGame);
  return true;
}

}  // namespace emberkin
