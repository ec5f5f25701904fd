/*
 * Passes a click on to the clock's countDown, or throws when there is none.
 */
#include "match/EndTurnControl.hpp"

#include "match/countDown.hpp"

namespace emberkin {

void EndTurnControl::onClick() {
  auto* cd = clock->get<countDown>();
  if (!cd) throw ek::MissingObject("'" + clock->name + "' carries no countDown");
  cd->changeTurn();
}

}  // namespace emberkin
