#pragma once
// The placement handler of a non-spell card in a hand: a drag from the local hand onto a free
// slot of the local battlefield places the card and pays its mana; anything else sends it back
// to its hand slot. The bot and the replay of the opponent's move call placeOnBattlefield
// directly. Once placed, the card is handed to its unit handler and this handler leaves it.
#include <cstdint>
#include <string>

#include "engine/object.hpp"
#include "match/matchSeams.hpp"
#include "presentation/UIDragDropItem1.hpp"

namespace emberkin {

class cardStats;

class DroponBB : public DragDropItemT<DroponBB>, public CardHandlerSeam {
 public:
  static constexpr const char* kTypeName = "DroponBB";
  static constexpr float kPlaceMoveSeconds = 0.1f;
  static constexpr float kReturnMoveSeconds = 0.5f;
  static constexpr double kSettleSeconds = 1.0;

  CardHandlerRole cardHandlerRole() const override { return CardHandlerRole::Placement; }

  std::string team_Side;                     // "A" or "B"
  ek::Ref<ek::GameObject> ref_to_RoundMana;  // the mana object of the card's side
  int32_t round_Mana = 0;                    // the last mana value read from it
  int32_t my_Mana = 0;                       // the card's cost
  ek::Ref<cardStats> myCS;
  ek::Ref<ek::GameObject> refCardBase, cardFront, cardBack;
  ek::Ref<ek::GameObject> cardPlacementSFX, deploycardPlacementSFX;  // effect templates
  ek::Ref<ek::GameObject> NetworkManager, Clock, SManager;

  /// Reads the side, the side's mana label, the mana there and the card's cost, and sets the
  /// resting depth profile. A missing label or a cost that is not a number is logged; the card
  /// then cannot be paid for until its release reads the label again.
  void awake() override;
  void remap(const ek::CloneMap& m) override;

  /// Starts carrying the card, but only in the side's turn on this client and from a "myDeck"
  /// hand slot; marks the free slots.
  void OnDragStart() override;
  /// Places the card when the mana covers the cost (equal is enough) and `surface` is a free
  /// slot of the own battlefield; otherwise sends it back. `surface` may be null.
  void OnDragDropRelease(ek::GameObject* surface) override;

  /// Whether a drag of this card would begin now: the side's turn on this client, the card
  /// in a "myDeck" hand slot and, in a human match, the board at rest (the test OnDragStart
  /// applies).
  bool mayStartDrag() const;
  /// Whether the side's mana covers the card's cost (equal is enough); false when the mana
  /// label cannot be read.
  bool manaCoversCost();
  /// Why the replay of the opponent's placement of this card on `slot` must be refused, or ""
  /// when the rules allow it: the drag's own tests (the side's turn, the mana, a legal slot),
  /// and the slot free.
  std::string placementRefusal(const ek::GameObject& slot);
  /// Whether a release over `surface` now would place the card: the mana covers the cost and
  /// the surface is a legal slot (the test OnDragDropRelease applies). False when the mana
  /// label cannot be read.
  bool wouldPlaceOver(const ek::GameObject* surface);

  /// The side's turn, and this client plays that side.
  bool isMyRound() const;
  /// "Card Position_A" under a "myDeck" card, or "Card Position_B" under a "remoteDeck" card.
  static bool isLegalBBPlacement(const ek::GameObject* surface, const std::string& myParentTag);
  /// Places the card on the slot `surface` and pays its cost, without any check. A missing
  /// object met on the way stops the placement at that step (logged by the caller's guard).
  void placeOnBattlefield(ek::GameObject& surface);
  /// Sends the card back into its hand slot with the failure sound.
  void resetDeck();
  /// Shows the card's face.
  void rotateCard();
  /// Whether the move was made by this client's local player (the hand slot tag "myDeck").
  static bool ifIsOnMyClient(const std::string& initiatorTag);
  /// The slot index: the position of `myself` among `parent`'s children (the count if absent).
  static int getIndex(const ek::GameObject* myself, const ek::GameObject* parent);

  /// Gives the card template its placement handler, switched off until a deal switches it on
  /// for a non-spell card, with the two placement effects.
  static DroponBB& attachTo(ek::GameObject& cardTemplate);

 private:
  cardStats& record();
  ek::GameObject& manaLabel();
  ek::Task settleInSlot();
};

}  // namespace emberkin
