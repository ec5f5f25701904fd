#pragma once
// Where the card rules meet parts of the game that may not be on the board: the tutorial,
// the sound manager, a card's depth handler and the match end. Each part implements its small
// interface next to its behaviour; the rules find it on the named object and skip the call
// when nothing there implements it, so a match runs before those parts exist.
#include <string_view>

namespace ek {
class Behaviour;
class GameObject;
class Scene;
}  // namespace ek

namespace emberkin {

/// The tutorial's step notices (on the "NetworkManager" object), by operation name.
class TutorialStepSeam {
 public:
  virtual ~TutorialStepSeam() = default;
  /// Runs the tutorial operation named `step` (rulenames::tut*).
  virtual void tutorialStep(std::string_view step) = 0;
};

/// The sound manager's rule sounds (on "SoundManager"), by operation name.
class RuleSoundSeam {
 public:
  virtual ~RuleSoundSeam() = default;
  /// Plays the sound of the operation named `op` (rulenames::snd*).
  virtual void playRuleSound(std::string_view op) = 0;
};

/// A card's depth handler.
class DepthProfileSeam {
 public:
  virtual ~DepthProfileSeam() = default;
  /// Applies the named depth profile (rulenames::depthOnBB, rulenames::liftCard).
  virtual void applyDepthProfile(std::string_view profile) = 0;
};

namespace seams {

/// In a tutorial match, tells the tutorial that `step` happened; nothing otherwise or when the
/// tutorial is not on the board.
void tutorialStep(ek::Scene& scene, std::string_view step);
/// Asks the sound manager for a rule sound; nothing when it cannot play it.
void ruleSound(ek::Scene& scene, std::string_view op);
/// Applies a depth profile to a card; nothing when the card has no depth handler.
void depthProfile(ek::GameObject& card, std::string_view profile);
/// Asks the turn clock to end the match for `god` (countDown.killGod); without a clock on the
/// board it only logs "killGod " and the god's tag.
void killGod(ek::Scene& scene, ek::GameObject& god);

}  // namespace seams
}  // namespace emberkin
