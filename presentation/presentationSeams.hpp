#pragma once
// Where the board presentation meets the card handlers above it: the rules ask a card's depth
// handler for a depth profile by name, and the drag and the depth handler reach the
// highlighter's marks. The handlers implement these next to ek::BehaviourT; a card without one
// is skipped.
#include <string_view>

#include "engine/ref.hpp"

namespace ek {
class GameObject;
}

namespace emberkin {

/// A card's depth handler.
class DepthProfileSeam {
 public:
  virtual ~DepthProfileSeam() = default;
  /// Applies the named depth profile (presnames::depthOnBB, presnames::liftCard); an unknown
  /// name changes nothing.
  virtual void applyDepthProfile(std::string_view profile) = 0;
};

/// The highlighter's move marks on a card (ShaderManager).
class MoveMarksSeam {
 public:
  virtual ~MoveMarksSeam() = default;
  /// The mark objects whose depths the depth handler keeps; empty references for missing ones.
  struct MarkParts {
    ek::Ref<ek::GameObject> sleep, green1, green2, red1, red2;
  };
  virtual MarkParts markParts() const = 0;
  /// Hides the target marks that a drag lit on the board.
  virtual void loseTargets() = 0;
};

namespace seams {

/// Applies a depth profile to a card; nothing when the card has no depth handler.
void depthProfile(ek::GameObject& card, std::string_view profile);

}  // namespace seams
}  // namespace emberkin
