/*
 * Works out the sprite's visibility afresh in every update; missing hands or an empty list leave
 * it shown.
 */
#include "presentation/BehindHands.hpp"

namespace emberkin {

void BehindHands::update() {
  ek::GameObject& me = gameObject();
  if (!me.sprite) return;
  bool covered = false;
  for (auto& h : hands)
    if (const ek::GameObject* o = h.get(); o && o->activeInHierarchy()) covered = true;
  me.sprite->enabled = !covered;
}

}  // namespace emberkin
