#pragma once
// The controls of the screens that end a match: the ways off the board and closing a screen.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

/// A control that leaves the board through the match manager on "NetworkManager".
class MatchExitControl : public ek::BehaviourT<MatchExitControl> {
 public:
  static constexpr const char* kTypeName = "MatchExitControl";
  enum class Way {
    RestartGame,          // back to the menu by a reload
    LeaveGame,            // a win credited, then back to the menu
    RestartSinglePlayer,  // another bot match on the same scene
    AfterDisconnect,      // the disconnect dialog: the match manager knows why it is shown
  };
  Way way = Way::RestartGame;
  ek::Ref<ek::GameObject> networkManager;  // the object carrying NetworkManager1

  /// Runs the way; throws ek::MissingObject (logged, nothing happens) without a match manager.
  void onClick() override;
  void remap(const ek::CloneMap& m) override { m(networkManager); }
};

/// A control that hides one object (a dialog's "no" or close button).
class HideTargetControl : public ek::BehaviourT<HideTargetControl> {
 public:
  static constexpr const char* kTypeName = "HideTargetControl";
  ek::Ref<ek::GameObject> target;

  /// Hides the target; nothing when it is gone.
  void onClick() override;
  void remap(const ek::CloneMap& m) override { m(target); }
};

}  // namespace emberkin
