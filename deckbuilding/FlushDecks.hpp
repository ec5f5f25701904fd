#pragma once
// The clear button: empties the stored deck and available list together, opens the builder
// afresh and builds the collection again from the whole catalogue.
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class FlushDecks : public ek::BehaviourT<FlushDecks> {
 public:
  static constexpr const char* kTypeName = "FlushDecks";
  ek::Ref<ek::GameObject> myDeck;   // carries the DeckBuilder
  ek::Ref<ek::GameObject> allDeck;  // carries the GenerateCard
  ek::Ref<ek::GameObject> refPlayButton;
  ek::Ref<ek::GameObject> playMenuDeck;  // the play panel preview's twelve slots
  std::vector<ek::Ref<ek::GameObject>> noDeckCovers;  // checkIfICanPlay covers shown again

  void remap(const ek::CloneMap& m) override;
  void onClick() override { flushDeck(); }
  /// Clears the deck. When the store cannot be written nothing changes on screen either, and
  /// the reason is logged.
  void flushDeck();
  /// Destroys the card of each preview slot that holds one.
  void deleteAllElements();
};

}  // namespace emberkin
