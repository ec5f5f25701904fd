/*
 * Each update feeds the hovered card into a rest timer that opens the panel; a press, a lost card
 * or a change of card restarts it from zero.
 */
#include "presentation/hoverZoom.hpp"

#include "cards/cardStats.hpp"
#include "engine/input.hpp"
#include "engine/scene.hpp"
#include "presentation/zoomManager.hpp"

namespace emberkin {

zoomManager* hoverZoom::cardUnder(ek::GameObject* o) {
  // Checks the object and up to three ancestors; the nearest zoom handler decides, even when its
  // card is face down.
  for (int up = 0; o && up < 4; ++up, o = o->parent())
    if (auto* zoom = o->get<zoomManager>()) {
      const auto* cs = o->get<cardStats>();
      const ek::GameObject* front = cs ? cs->cardFront.get() : nullptr;
      return front && front->activeInHierarchy() ? zoom : nullptr;
    }
  return nullptr;
}

void hoverZoom::hide() {
  // A panel this hover did not open is left alone.
  if (showing_)
    if (ek::GameObject* p = panel.get()) p->setActive(false);
  showing_ = false;
  restedFor_ = 0;
}

void hoverZoom::update() {
  ek::PointerInput& in = scene().input();
  const ek::Vec2 at = in.position();
  if (in.pressed()) {
    // A press: its own zoom rules take over, and a new hover needs a new move.
    moved_ = false;
    // Cleared without hiding the panel, so a later hide() cannot close what the press shows.
    showing_ = false;
    restedFor_ = 0;
    last_ = at;
    return;
  }
  if (at.x != last_.x || at.y != last_.y) moved_ = true;
  last_ = at;
  zoomManager* zoom = moved_ ? cardUnder(in.hovered()) : nullptr;
  if (!zoom) {
    hide();
    card_.reset();
    return;
  }
  if (card_.get() != &zoom->gameObject()) {
    hide();
    card_ = zoom->gameObject().ref();
  }
  // Moving within one card keeps the time: with 0.1 s updates the panel opens on the fourth.
  restedFor_ += deltaTime();
  if (!showing_ && restedFor_ >= kRestSeconds)
    if (ek::GameObject* p = panel.get()) {
      zoom->showIn(*p);
      showing_ = true;
    }
}

}  // namespace emberkin
