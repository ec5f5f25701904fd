#pragma once
// How many cards a slot of the builder holds. A card being destroyed still counts as a child
// until the frame ends; the builder's slots already treat it as gone, so a page emptied and
// filled again in one frame, or a deck laid out afresh, finds its slots free.
#include "engine/object.hpp"

namespace emberkin {

inline int cardsIn(const ek::GameObject& slot) {
  int n = 0;
  for (auto& c : slot.children()) n += c->destroyed() ? 0 : 1;
  return n;
}

/// The one card of a slot that holds exactly one, else nullptr.
inline ek::GameObject* onlyCardIn(const ek::GameObject& slot) {
  ek::GameObject* card = nullptr;
  for (auto& c : slot.children())
    if (!c->destroyed()) {
      if (card) return nullptr;
      card = c.get();
    }
  return card;
}

}  // namespace emberkin
