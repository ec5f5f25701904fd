#pragma once
// The account panel: the stored name, identifier and level, redrawn every frame so it always
// matches the store.

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class StatsMan : public ek::BehaviourT<StatsMan> {
 public:
  static constexpr const char* kTypeName = "StatsMan";

  ek::Ref<ek::GameObject> lname;  // label: "playername"
  ek::Ref<ek::GameObject> lfbid;  // label: "fbid"
  ek::Ref<ek::GameObject> llvl;   // label: "level" as decimal text

  // Copies the three stored values into the labels. A missing label is logged by the engine
  // and ends this frame's update.
  void update() override;

  void remap(const ek::CloneMap& m) override {
    m(lname);
    m(lfbid);
    m(llvl);
  }
};

}  // namespace emberkin
