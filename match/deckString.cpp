#include "match/deckString.hpp"

#include "cards/deckClass.hpp"

namespace emberkin {

CardResult<std::vector<CardLine>> checkDeckString(const std::string& deck,
                                                  std::string_view source) {
  const std::string src(source);
  if (deck.empty()) return CardDataError{src + " is empty: there is no deck"};
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t nl = deck.find('\n', start);
    pieces.push_back(deck.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (pieces.size() != static_cast<size_t>(deckSize))
    return CardDataError{src + " holds " + std::to_string(pieces.size()) +
                         " lines; a deck is exactly " + std::to_string(deckSize) + " card lines"};
  std::vector<CardLine> cards;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    if (pieces[i].empty())
      return CardDataError{src + " line " + std::to_string(lineNo) + " is empty", lineNo};
    auto parsed = parseCardLine(pieces[i], lineNo, source);
    if (!parsed) return parsed.error();
    cards.push_back(std::move(parsed).value());
  }
  return cards;
}

}  // namespace emberkin
