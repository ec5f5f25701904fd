#pragma once
// The hit-badge watchdog: a hit or stat badge that a cut-short sequence left showing is hidden
// 3 s after the watchdog first sees it. It sits on the badge itself.
#include "engine/behaviour.hpp"

namespace emberkin {

class DamageEventErrorHandler : public ek::BehaviourT<DamageEventErrorHandler> {
 public:
  static constexpr const char* kTypeName = "DamageEventErrorHandler";
  static constexpr float kHideAt = 4;  // the count at which the badge is hidden
  static constexpr float kDone = 5;    // the count after a hide; the next showing restarts from 0

  float timer = 0;  // counts whole seconds

  /// Also tells bulk simulation that the watchdog's next step is due at once while its count is
  /// 0 or past the hide: those steps run in the frames straight after a showing.
  void awake() override;
  /// While the badge is shown: a count of 0 starts the hide sequence, one above 4 goes back to 0.
  void update() override;
  /// A badge hidden by its own sequence before the watchdog's stops the watchdog's sequence
  /// with it; the count then starts again from 0, so the next showing is watched at once.
  void onDisable() override;

 private:
  ek::Task hide();
};

}  // namespace emberkin
