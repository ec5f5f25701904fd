#pragma once
// What the deck builder shows when it opens, decided from the two stored strings and the
// catalogue, so that every card stands in exactly one place: in the deck or in the collection.
// Nothing here writes to the store; a stored string that cannot be used is kept as it is until
// the player accepts a new deck.
#include <string>
#include <vector>

#include "cards/catalogue.hpp"
#include "cards/cardLine.hpp"

namespace ek {
class ClientContext;
}

namespace emberkin {

/// A card as stored (its line, written back unchanged) and as read.
struct StoredCard {
  std::string line;
  CardLine card;
};

struct BuilderContents {
  std::vector<StoredCard> deck;        // the stored deck in slot order; empty without one
  std::vector<StoredCard> collection;  // the cards outside the deck, in the order shown
  std::vector<std::string> notes;      // why a stored card was set aside, for the log
};

/// Plans the builder's contents. The deck is "MyDeck" when it is a well-formed deck string;
/// an unreadable one opens the builder empty over the whole catalogue. The collection is the
/// stored available list (or the catalogue when there is none or the deck was unreadable),
/// without lines that are not card lines and without cards (by card id) already in the deck
/// or earlier in the list; catalogue cards found in neither place are added at its end.
BuilderContents planBuilderContents(const std::string& myDeck, const std::string& availableCard,
                                    const Catalogue& catalogue);

/// The same plan from the client's stored strings and the game's catalogue; a catalogue that
/// cannot be read leaves only the stored cards, with the reason among the notes.
BuilderContents planBuilderContentsFromStore(ek::ClientContext& ctx);

/// Why a deck may not be stored, or the empty text when it may: it must hold exactly twelve
/// cards, none locked at `playerLevel`, and at most three of each deck class.
std::string deckRefusal(const std::vector<CardLine>& deck, int playerLevel);

}  // namespace emberkin
