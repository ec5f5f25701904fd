#pragma once
// The no-deck cover over the play modes: while it is shown it hides itself in the first frame in
// which a deck is stored; clearing the deck shows it again.
#include "engine/behaviour.hpp"

namespace emberkin {

class checkIfICanPlay : public ek::BehaviourT<checkIfICanPlay> {
 public:
  static constexpr const char* kTypeName = "checkIfICanPlay";
  /// Hides the cover once "MyDeck" is not empty.
  void update() override;
  /// Shows the cover again.
  void lockPlayMode();
};

/// Keeps a grid laid out: every frame its children are placed again in rows of `columns`
/// cells of `cell` size from the top-left cell at `origin`, so a child added or removed closes
/// up at once (the toolkit's grid, enabled again each frame).
class updateGrid : public ek::BehaviourT<updateGrid> {
 public:
  static constexpr const char* kTypeName = "updateGrid";
  int columns = 1;
  ek::Vec2 cell{100, 100};
  ek::Vec2 origin{0, 0};
  void update() override;
};

}  // namespace emberkin
