// The large view on hover: a mouse resting on a face-up card shows it in the zoom panel after a
// moment and moving off hides it; a tap with no mouse move before it (a finger, the automation
// interface) never opens it, and the opponent's hidden cards show nothing.
#include <gtest/gtest.h>

#include "tests/menus_fixture.hpp"

using menutest::guestStore;
using menutest::Menus;

namespace {

// The first card in a holder's slots.
ek::GameObject* firstCardIn(Menus& m, const std::string& holder) {
  for (auto& slot : m.obj(holder).children())
    for (auto& card : slot->children())
      if (card->activeInHierarchy() && card->touch) return card.get();
  return nullptr;
}

void inMatch(Menus& m) {
  m.advance(1.2);
  m.press("PlayButton");
  m.press("ModeBots", 0.3);
  m.press("FindMatchButton", 0.5);
  m.press("RandomDeckBot", 0.5);
  ASSERT_TRUE(m.waitForMatch());
  m.advance(6);  // the hands dealt and at rest
}

}  // namespace

TEST(HoverZoom, AMouseRestingOnAHandCardShowsItLarge) {
  Menus m(3, guestStore());
  inMatch(m);
  ek::GameObject* card = firstCardIn(m, "PlayerDeckA");
  ASSERT_NE(card, nullptr);
  ASSERT_FALSE(m.shown("ZoomPanel"));
  auto& in = m.scene().input();
  in.move(card->worldPosition() + ek::Vec2{3, 3});
  m.advance(0.1);
  EXPECT_FALSE(m.shown("ZoomPanel")) << "not at once: a passing mouse opens nothing";
  m.advance(0.5);
  ASSERT_TRUE(m.shown("ZoomPanel"));
  in.move({640, 360});  // off every card, onto the board's middle
  m.advance(0.1);
  EXPECT_FALSE(m.shown("ZoomPanel"));
}

TEST(HoverZoom, TapsAndTheOpponentsHiddenCardsOpenNothing) {
  Menus m(3, guestStore());
  inMatch(m);
  ek::GameObject* enemy = firstCardIn(m, "PlayerDeck_RemoteA");
  ASSERT_NE(enemy, nullptr);
  auto& in = m.scene().input();
  in.move(enemy->worldPosition());
  m.advance(1);
  EXPECT_FALSE(m.shown("ZoomPanel")) << "a face-down card";
  // A tap at a hand card without a move first: the pointer rests there, but no mouse hovered.
  ek::GameObject* own = firstCardIn(m, "PlayerDeckA");
  ASSERT_NE(own, nullptr);
  m.tap(own->path(), 0.1);
  m.advance(1);
  EXPECT_FALSE(m.shown("ZoomPanel"));
}
