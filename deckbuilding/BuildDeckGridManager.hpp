#pragma once
// Keeps a collection page without gaps: after a card leaves, the cards behind it move up.
#include "engine/behaviour.hpp"

namespace emberkin {

class BuildDeckGridManager : public ek::BehaviourT<BuildDeckGridManager> {
 public:
  static constexpr const char* kTypeName = "BuildDeckGridManager";
  /// For each empty slot 0 to 4, moves the first card of a later slot into it.
  void adjustVacantSpot();
};

}  // namespace emberkin
