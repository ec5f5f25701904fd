/*
 * Splits a deck string at its line feeds and checks the pieces in order, stopping at the first
 * fault. Both public functions share the splitting and the empty-line message; one then parses
 * each line into a card, the other asks only for the error.
 */
#include "match/deckString.hpp"

#include "cards/deckClass.hpp"

namespace emberkin {

namespace {

// The deck's lines, or why it is not twelve of them.
CardResult<std::vector<std::string_view>> deckLines(const std::string& deck,
                                                    std::string_view source) {
  const std::string src(source);
  // Tested before splitting, because empty text would yield one empty piece and be reported as
  // having 1 line.
  if (deck.empty()) return CardDataError{src + " is empty: there is no deck"};
  std::vector<std::string_view> pieces;
  const std::string_view text(deck);
  size_t start = 0;
  for (;;) {
    const size_t nl = text.find('\n', start);
    // The pieces are views into deck, so they must not outlive the caller's string.
    pieces.push_back(
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  // Twelve cards followed by a line feed give 13 pieces and fail here, before any line is looked
  // at.
  if (pieces.size() != static_cast<size_t>(deckSize))
    return CardDataError{src + " holds " + std::to_string(pieces.size()) +
                         " lines; a deck is exactly " + std::to_string(deckSize) + " card lines"};
  return pieces;
}

CardDataError emptyLine(std::string_view source, int lineNo) {
  return CardDataError{std::string(source) + " line " + std::to_string(lineNo) + " is empty",
                       lineNo};
}

}  // namespace

CardResult<std::vector<CardLine>> checkDeckString(const std::string& deck,
                                                  std::string_view source) {
  auto pieces = deckLines(deck, source);
  if (!pieces) return pieces.error();
  std::vector<CardLine> cards;
  cards.reserve(pieces.value().size());
  for (size_t i = 0; i < pieces.value().size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    if (pieces.value()[i].empty()) return emptyLine(source, lineNo);
    auto parsed = parseCardLine(pieces.value()[i], lineNo, source);
    if (!parsed) return parsed.error();
    cards.push_back(std::move(parsed).value());
  }
  return cards;
}

// The checks must keep the order used in checkDeckString, or the two could report different faults
// for one deck.
std::optional<CardDataError> deckStringError(const std::string& deck, std::string_view source) {
  auto pieces = deckLines(deck, source);
  if (!pieces) return pieces.error();
  for (size_t i = 0; i < pieces.value().size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    if (pieces.value()[i].empty()) return emptyLine(source, lineNo);
    if (auto why = cardLineError(pieces.value()[i], lineNo, source)) return why;
  }
  return std::nullopt;
}

}  // namespace emberkin
