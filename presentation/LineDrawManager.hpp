#pragma once
// The line drawer: a two-point line from a fixed end (the local player's god) to a moving point
// (the attack indicator being dragged). The line object is a picture drawn along its x axis; it
// is placed at the points' middle, as long as they are apart and turned toward the moving end.
#include <array>

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace emberkin {

class LineDrawManager : public ek::BehaviourT<LineDrawManager> {
 public:
  static constexpr const char* kTypeName = "LineDrawManager";

  ek::Ref<ek::GameObject> startPoint;      // the moving end, given by the scene
  ek::Vec2 endPoint{};                     // the fixed end, in board coordinates
  std::array<ek::Vec2, 2> pointHolders{};  // the two points: the fixed end, then the moving one
  ek::Ref<ek::GameObject> drawLine;        // the line template
  ek::Ref<ek::GameObject> line;            // the line made from it, a child of this object
  /// The line is drawn from this far out of the fixed end, so that it leaves the god at the
  /// rim of its picture instead of crossing its face; set at creation from the god's picture.
  float startGap = 0;

  /// Takes the local player's god position from the match manager as the fixed end and the
  /// first point (and the god's picture radius as startGap), and makes the line from the template.
  /// Without a match manager or its god position the fixed end is this object's own position
  /// (logged); without a template there is no line (logged) and the drawer does nothing.
  void awake() override;
  /// Moves the second point to where startPoint is now and lays the line along both points.
  void update() override;
  void remap(const ek::CloneMap& m) override;

  /// Lays the line from `first` (moved startGap toward `second`) to `second`, in board
  /// coordinates: its middle between them, its sprite as long as their distance, turned toward
  /// `second`. A moving end inside the gap leaves the line empty; nothing without a line.
  void setPoints(ek::Vec2 first, ek::Vec2 second);
};

}  // namespace emberkin
