#pragma once
// Checking a deck string before it is dealt: a stored "MyDeck" or a deck sent by the other
// client must be exactly twelve well-formed card lines joined by single line feeds.
#include <optional>
#include <string>
#include <vector>

#include "cards/cardLine.hpp"
#include "cards/cardResult.hpp"

namespace emberkin {

/// The twelve cards of `deck`, in order. Fails, naming the line and field, for anything else:
/// the empty text, fewer or more than twelve lines, an empty line (a trailing line feed
/// included), or a line that is not a card line. `source` names the deck in the message.
CardResult<std::vector<CardLine>> checkDeckString(const std::string& deck,
                                                  std::string_view source = "MyDeck");

/// Why checkDeckString refuses `deck` (the same message), or nothing when it is a deck: for
/// the checks before a deal, which need no copy of the cards.
std::optional<CardDataError> deckStringError(const std::string& deck,
                                             std::string_view source = "MyDeck");

}  // namespace emberkin
