#include "match/cardRoles.hpp"

#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "match/matchSeams.hpp"

namespace emberkin {

namespace {
// Whether a handler of this role stays on a card of that kind and owner.
bool keeps(CardHandlerRole role, bool spell, bool own) {
  switch (role) {
    case CardHandlerRole::Unit:
    case CardHandlerRole::Placement: return !spell;
    case CardHandlerRole::Spell: return spell;
    case CardHandlerRole::Highlight:
    case CardHandlerRole::Depth: return true;
    case CardHandlerRole::Zoom: return own;
  }
  return true;
}
}  // namespace

bool dealTakesOff(const ek::Behaviour& b, bool spell, bool own) {
  const auto* h = ek::behaviourCast<CardHandlerSeam>(const_cast<ek::Behaviour*>(&b));
  return h && !keeps(h->cardHandlerRole(), spell, own);
}

void switchCardHandlers(ek::GameObject& card, bool spell, bool own) {
  if (!own) {
    if (auto* face = card.childOrNull(0)) face->setActive(false);
    if (auto* back = card.childOrNull(1)) back->setActive(true);
    if (card.touch) card.touch->enabled = false;
  }
  auto switchOne = [&](ek::Behaviour& b) {
    auto* h = ek::behaviourCast<CardHandlerSeam>(&b);
    if (!h || b.removed()) return;
    const CardHandlerRole role = h->cardHandlerRole();
    if (!keeps(role, spell, own)) {
      card.removeBehaviour(b);
      return;
    }
    // The handlers of the card's kind go on; highlighting and depth only on the local
    // player's cards; the zoom is on already.
    switch (role) {
      case CardHandlerRole::Unit:
      case CardHandlerRole::Placement:
      case CardHandlerRole::Spell: b.enabled = true; break;
      case CardHandlerRole::Highlight:
      case CardHandlerRole::Depth:
        if (own) b.enabled = true;
        break;
      case CardHandlerRole::Zoom: break;
    }
  };
  // The handlers as they were before any is removed. In a scene a removed behaviour stays on
  // its object until the end of the frame, so plain pointers to them stay good (and a card has
  // a handful); outside a scene one goes at once, so the list holds the behaviours themselves.
  const auto& now = card.behaviours();
  constexpr size_t kFew = 32;
  if (card.scene() && now.size() <= kFew) {
    ek::Behaviour* list[kFew];
    const size_t n = now.size();
    for (size_t i = 0; i < n; ++i) list[i] = now[i].get();
    for (size_t i = 0; i < n; ++i) switchOne(*list[i]);
  } else {
    for (auto& b : std::vector(now)) switchOne(*b);
  }
}

}  // namespace emberkin
