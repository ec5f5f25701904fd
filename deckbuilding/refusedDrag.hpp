#pragma once
// Why a card does not move: a locked card of the collection that the player tries to drag says
// at which level it unlocks, on the builder's notice line, for a few seconds.
#include <string>

#include "engine/behaviour.hpp"
#include "engine/sequence.hpp"

namespace emberkin {

class refusedDrag : public ek::BehaviourT<refusedDrag> {
 public:
  static constexpr const char* kTypeName = "refusedDrag";
  ek::Ref<ek::GameObject> notice;  // the builder's notice label
  std::string reason;
  static constexpr double kShownSeconds = 3.0;

  void remap(const ek::CloneMap& m) override { m(notice); }
  void onDragStart() override;

  /// The reason a card locked until `level` gives.
  static std::string lockedReason(int level);

 private:
  ek::Task hideLater(std::string shown);
};

}  // namespace emberkin
