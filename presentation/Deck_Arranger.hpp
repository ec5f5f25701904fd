#pragma once
// The hand arranger on each hand holder: closes the gaps of a hand. Cards arrive at the
// holder's child 0 and slide, one slot a frame, toward the holder's last child.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class Deck_Arranger : public ek::BehaviourT<Deck_Arranger> {
 public:
  static constexpr const char* kTypeName = "Deck_Arranger";
  static constexpr int kHandSlots = 6;
  static constexpr float kSlideSeconds = 0.5f;

  /// The holder's six slots, position i holding child 5 - i; filled only on holders tagged
  /// "Deck_A", "Deck_B", "Deck_A_Remote" or "Deck_B_Remote", empty on any other.
  std::vector<ek::Ref<ek::GameObject>> ref_To_Deck;

  void awake() override;
  void update() override { adjustHandDeck(); }
  void remap(const ek::CloneMap& m) override { m(ref_To_Deck); }

  /// One pass over positions 0 to 4: a card at position i + 1 with position i empty moves
  /// into position i's slot, with a 0.5 s slide. Gone slots are skipped.
  void adjustHandDeck();
  /// Some position holds no card while the next one does: the next frame's pass moves it.
  bool hasGap() const;

 private:
  /// Whether the slots are as the last pass that moved nothing left them: cards only come
  /// and go through moves in the scene's tree, so no move means no gap to look for.
  bool settled() const;
  // The scene's count of tree moves when a pass last moved nothing, or when no gap was found
  // (a pass then would have moved nothing); none yet at first.
  mutable std::optional<uint64_t> settledAt_;
};

}  // namespace emberkin
