#pragma once
// The single-player result panel's entrance (on the panel): it lands from 1.5 times its size
// with a shake, and a second later its two controls fade in.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class SinglePlayerResultAnimator : public ek::BehaviourT<SinglePlayerResultAnimator> {
 public:
  static constexpr const char* kTypeName = "SinglePlayerResultAnimator";

  // Given by the scene.
  ek::Ref<ek::GameObject> playAgain, backToMenu;

  /// The creation step: scales the panel from 1.5 to 1 in 1 s while shaking it by
  /// (0.01, 0.01) for 1 s; after 1 s fades the controls in over 1 s. Missing controls are skipped.
  void awake() override;

  void remap(const ek::CloneMap& m) override {
    m(playAgain);
    m(backToMenu);
  }
};

}  // namespace emberkin
