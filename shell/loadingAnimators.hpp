#pragma once
// The loading screen's three small animators: the "Loading" dots fading in one after another,
// the tips changing every 5 s, and a label that breathes. Each runs while its object is shown
// and starts again, first step at once, whenever the object is shown again.
#include <vector>

#include "engine/random.hpp"

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {


/// Every 4 s (first at once), while shown: label1, label2, label3 fade in a second apart, then
/// all three fade out.
class loadingTextAnim : public ek::BehaviourT<loadingTextAnim> {
 public:
  static constexpr const char* kTypeName = "loadingTextAnim";
  ek::Ref<ek::GameObject> label1, label2, label3;
  void remap(const ek::CloneMap& m) override {
    m(label1);
    m(label2);
    m(label3);
  }
  void onEnable() override { startSequence(run(), "loading text"); }

 private:
  ek::Task run();
  ek::Task once();
};

/// Every 5 s (first at once): a tip drawn from the eight; when it is not the one shown, the
/// shown ones fade out and the drawn one fades in.
class tipRandomizer : public ek::BehaviourT<tipRandomizer> {
 public:
  static constexpr const char* kTypeName = "tipRandomizer";
  ek::Ref<ek::GameObject> tip1, tip2, tip3, tip4, tip5, tip6, tip7, tip8;
  std::vector<ek::Ref<ek::GameObject>> tips;  // tip1 ... tip8, collected at the start
  void remap(const ek::CloneMap& m) override;
  void onEnable() override;
  /// The tips' own draws, apart from the game's source: showing a tip must never change what
  /// a match's random choices come out as.
  ek::Random draws{0x71b5};
  /// Changes to tip i (0 to 7): nothing when it is already shown.
  ek::Task changeTo(int i);

 private:
  ek::Task run();
};

/// Every 2 s (first at once), while shown: fades its object out over 1 s and in again.
class AnimateLabel : public ek::BehaviourT<AnimateLabel> {
 public:
  static constexpr const char* kTypeName = "AnimateLabel";
  void onEnable() override { startSequence(run(), "animate label"); }

 private:
  ek::Task run();
};

}  // namespace emberkin
