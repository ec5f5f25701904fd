#pragma once
// The tutorial offer (on "tutorialScreen"): its skip and start controls and the backdrop of the
// login screen behind it. The match manager's tutorial operations do the rest of each choice.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace ek {
class Scene;
}

namespace emberkin {

class TutorialScreenManager : public ek::BehaviourT<TutorialScreenManager> {
 public:
  static constexpr const char* kTypeName = "TutorialScreenManager";

  // Given by the scene: the objects carrying the skip and start controls' touch areas.
  ek::Ref<ek::GameObject> skipT, startT, loginScreenBackDrop;

  void remap(const ek::CloneMap& m) override {
    m(skipT);
    m(startT);
    m(loginScreenBackDrop);
  }

  /// Skip: the start control stops answering, the login backdrop comes on and "Tutorial" is
  /// stored as "Off".
  void skipTut();
  /// Start: the skip control stops answering and the login backdrop goes.
  void startTut();

  /// The offer screen's manager in `scene`, or nullptr.
  static TutorialScreenManager* of(ek::Scene& scene);
};

/// A control of the tutorial: the offer's skip and start, the dialogs' "Next" buttons and the
/// end screen's way out.
class TutorialControl : public ek::BehaviourT<TutorialControl> {
 public:
  static constexpr const char* kTypeName = "TutorialControl";
  enum class Way { Skip, Start, Dialog1Next, Dialog2Next, Dialog3Next, EndTutorial };
  Way way = Way::Start;

  /// Runs the way; a missing tutorial part is logged and nothing happens.
  void onClick() override;
};

/// The end screen's way out of the tutorial: "Tutorial" stored as "Off" (the offer is not made
/// again), then the match manager's way back to the first scene.
void endTutorial(ek::Scene& scene);

}  // namespace emberkin
