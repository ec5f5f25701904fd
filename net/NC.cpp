#include "net/NC.hpp"

#include "engine/context.hpp"
#include "match/matchStatics.hpp"

namespace emberkin {

void NC::awake() { registerMoves(); }

void NC::update() {
  if (!held_.empty()) runHeld();
  ek::GameObject* own = player1godGlow.get();
  ek::GameObject* enemy = player2godGlow.get();
  if (!own || !enemy) return;
  const int32_t r = ctx().statics<countDownStatics>().roundNum;
  // On the side-B client the parities are exchanged: its own turns are the even rounds.
  const bool master = ctx().room().isMasterClient();
  const bool ownParity = master ? (r % 2 != 0) : (r % 2 == 0 && r != 0);
  const bool enemyParity = master ? (r % 2 == 0 && r != 0) : (r % 2 != 0);
  if (ownParity && !own->activeSelf()) {
    own->setActive(true);
    enemy->setActive(false);
  } else if (enemyParity && !enemy->activeSelf()) {
    own->setActive(false);
    enemy->setActive(true);
  }
}

}  // namespace emberkin
