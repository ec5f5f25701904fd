#pragma once
// Watches a god's health label (the god's child 0) and shows a negative health as "0".
#include "engine/behaviour.hpp"

namespace emberkin {

class godActionManager : public ek::BehaviourT<godActionManager> {
 public:
  static constexpr const char* kTypeName = "godActionManager";
  /// Every frame: a health text below 0 becomes "0"; a text that is not a number is left alone.
  void update() override;
};

}  // namespace emberkin
