/*
 * Recounts the filled slots on each update and writes the total to the label of its own object.
 */
#include "deckbuilding/deckCount.hpp"

#include "deckbuilding/slotCards.hpp"
#include "engine/object.hpp"

namespace emberkin {

void deckCount::remap(const ek::CloneMap& m) { m(slots); }

std::string deckCount::text(int n, int capacity) {
  return std::to_string(n) + " / " + std::to_string(capacity);
}

void deckCount::update() {
  const ek::GameObject* deck = slots.get();
  ek::GameObject& self = gameObject();
  if (!deck || !self.label) return;
  int n = 0;
  // Exactly one live card counts: a slot with two adds 0, as does one whose only card is being
  // destroyed.
  for (auto& slot : deck->children()) n += cardsIn(*slot) == 1 ? 1 : 0;
  // Written only when it changes, so the text's picture is kept.
  std::string shown = text(n, capacity);
  if (self.label->text != shown) self.label->text = std::move(shown);
}

}  // namespace emberkin
