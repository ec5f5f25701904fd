#pragma once
// The end-turn control's binding: a tap ends the local player's turn through the clock.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class EndTurnControl : public ek::BehaviourT<EndTurnControl> {
 public:
  static constexpr const char* kTypeName = "EndTurnControl";
  ek::Ref<ek::GameObject> clock;  // the object carrying countDown

  /// Calls countDown.changeTurn, which does nothing outside the local player's turn.
  void onClick() override;
  /// The space bar presses the control as a tap would (not while something lies over it).
  void update() override;
  void remap(const ek::CloneMap& m) override { m(clock); }
};

}  // namespace emberkin
