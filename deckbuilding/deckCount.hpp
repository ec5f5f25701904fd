#pragma once
// The deck's count beside "My deck": how many of the twelve slots hold a card, as "7 / 12",
// kept up to date while the builder is open (a card dragged in or out shows at once).
#include "engine/behaviour.hpp"

namespace emberkin {

class deckCount : public ek::BehaviourT<deckCount> {
 public:
  static constexpr const char* kTypeName = "deckCount";
  ek::Ref<ek::GameObject> slots;  // the deck's slots
  int capacity = 12;

  void remap(const ek::CloneMap& m) override;
  void update() override;

  /// "N / capacity" for a deck of n cards.
  static std::string text(int n, int capacity);
};

}  // namespace emberkin
