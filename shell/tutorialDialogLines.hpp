#pragma once
// A tutorial dialog whose lines the lesson hides one by one: the panel keeps to the lines still
// shown, laid out from its top, so a dialog left with one line is a one-line box, not a tall
// empty one with a line at its foot.
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class tutorialDialogLines : public ek::BehaviourT<tutorialDialogLines> {
 public:
  static constexpr const char* kTypeName = "tutorialDialogLines";
  std::vector<ek::Ref<ek::GameObject>> lines;  // in order, top to bottom
  std::vector<float> heights;                  // each line's height
  float margin = 14;                           // above the first and below the last line

  void remap(const ek::CloneMap& m) override { m(lines); }
  void start() override { update(); }
  void update() override;

 private:
  std::vector<bool> shown_;
};

}  // namespace emberkin
