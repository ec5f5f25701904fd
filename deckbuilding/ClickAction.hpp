#pragma once
// A screen control: a tap on its object (press and release on it, without a drag) runs its
// action. The screens bind their buttons' operations with it.
#include <functional>

#include "engine/behaviour.hpp"

namespace emberkin {

class ClickAction : public ek::BehaviourT<ClickAction> {
 public:
  static constexpr const char* kTypeName = "ClickAction";
  ClickAction() = default;
  explicit ClickAction(std::function<void()> a) : action(std::move(a)) {}

  std::function<void()> action;
  void onClick() override {
    if (action) action();
  }
};

}  // namespace emberkin
