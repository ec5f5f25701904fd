/*
 * Clears the board for the result screen: one-second tweens carry the banners and the clock away
 * while depths, the rope and the clock's state change at once. The clock's own state comes last
 * because a clock without countDown throws, and by then everything else is under way.
 */
#include "match/WinLoseManager.hpp"

#include "engine/scene.hpp"
#include "match/boardHelpers.hpp"
#include "match/countDown.hpp"
#include "match/matchEndNames.hpp"

namespace emberkin {

void WinLoseManager::setUp() {
  auto& tw = scene().tweens();
  if (auto* banner = myHolder.get()) {
    if (auto* place = myHolderPosIn.get()) {
      // The tween ends a second later, so it keeps refs and tests them again; the parent test
      // makes the completion of a repeated run do nothing.
      const ek::Ref<ek::GameObject> b = banner->ref(), p = place->ref();
      tw.moveToObject(*banner, *place, 1.f, {.onComplete = [b, p] {
        if (b && p && b->parent() != p.get()) reparentKeepWorld(*b, *p);
      }});
    }
    // Above the result screen: the banner, its picture under its name.
    if (banner->sprite) banner->sprite->depth = endnames::resultBannerDepth;
    if (auto* pic = refDP.get()) {
      if (pic->sprite) pic->sprite->depth = endnames::resultPictureDepth;
      if (pic->texture) pic->texture->depth = endnames::resultPictureDepth;
    }
    for (auto& c : banner->children())
      if (c->label) c->label->depth = endnames::resultNameDepth;
    banner->setActive(false);
  }
  if (auto* banner = enemyHolder.get())
    if (auto* out = enemyHolderOut.get()) tw.moveToObject(*banner, *out, 1.f);
  if (auto* c = clock.get())
    if (auto* out = countDownOut.get()) tw.moveToObject(*c, *out, 1.f);
  if (auto* r = rope.get()) r->setActive(false);
  if (auto* c = clock.get()) {
    auto* cd = c->get<countDown>();
    if (!cd) throw ek::MissingObject("'" + c->name + "' carries no countDown");
    cd->gameEnded = true;
    cd->matchTimeRegister();
  }
}

}  // namespace emberkin
