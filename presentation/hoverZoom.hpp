#pragma once
// The large view on hover: a mouse resting on a card, in the hand or on the battlefield, shows
// the card in the zoom panel after a short moment, and moving off it hides the panel again.
// Only a pointer that moved with no button down is a hover, so taps and drags (a finger, the
// automation interface) never open it; a press cancels it and leaves the press's own zoom rules
// in charge. The opponent's hidden hand cards show nothing.
#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class zoomManager;

class hoverZoom : public ek::BehaviourT<hoverZoom> {
 public:
  static constexpr const char* kTypeName = "hoverZoom";
  static constexpr double kRestSeconds = 0.35;
  ek::Ref<ek::GameObject> panel;  // the zoom panel

  void remap(const ek::CloneMap& m) override { m(panel); }
  void update() override;
  /// The card a hover shows: the hovered object or one of its parents with a zoom handler,
  /// face up; nullptr otherwise.
  static zoomManager* cardUnder(ek::GameObject* hovered);

 private:
  void hide();
  ek::Vec2 last_{-1e9f, -1e9f};
  bool moved_ = false;       // the pointer moved with no button down since the last press
  double restedFor_ = 0;     // seconds the pointer has rested on the same card
  ek::Ref<ek::GameObject> card_;  // the card rested on
  bool showing_ = false;
};

}  // namespace emberkin
