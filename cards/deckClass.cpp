/*
 * Sorts cards into the classes a deck limits and keeps count of how many of each may still be
 * added. A card's class word is first mapped to a deck class, which then selects the counter that
 * is taken from, given back to or read. Cards outside the limited classes pass through without
 * touching a counter.
 */
#include "cards/deckClass.hpp"

#include "cards/cardKeywords.hpp"

namespace emberkin {

DeckClass deckClassOf(std::string_view cardClass, DeckCounting counting) {
  if (cardClass == kw::classTaunt) return DeckClass::Taunt;
  if (cardClass == kw::classSpellDmg || cardClass == kw::classAddShield) return DeckClass::Spell;
  if (cardClass == kw::classHeroDmg) return DeckClass::Hero;
  if (cardClass == kw::classJoker || cardClass == kw::classBlockDraw ||
      cardClass == kw::classSheep) {
    return DeckClass::Special;
  }
  // This class counts only while dragging in the builder; under any other counting it falls
  // through to None and is unlimited.
  if (cardClass == kw::classCleaveDmg && counting == DeckCounting::BuilderDrag) {
    return DeckClass::Special;
  }
  return DeckClass::None;
}

std::string_view deckClassName(DeckClass deckClass) {
  switch (deckClass) {
    case DeckClass::Taunt: return "taunt";
    case DeckClass::Spell: return "spell";
    case DeckClass::Hero: return "hero";
    case DeckClass::Special: return "special";
    case DeckClass::None: break;
  }
  return "";
}

bool DeckAllowance::take(DeckClass deckClass) {
  int* counter = nullptr;
  switch (deckClass) {
    case DeckClass::Taunt: counter = &taunt_; break;
    case DeckClass::Spell: counter = &spell_; break;
    case DeckClass::Hero: counter = &hero_; break;
    case DeckClass::Special: counter = &special_; break;
    case DeckClass::None: return true;
  }
  // With 1 left, 1 - 1 is 0, so the card is taken and 0 remain; the next call sees -1 and refuses,
  // leaving the counter at 0.
  if (*counter - 1 < 0) return false;
  --*counter;
  return true;
}

// No upper bound is checked here, so each call must match an earlier take that succeeded for the
// same class.
void DeckAllowance::giveBack(DeckClass deckClass) {
  switch (deckClass) {
    case DeckClass::Taunt: ++taunt_; break;
    case DeckClass::Spell: ++spell_; break;
    case DeckClass::Hero: ++hero_; break;
    case DeckClass::Special: ++special_; break;
    case DeckClass::None: break;
  }
}

int DeckAllowance::left(DeckClass deckClass) const {
  switch (deckClass) {
    case DeckClass::Taunt: return taunt_;
    case DeckClass::Spell: return spell_;
    case DeckClass::Hero: return hero_;
    case DeckClass::Special: return special_;
    case DeckClass::None: break;
  }
  // None has no counter, so this stays the full limit however many such cards were taken.
  return deckClassLimit;
}

}  // namespace emberkin
