#pragma once
// Deck shuffling and the bot's deck: the partial shuffle used for every deck, and the bot's
// choice of twelve catalogue cards under the class allowances.
#include <cstdint>
#include <string>
#include <vector>

#include "cards/cardResult.hpp"
#include "cards/catalogue.hpp"
#include "engine/random.hpp"

namespace emberkin {

/// The game's shuffle: for i from the last index down to 2, swap item i with an item j drawn
/// uniformly from 0 to i - 1. Items 0 and 1 are never the index being filled, and lists of
/// fewer than 3 items stay as they are.
template <class T>
void partialShuffle(std::vector<T>& items, ek::Random& random) {
  for (int i = static_cast<int>(items.size()) - 1; i >= 2; --i) {
    const int j = random.range(0, i);
    std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
  }
}

/// Candidates, in catalogue order, whose unlock level is at most `playerLevel`.
std::vector<size_t> unlockedCards(const Catalogue& catalogue, int32_t playerLevel);

/// Walks `candidates` (catalogue indices) in order and keeps those that fit the class
/// allowances (3 taunts, 3 damage or shield spells, 3 hero-damage cards, 3 specials), stopping
/// once `wanted` are kept. Returns the kept indices in walk order.
std::vector<size_t> chooseUnderAllowances(const Catalogue& catalogue,
                                          const std::vector<size_t>& candidates, size_t wanted);

/// The bot's deck and the working lists it was chosen from.
struct BotDeck {
  std::vector<std::string> candidates;  // the unlocked lines after the shuffle
  std::vector<std::string> chosen;      // the lines kept, after the second shuffle
  std::string deck;                     // the first twelve chosen lines joined with line feeds
};

/// The bot's deck: the unlocked candidates shuffled, chosen under the allowances, shuffled
/// again, and the first twelve joined with line feeds. Fails, with the reason, when fewer than
/// twelve candidates fit.
CardResult<BotDeck> buildBotDeck(const Catalogue& catalogue, int32_t playerLevel,
                                 ek::Random& random);

/// A deck string's lines shuffled once more and joined again (the deck a spawner deals).
std::string shuffleDeckString(const std::string& deck, ek::Random& random);

}  // namespace emberkin
