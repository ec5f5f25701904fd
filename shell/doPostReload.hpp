#pragma once
// The reload shortcut: set before a reload, it brings the player straight back to the play menu
// when the main menu starts again.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class MainMenuManager;

class doPostReload : public ek::BehaviourT<doPostReload> {
 public:
  static constexpr const char* kTypeName = "doPostReload";
  bool isNotFirstLaunch = false;
  ek::Ref<MainMenuManager> m3;

  void remap(const ek::CloneMap& m) override { m(m3); }
  /// Clears isNotFirstLaunch.
  void start() override { isNotFirstLaunch = false; }
  /// The shortcut's control: logs "You wrote it?" and sets isNotFirstLaunch.
  void doLaunch();
  /// After 1 s: the main menu of "MainMenu" opens the play menu and this object hides; when the
  /// menu is gone, the reason is logged instead.
  ek::Task delayLaunch();
};

}  // namespace emberkin
