#pragma once
// The balance report's watcher of unused mana: the mana the side to move still has when its
// turn ends, read from the board (the side's mana label) in the frames that run, and put into
// the match's record when the round changes. It only reads, so it needs no frame of its own.
#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

namespace emberkin {

struct MatchRecord;

class ManaWatcher : public ek::BehaviourT<ManaWatcher> {
 public:
  static constexpr const char* kTypeName = "ManaWatcher";
  MatchRecord* record = nullptr;  // the match's record; nothing is kept without one
  void update() override;

 private:
  int round_ = 0;  // the round being watched, 0 before the clock runs
  ek::Ref<ek::GameObject> labels_[2];  // each side's mana label, found once
  int lastMana_ = -1;
};

}  // namespace emberkin
