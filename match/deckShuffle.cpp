/*
 * Builds the bot's deck from catalogue indices and reorders finished deck strings. Cards stay
 * indices through filtering, shuffling and choosing, and become text lines at the very end. Both
 * paths draw from the caller's random source, so the order of the shuffles decides the result.
 */
#include "match/deckShuffle.hpp"

#include "cards/deckClass.hpp"

namespace emberkin {

std::vector<size_t> unlockedCards(const Catalogue& catalogue, int32_t playerLevel) {
  std::vector<size_t> out;
  for (size_t i = 0; i < catalogue.cards.size(); ++i)
    if (catalogue.cards[i].cardLevel <= playerLevel) out.push_back(i);
  return out;
}

std::vector<size_t> chooseUnderAllowances(const Catalogue& catalogue,
                                          const std::vector<size_t>& candidates, size_t wanted) {
  DeckAllowance allowance;
  std::vector<size_t> chosen;
  for (size_t idx : candidates) {
    if (chosen.size() >= wanted) break;
    // A card whose class has no allowance left is skipped and the walk goes on, so earlier
    // candidates win the places.
    if (allowance.take(deckClassOf(catalogue.cards[idx].cardSpellAbility))) chosen.push_back(idx);
  }
  return chosen;
}

CardResult<BotDeck> buildBotDeck(const Catalogue& catalogue, int32_t playerLevel,
                                 ek::Random& random) {
  std::vector<size_t> candidates = unlockedCards(catalogue, playerLevel);
  // This shuffle must come before the choice, which would otherwise favour the cards listed first
  // in the catalogue.
  partialShuffle(candidates, random);
  std::vector<size_t> chosen =
      chooseUnderAllowances(catalogue, candidates, static_cast<size_t>(deckSize));
  if (chosen.size() < static_cast<size_t>(deckSize))
    return CardDataError{"the bot's deck needs 12 cards unlocked at level " +
                         std::to_string(playerLevel) + " that fit the class allowances; only " +
                         std::to_string(chosen.size()) + " fit"};
  partialShuffle(chosen, random);
  BotDeck out;
  for (size_t i : candidates) out.candidates.push_back(catalogue.lines[i]);
  for (size_t i : chosen) out.chosen.push_back(catalogue.lines[i]);
  // The choice stops at deckSize and fewer has already failed, so this range covers all of chosen.
  out.deck = joinLines(std::vector<std::string>(out.chosen.begin(), out.chosen.begin() + deckSize));
  return out;
}

std::string shuffleDeckString(const std::string& deck, ek::Random& random) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Empty pieces are kept: "a\nb\n" splits into "a", "b" and "", and an empty deck gives one empty
  // line.
  for (;;) {
    const size_t nl = deck.find('\n', start);
    lines.push_back(deck.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  partialShuffle(lines, random);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace emberkin
