/*
 * Closes the gaps of a page in one forward pass: an empty slot takes its card from the nearest
 * later slot that yields one, so the cards keep their order.
 */
#include "deckbuilding/BuildDeckGridManager.hpp"

#include "deckbuilding/deckbuildingNames.hpp"
#include "deckbuilding/slotCards.hpp"
#include "engine/object.hpp"

namespace emberkin {

void BuildDeckGridManager::adjustVacantSpot() {
  ek::GameObject& panel = gameObject();
  const size_t slots = std::min<size_t>(panel.childCount(), deckbuilding::panelSlots);
  // Written as i + 1 so that zero slots end the loop at once.
  for (size_t i = 0; i + 1 < slots; ++i) {
    ek::GameObject& slot = panel.child(i);
    if (cardsIn(slot) != 0) continue;
    for (size_t j = i + 1; j < slots; ++j) {
      ek::GameObject& later = panel.child(j);
      ek::GameObject* only = onlyCardIn(later);
      if (!only) continue;
      ek::GameObject& card = *only;
      card.setParent(slot);
      card.position = {0, 0};
      break;
    }
  }
}

}  // namespace emberkin
