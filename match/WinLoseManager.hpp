#pragma once
// The result screen's set-up (on the result screen object): it runs when the screen is first
// shown, and the side-A result sequences also run it directly a second earlier.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class WinLoseManager : public ek::BehaviourT<WinLoseManager> {
 public:
  static constexpr const char* kTypeName = "WinLoseManager";

  // Given by the scene.
  ek::Ref<ek::GameObject> myHolder, myHolderPosIn;  // the own banner and its place on the screen
  ek::Ref<ek::GameObject> enemyHolder,
      enemyHolderOut;                           // the opponent's banner and where it leaves to
  ek::Ref<ek::GameObject> clock, countDownOut;  // the clock (with countDown) and where it leaves to
  ek::Ref<ek::GameObject> rope;
  ek::Ref<ek::GameObject> refDP;  // the player's picture in the own banner

  /// The creation step: the set-up.
  void awake() override { setUp(); }
  /// Moves the own banner to its place (and into it) above the screen and hides it, moves the
  /// opponent's banner and the clock off the screen, hides the rope, stops the clock and stores
  /// the match-length records. Running it again changes nothing stored; a missing part is
  /// skipped, and a clock without countDown is logged.
  void setUp();

  void remap(const ek::CloneMap& m) override {
    for (auto* r : {&myHolder, &myHolderPosIn, &enemyHolder, &enemyHolderOut, &clock, &countDownOut,
                    &rope, &refDP})
      m(*r);
  }
};

}  // namespace emberkin
