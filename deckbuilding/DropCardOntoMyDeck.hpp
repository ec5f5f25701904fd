#pragma once
// The drag of a collection card: from its page into the deck, out of the deck back to its page.
// The class check of the deck builder decides whether a card may enter; a card that may not,
// or that is dropped anywhere but on the deck, goes back to the first free slot of its page.
#include "engine/object.hpp"
#include "presentation/UIDragDropItem1.hpp"

namespace emberkin {

class DeckBuilder;
class GenerateCard;

class DropCardOntoMyDeck : public DragDropItemT<DropCardOntoMyDeck> {
 public:
  static constexpr const char* kTypeName = "DropCardOntoMyDeck";

  ek::Ref<GenerateCard> generateCard;
  ek::Ref<ek::GameObject> oldParent;  // the card's home page
  ek::Ref<DeckBuilder> refDB;
  ek::Ref<ek::GameObject> lockScreen, lockLevel;
  bool isLocked = false;

  void remap(const ek::CloneMap& m) override;

  /// Finds the collection, the home page by the mana label and the builder; sets the depth of a
  /// card lying in a page or in the deck.
  void Awake() override;
  /// A card taken out of the deck gives its class allowance back; then it is lifted and carried.
  void OnDragStart() override;
  /// Into the deck when released over a deck slot (or a card in one) and the class check allows
  /// it; back to its page otherwise.
  void OnDragDropRelease(ek::GameObject* surface) override;
  /// Puts the card back on its page (the first free slot; the second page of 3 or 4 mana when
  /// the first is full) and shows that page. A missing part is logged and the card stays.
  void resetPosition();

  /// Gives a collection card template its drag, switched on.
  static DropCardOntoMyDeck& attachTo(ek::GameObject& cardTemplate);

 private:
  bool inDeck() const;
  void findParts();
};

}  // namespace emberkin
