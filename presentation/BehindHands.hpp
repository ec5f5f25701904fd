#pragma once
// A board decoration that lies behind the hands: its picture is hidden while any of the hand
// holders is shown and appears once they are all gone (the end of a match hides them).
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class BehindHands : public ek::BehaviourT<BehindHands> {
 public:
  static constexpr const char* kTypeName = "BehindHands";

  std::vector<ek::Ref<ek::GameObject>> hands;  // the hand holders that cover it

  void update() override;
  void remap(const ek::CloneMap& m) override { m(hands); }
};

}  // namespace emberkin
