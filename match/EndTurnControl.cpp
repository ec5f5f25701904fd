/*
 * Routes taps and the space bar into one click handler, which passes the turn change to the
 * clock's countDown.
 */
#include "match/EndTurnControl.hpp"

#include "engine/input.hpp"
#include "engine/scene.hpp"
#include "match/countDown.hpp"

namespace emberkin {

void EndTurnControl::onClick() {
  auto* cd = clock->get<countDown>();
  // A miswired clock throws here, so the tap isn't silently lost.
  if (!cd) throw ek::MissingObject("'" + clock->name + "' carries no countDown");
  cd->changeTurn();
}

void EndTurnControl::update() {
  if (scene().input().keyPressed("space")) scene().input().clickIfReachable(gameObject());
}

}  // namespace emberkin
