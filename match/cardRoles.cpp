#include "match/cardRoles.hpp"

#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"

namespace emberkin {

void switchCardHandlers(ek::GameObject& card, bool spell, bool own) {
  if (!own) {
    if (auto* face = card.childOrNull(0)) face->setActive(false);
    if (auto* back = card.childOrNull(1)) back->setActive(true);
    if (card.touch) card.touch->enabled = false;
  }
  for (auto& b : std::vector(card.behaviours())) {
    auto* h = ek::behaviourCast<CardHandlerSeam>(b.get());
    if (!h || b->removed()) continue;
    switch (h->cardHandlerRole()) {
      case CardHandlerRole::Unit:
      case CardHandlerRole::Placement:
        if (spell)
          card.removeBehaviour(*b);
        else
          b->enabled = true;
        break;
      case CardHandlerRole::Spell:
        if (spell)
          b->enabled = true;
        else
          card.removeBehaviour(*b);
        break;
      case CardHandlerRole::Highlight:
      case CardHandlerRole::Depth:
        if (own) b->enabled = true;
        break;
      case CardHandlerRole::Zoom:
        if (!own) card.removeBehaviour(*b);
        break;
    }
  }
}

}  // namespace emberkin
