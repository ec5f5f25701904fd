/*
 * Decides where each card stands when the builder opens. The deck is read first, then the stored
 * available list, then the catalogue fills in what is left, and one set of card ids carried
 * through the three stages keeps the collection free of repeats. Problems become notes for the
 * caller to log instead of stopping the plan. deckRefusal is separate and judges a deck by size,
 * level and class limits.
 */
#include "deckbuilding/builderContents.hpp"

#include <set>

#include "cards/cardLock.hpp"
#include "cards/deckClass.hpp"
#include "deckbuilding/deckbuildingNames.hpp"
#include "engine/context.hpp"
#include "match/deckString.hpp"

namespace emberkin {

namespace {
// An empty result has two meanings: no deck is stored, or the stored one is unreadable. Only the
// second adds a note, and the caller tells them apart by whether the string was empty.
std::vector<StoredCard> readDeck(const std::string& myDeck, std::vector<std::string>& notes) {
  std::vector<StoredCard> deck;
  if (myDeck.empty()) return deck;
  auto cards = checkDeckString(myDeck, "MyDeck");
  if (!cards) {
    notes.push_back("the stored deck cannot be read (" + cards.error().message +
                    "); the builder opens without it and keeps it stored until a new deck is "
                    "accepted");
    return deck;
  }
  const std::vector<std::string> lines = splitLines(myDeck);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    // Lines ended with "\r\n" keep the '\r' after the split, so it is removed before the line is
    // kept for writing back.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    deck.push_back({line, cards.value()[i]});
  }
  return deck;
}
}  // namespace

BuilderContents planBuilderContents(const std::string& myDeck, const std::string& availableCard,
                                    const Catalogue& catalogue) {
  BuilderContents out;
  out.deck = readDeck(myDeck, out.notes);
  // False just when a deck string exists but gave no cards. The stored list is then passed over,
  // and the collection comes from the catalogue in its own order.
  const bool deckRead = myDeck.empty() || !out.deck.empty();

  std::set<int32_t> placed;
  for (const StoredCard& c : out.deck) placed.insert(c.card.cardID);

  if (deckRead && !availableCard.empty()) {
    for (const NumberedLine& l : splitNumberedLines(availableCard)) {
      auto card = parseCardLine(l.text, l.number, "AvailableCard");
      if (!card) {
        out.notes.push_back("a stored collection line is not a card and is left out: " +
                            card.error().message + " ('" + l.text + "')");
        continue;
      }
      // insert both tests and records the id. With id 7 in the deck and a list of 7, 9, 9, the
      // collection gets a single 9 and two notes are made.
      if (!placed.insert(card.value().cardID).second) {
        out.notes.push_back("'" + card.value().cardName + "' (id " +
                            std::to_string(card.value().cardID) +
                            ") is stored twice; the collection shows it once");
        continue;
      }
      out.collection.push_back({l.text, card.value()});
    }
  }
  for (size_t i = 0; i < catalogue.cards.size(); ++i) {
    const CardLine& card = catalogue.cards[i];
    if (!placed.insert(card.cardID).second) continue;
    // Without a usable stored list the catalogue is the normal source, so a note is made only when
    // a list was read and missed this card.
    if (deckRead && !availableCard.empty())
      out.notes.push_back("'" + card.cardName + "' was in neither the deck nor the collection; " +
                          "it joins the collection");
    out.collection.push_back({catalogue.lines[i], card});
  }
  return out;
}

BuilderContents planBuilderContentsFromStore(ek::ClientContext& ctx) {
  std::optional<std::filesystem::path> dir;
  if (!ctx.settings.assetsDir.empty()) dir = ctx.settings.assetsDir;
  auto catalogue = loadCatalogue(dir);
  const std::string myDeck = ctx.prefs().getString(std::string(deckbuilding::prefMyDeck));
  const std::string available =
      ctx.prefs().getString(std::string(deckbuilding::prefAvailableCard));
  if (!catalogue) {
    // An empty catalogue makes the final filling loop add nothing, so the stored cards still show.
    BuilderContents out = planBuilderContents(myDeck, available, Catalogue{});
    out.notes.push_back("the catalogue cannot be read: " + catalogue.error().message);
    return out;
  }
  return planBuilderContents(myDeck, available, catalogue.value());
}

// Reports the first problem met: the size, then card by card the lock before the class limit. The
// allowance is used up as the cards pass, so with a limit of three the fourth card of a class is
// the one refused.
std::string deckRefusal(const std::vector<CardLine>& deck, int playerLevel) {
  if (deck.size() != static_cast<size_t>(deckSize))
    return "the deck holds " + std::to_string(deck.size()) + " cards, not " +
           std::to_string(deckSize);
  DeckAllowance allowance;
  for (const CardLine& c : deck) {
    if (isCardLocked(playerLevel, c.cardLevel))
      return "'" + c.cardName + "' is locked until level " + std::to_string(c.cardLevel);
    const DeckClass cls = deckClassOf(c.cardSpellAbility);
    if (!allowance.take(cls))
      return "the deck holds more than " + std::to_string(deckClassLimit) + " " +
             std::string(deckClassName(cls)) + " cards";
  }
  return {};
}

}  // namespace emberkin
