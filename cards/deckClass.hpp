#pragma once
// Deck classes: the four groups of card classes that a deck may hold at most three
// cards of, and the class icon a card shows.

#include <string_view>

namespace emberkin {

enum class DeckClass { None, Taunt, Spell, Hero, Special };

// Which counting is asked for. The random deck, the bot's deck and the class icon use
// Standard; the deck builder's drag checks also count "CleaveDmg" as special.
enum class DeckCounting { Standard, BuilderDrag };

inline constexpr int deckClassLimit = 3;
inline constexpr int deckSize = 12;

// The deck class of a card class word (field 9); None for every class that counts
// against no limit, and for unknown words.
DeckClass deckClassOf(std::string_view cardClass, DeckCounting counting = DeckCounting::Standard);

// "taunt", "spell", "hero", "special", or the empty text for None.
std::string_view deckClassName(DeckClass deckClass);

// The class icon shown on a card: the image of its standard deck class; None means
// the icon is hidden ("CleaveDmg" shows none even though the builder counts it).
inline DeckClass classIconOf(std::string_view cardClass) {
  return deckClassOf(cardClass, DeckCounting::Standard);
}

// The remaining allowance of each limited deck class while a deck is chosen.
class DeckAllowance {
 public:
  // Takes one allowance for a card of this class: true, and one less left, when the
  // class is unlimited (nothing changes) or its allowance is above 0; false, with
  // nothing changed, when the allowance is used up.
  bool take(DeckClass deckClass);
  // Gives one back when a card leaves the deck; unlimited classes change nothing.
  // Not capped at the limit, like the builder's own counters.
  void giveBack(DeckClass deckClass);
  // How many are left for a limited class; deckClassLimit for None.
  int left(DeckClass deckClass) const;

 private:
  int taunt_ = deckClassLimit;
  int spell_ = deckClassLimit;
  int hero_ = deckClassLimit;
  int special_ = deckClassLimit;
};

}  // namespace emberkin
