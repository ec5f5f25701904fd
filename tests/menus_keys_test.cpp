// Keyboard shortcuts of the window: Enter opens the play menu from the title and presses Start
// on the play menu, Space ends the player's turn; each only when a tap on the same control would
// reach it (a dialog over it keeps it from the key as from the finger).
#include <gtest/gtest.h>

#include "tests/menus_fixture.hpp"

using menutest::guestStore;
using menutest::Menus;

namespace {

void key(Menus& m, const char* k, double after = 1.2) {
  menutest::json r = m.cmd({{"cmd", "key"}, {"key", k}});
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  m.advance(after);
}

}  // namespace

TEST(MenuKeys, EnterOpensThePlayMenuAndPressesStart) {
  Menus m(3, guestStore());
  m.advance(1.2);
  ASSERT_TRUE(m.shown("PlayButton"));
  key(m, "enter");
  EXPECT_TRUE(m.shown("PlayModePanel"));
  m.press("ModeBots", 0.3);
  key(m, "enter", 0.5);
  EXPECT_TRUE(m.shown("NoDeckDialog")) << "Start, without a deck, asks about a random one";
  // The dialog lies over Start: Enter does nothing more, Escape closes the dialog.
  key(m, "enter", 0.5);
  EXPECT_TRUE(m.shown("NoDeckDialog"));
  EXPECT_FALSE(m.shown("LoadingScreen"));
}

TEST(MenuKeys, EnterDoesNothingUnderTheQuitDialog) {
  Menus m(3, guestStore());
  m.advance(1.2);
  m.back(0.5);
  ASSERT_TRUE(m.shown("MenuQuitScreen"));
  key(m, "enter");
  EXPECT_FALSE(m.shown("PlayModePanel"));
  EXPECT_TRUE(m.shown("MenuQuitScreen"));
}

TEST(MenuKeys, SpaceEndsTheTurnLikeTheEndTurnControl) {
  Menus m(3, guestStore());
  m.advance(1.2);
  m.press("PlayButton");
  m.press("ModeBots", 0.3);
  m.press("FindMatchButton", 0.5);
  m.press("RandomDeckBot", 0.5);
  ASSERT_TRUE(m.waitForMatch());
  // Wait for the dealing to settle and the player's first turn.
  for (int i = 0; i < 20 && !(m.state().value("turn", "") == "A" && m.shown("EndTurnButton")); ++i)
    m.advance(0.5);
  m.advance(3);
  const int round = m.state().value("round", 0);
  ASSERT_EQ(m.state().value("turn", ""), "A");
  key(m, "space", 0.5);
  EXPECT_EQ(m.state().value("round", 0), round + 1);
}
