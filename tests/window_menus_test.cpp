// From launch to a finished match with the mouse alone, in the window on SDL's dummy driver:
// real mouse clicks, put on the window's event queue at the places the screens are drawn, skip
// the tutorial offer, log in as a guest, turn the music down on the options screen, open the
// play menu, choose the bot, take a random deck, rest the mouse on a hand card for its large
// view, play every turn by dragging cards and attacks and clicking the end-turn control until a
// god falls, and go back to the menu.
#include <gtest/gtest.h>

#include "match/countDown.hpp"
#include "presentation/UIDragDropItem1.hpp"
#include "match/matchSeams.hpp"
#include "tests/window_game_fixture.hpp"

namespace {

using windowgame::Game;
namespace names = emberkin::names;

// Clicks the middle of the control named `name` and lets `after` seconds pass, drawn.
void clickOn(Game& g, const char* name, double after = 1.2) {
  ASSERT_TRUE(g.obj(name).activeInHierarchy()) << name << " is not shown";
  g.click(g.obj(name).worldPosition());
  g.idle(after);
  g.frame();
}

emberkin::countDown& clockOf(Game& g) {
  return *g.scene().root().getInChildren<emberkin::countDown>();
}

bool mayAct(ek::GameObject& card) {
  auto* unit = card.get<emberkin::UnitHandlerSeam>();
  return unit && unit->getCanPlayThisRound();
}

// One turn of side A made of mouse drags: every hand card onto the first free slot of the own
// battlefield (a spell onto the enemy god), then every unit that may act against the enemy god,
// or its cards when a taunt keeps the god out of reach; then the end-turn control.
void playTurnWithTheMouse(Game& g) {
  const ek::Vec2 god = g.obj("god_RemoteA").worldPosition();
  for (int h = 0; h < 6; ++h) {
    ek::GameObject* card = g.cardOn(names::handA, h);
    if (!card) continue;
    int free = -1;
    for (int s = 0; s < 8 && free < 0; ++s)
      if (!g.cardOn(names::battlefieldA, s)) free = s;
    const ek::Vec2 to = free >= 0 ? g.obj(names::battlefieldA).child(free).worldPosition() : god;
    g.drag(card->worldPosition(), to);
    g.idle(1.0);
    if (card->destroyed() || card->parent() == nullptr || g.cardOn(names::handA, h) != card) continue;
    g.drag(card->worldPosition(), god);  // a spell, or a card the slot refused
    g.idle(1.0);
  }
  for (int s = 0; s < 8; ++s) {
    ek::GameObject* unit = g.cardOn(names::battlefieldA, s);
    if (!unit || !mayAct(*unit)) continue;
    g.drag(unit->worldPosition(), god);
    g.idle(2.5);
    for (int e = 0; e < 8; ++e) {
      unit = g.cardOn(names::battlefieldA, s);
      if (!unit || !mayAct(*unit)) break;
      if (ek::GameObject* enemy = g.cardOn(names::battlefieldRemoteA, e)) {
        g.drag(unit->worldPosition(), enemy->worldPosition());
        g.idle(2.5);
      }
    }
    if (clockOf(g).gameEnded) return;
  }
  if (!clockOf(g).gameEnded && clockOf(g).isMyRound()) g.click(g.obj("EndTurnButton").worldPosition());
}

}  // namespace

TEST(WindowMenus, FromLaunchToAFinishedMatchWithTheMouseAlone) {
  Game g(9, "");  // a first launch: nothing stored
  g.frames(0.5);
  ASSERT_TRUE(g.obj("tutorialScreen").activeInHierarchy());
  clickOn(g, "SkipTutorialButton");
  clickOn(g, "GuestLoginButton");
  ASSERT_TRUE(g.obj("PlayButton").activeInHierarchy());
  clickOn(g, "mSettingsButton");
  clickOn(g, "OptionsButton", 0.3);
  clickOn(g, "OptionMusicLess", 0.2);
  EXPECT_EQ(g.ctx().prefs().getInt("OptionMusicVolume"), 9);
  clickOn(g, "OptionsClose", 0.3);
  EXPECT_FALSE(g.obj("OptionsDialog").activeInHierarchy());
  clickOn(g, "SettingsClose");
  clickOn(g, "PlayButton");
  clickOn(g, "ModeBots", 0.3);
  clickOn(g, "FindMatchButton", 0.5);
  ASSERT_TRUE(g.obj("NoDeckDialog").activeInHierarchy());
  clickOn(g, "RandomDeckBot", 0.5);
  ASSERT_TRUE(g.idleUntil(20, [&] {
    auto* cd = g.scene().root().getInChildren<emberkin::countDown>();
    return cd && g.clockStatics().roundNum == 1 && g.firstHandCard() >= 0;
  })) << "the bot match did not start";
  EXPECT_FALSE(g.obj("MainMenu").activeInHierarchy());
  g.screenshot("menus_window_match_started");
  // The mouse, no button down, rests on the first hand card: its large view comes, and goes
  // when the mouse leaves it.
  ASSERT_TRUE(g.idleUntil(10, [&] { return clockOf(g).isMyRound(); }));
  g.idle(3.5);
  const ek::Vec2 hand = g.cardOn(names::handA, g.firstHandCard())->worldPosition();
  g.motion(hand, {640, 360});
  g.idle(0.6);
  g.frame();
  EXPECT_TRUE(g.obj("ZoomPanel").activeInHierarchy()) << "the hovered card's large view";
  g.screenshot("menus_window_hover");
  g.motion({640, 360}, hand);
  g.idle(0.2);
  EXPECT_FALSE(g.obj("ZoomPanel").activeInHierarchy());

  for (int turn = 0; turn < 80 && !clockOf(g).gameEnded; ++turn) {
    ASSERT_TRUE(g.idleUntil(60, [&] { return clockOf(g).gameEnded || clockOf(g).isMyRound(); }));
    if (clockOf(g).gameEnded) break;
    g.idle(3.5);  // the new round's cards arrive
    playTurnWithTheMouse(g);
    g.idle(0.5);
  }
  ASSERT_TRUE(clockOf(g).gameEnded) << "no god fell in 80 turns";
  ASSERT_TRUE(g.idleUntil(10, [&] { return g.obj("BackToMenuButton").activeInHierarchy(); }));
  g.idle(2.5);  // the result panel's controls fade in
  g.frame();
  g.screenshot("menus_window_match_result");
  clickOn(g, "BackToMenuButton", 1.5);
  EXPECT_TRUE(g.obj("MainMenu").activeInHierarchy());
  EXPECT_TRUE(g.obj("PlayButton").activeInHierarchy()) << "back at the title menu, logged in";
  EXPECT_FALSE(g.obj("loginDialog").activeInHierarchy());
}
