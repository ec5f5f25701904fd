#pragma once
// The battlefield slot's touch area follows its occupancy: an empty slot can be found under
// the finger, an occupied one cannot (the card on it is found instead). Also writes a short
// hint about a card into the slot's hint label.
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class DragDropSurface_A : public ek::BehaviourT<DragDropSurface_A> {
 public:
  static constexpr const char* kTypeName = "DragDropSurface_A";

  bool isPositionFilled = false;
  ek::Ref<ek::GameObject> hintArea;  // a text label for the hint
  bool rotatePlacedObject = false;   // no rule uses it

  void awake() override { isPositionFilled = false; }
  /// Touch area off while the slot has a child; on, and not filled, while it is empty.
  void update() override;
  void onDrop(ek::GameObject* dragged) override { OnDrop(dragged); }
  void remap(const ek::CloneMap& m) override { m(hintArea); }

  /// The drop notice of a drag ending over this slot.
  void OnDrop(ek::GameObject* go) { isPositionFilled = true; }
  /// The notice only marks the slot filled: nothing the pointer finds changes.
  bool dropChangesScene() const override { return false; }
  /// Writes the hint for `card` into hintArea; nothing for an unknown key, a card without the
  /// key label (its fourth child) or a slot without a hint label.
  void showCardHint(ek::GameObject& card);
  /// The hint text for a key, on the local player's slot or on the opponent's; "" for none.
  static std::string hintFor(const std::string& key, const std::string& onAttackAbility,
                             bool localSlot);
};

}  // namespace emberkin
