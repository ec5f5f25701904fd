// The menu's panels as a player meets them: the player panel stays with the title and play
// menus wherever the player went before, the statistics close back to where they were opened,
// a logout closes every menu screen, the back key closes a small dialog before the screen
// under it, and no two panels a screen shows lie over each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/MainMenuManager.hpp"
#include "tests/menus_fixture.hpp"

using menutest::guestStore;
using menutest::Menus;

namespace {

// Edges in the screen's own units with y growing downward, so top is the smaller number. The
// overlap test relies on left <= right and top <= bottom, which holds as long as the sprite's
// scale is not negative.
struct Box {
  float left, top, right, bottom;
};

// The rectangle a shown sprite covers on the screen.
Box boxOf(ek::GameObject& o) {
  // The world position is taken as the sprite's centre, and the size is scaled before it is
  // halved. A 200 by 100 sprite at scale 0.5 centred on (640, 360) gives 590, 335, 690, 385. The
  // object must have a sprite, as it is read without a check.
  const ek::Vec2 c = o.worldPosition(), s = o.worldScale();
  const float w = o.sprite->size.x * s.x, h = o.sprite->size.y * s.y;
  return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at x =
// 400 and one starting there pass as neighbours.
bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A panel whose left edge is exactly 1280 counts as put away, while one still partly inside counts
// as on the screen.
constexpr Box kScreen{0, 0, 1280, 720};  // panels moved out of it are put away

// Every pair of the named panels that are shown and on the screen, lying over each other.
std::vector<std::string> overlaps(Menus& m, const std::vector<std::string>& names) {
  std::vector<std::string> found;
  // Starting j after i compares each pair once and no panel with itself; three names give three
  // pairs.
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j) {
      // Hidden panels drop out before their boxes are measured, so a list may name panels that
      // belong to other screens.
      if (!m.shown(names[i]) || !m.shown(names[j])) continue;
      const Box a = boxOf(m.obj(names[i])), b = boxOf(m.obj(names[j]));
      if (overlap(a, kScreen) && overlap(b, kScreen) && overlap(a, b))
        found.push_back(names[i] + " over " + names[j]);
    }
  return found;
}

emberkin::MainMenuManager& menuOf(Menus& m) {
  return *m.obj("MenuControllers").get<emberkin::MainMenuManager>();
}

// Lets the menu settle on the title before a test presses anything. The check is an EXPECT because
// gtest's ASSERT macros need a function returning void; a failure is recorded and the test goes
// on.
Menus& atTitle(Menus& m) {
  m.advance(1.2);
  EXPECT_TRUE(m.shown("PlayButton"));
  return m;
}

}  // namespace

TEST(MenuPanels, ThePlayerPanelComesBackWithTheTitleAndPlayMenus) {
  struct Way {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture and reach the game only
    // through their argument.
    void (*go)(Menus&);
  };
  const Way ways[] = {
      {"the leaderboard closed",
       [](Menus& m) {
         m.press("PlayButton");
         m.press("mAchievementsButton");
         m.press("LeaderboardBack", 1.5);
       }},
      {"the statistics of the title menu closed",
       [](Menus& m) {
         m.press("StatisticsButton", 1.5);
         m.press("CloseStatistics", 1.5);
       }},
      {"the deck builder left",
       [](Menus& m) {
         m.press("PlayButton");
         m.press("BuildDeckButton", 1.5);
         m.press("DeckBuilderBack", 1.5);
       }},
      {"the information pages left, then back to the title",
       [](Menus& m) {
         m.press("mInfoButton", 1.5);
         m.back(1.5);
         m.press("PlayButton");
         m.press("MenuBackButton", 1.5);
       }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    // Each route gets a game of its own, so what one leaves behind cannot affect the next.
    Menus m(3, guestStore());
    atTitle(m);
    w.go(m);
    EXPECT_TRUE(m.shown("PlayerPanel"));
    const Box panel = boxOf(m.obj("PlayerPanel"));
    // Being shown is not enough, as a panel moved past the left edge can still be active; its
    // position is checked too.
    EXPECT_GE(panel.left, 0.f) << "the panel is at its place, not on its way out";
  }
}

TEST(MenuPanels, StatisticsCloseBackToWhereTheyWereOpened) {
  Menus title(3, guestStore());
  atTitle(title);
  title.press("StatisticsButton", 1.5);
  ASSERT_TRUE(title.shown("StatisticsScreen"));
  title.press("CloseStatistics", 1.5);
  EXPECT_FALSE(title.shown("StatisticsScreen"));
  EXPECT_FALSE(title.shown("LeaderboardScreen")) << "the title menu's statistics never had one";
  EXPECT_TRUE(title.shown("PlayButton"));

  Menus board(3, guestStore());
  atTitle(board);
  board.press("PlayButton");
  board.press("mAchievementsButton", 1.5);
  // The same button name opens the statistics here and on the title menu, so closing them has to
  // depend on where they were opened.
  board.press("StatisticsButton", 1.5);
  board.press("CloseStatistics", 1.5);
  EXPECT_TRUE(board.shown("LeaderboardScreen"));
  EXPECT_TRUE(board.shown("PlayerPanel"));
}

TEST(MenuPanels, ALogoutOverTheLeaderboardLeavesTheLoginDialogAlone) {
  Menus m(3, guestStore());
  atTitle(m);
  m.press("PlayButton");
  m.press("mAchievementsButton", 1.5);
  m.press("PlayerLogout", 1.5);
  EXPECT_TRUE(m.shown("loginDialog"));
  for (const char* gone : {"LeaderboardScreen", "PlayerPanel", "StatisticsScreen",
                           "PlayModePanel", "MenuBackButton", "mAchievementsButton"})
    EXPECT_FALSE(m.shown(gone)) << gone;
  // The manager's flag is state apart from the screen's visibility, so both are checked after the
  // logout.
  EXPECT_FALSE(menuOf(m).isLeaderBoardOpen);
  m.back(1.5);
  EXPECT_FALSE(m.shown("MenuQuitScreen")) << "the back key waits for the next login";
  EXPECT_TRUE(m.shown("loginDialog"));

  m.press("GuestLoginButton", 1.5);
  EXPECT_TRUE(m.shown("PlayButton"));
  EXPECT_TRUE(m.shown("PlayerPanel"));
  EXPECT_NE(m.label("PlayerName"), "Ghost77") << "the new guest's name, not the wiped one";
}

TEST(MenuPanels, TheBackKeyClosesASmallDialogBeforeTheScreenUnderIt) {
  for (const char* mode : {"ModeBots", "ModePvP"}) {
    SCOPED_TRACE(mode);
    Menus m(3, guestStore());
    atTitle(m);
    m.press("PlayButton");
    m.press(mode, 0.3);
    m.press("FindMatchButton", 0.5);
    std::string dialog;
    // Which dialog appears depends on the mode and on what the match lacks, so the test takes
    // whichever is shown and then expects that same one to close.
    for (const char* d : {"NoDeckDialog", "NoPvPDeckDialog", "NoInternetDialog"})
      if (m.shown(d)) dialog = d;
    ASSERT_FALSE(dialog.empty()) << "a dialog says why the match does not start";
    m.back(1.2);
    EXPECT_FALSE(m.shown(dialog));
    EXPECT_TRUE(m.shown("PlayModePanel")) << "still on the play menu";
    m.back(1.2);
    EXPECT_TRUE(m.shown("PlayButton")) << "the next back goes to the title";
  }
}

TEST(MenuPanels, TheDeckShowsItsCountAndThePlayerPanelLeavesItsSlotsFree) {
  Menus m(3, guestStore());
  atTitle(m);
  m.press("PlayButton");
  m.press("BuildDeckButton", 1.5);
  EXPECT_EQ(m.label("DeckCount"), "0 / 12");
  EXPECT_TRUE(overlaps(m, {"MyDeckDialog", "PlayerPanel", "AllAvailableCards"}).empty());
  // Cards dragged into the deck count at once.
  for (const char* card : {"Bark Ward", "Spark Bolt"}) {
    // Both cards are dropped on the same slot path, yet the count must reach 2: the second drop
    // adds a card and does not replace the first.
    menutest::json r = m.cmd({{"cmd", "drag"}, {"from", card}, {"to", "MyDeckSlots/0"}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    m.advance(0.5);
  }
  EXPECT_EQ(m.label("DeckCount"), "2 / 12");
}

TEST(MenuPanels, NoTwoPanelsOfAScreenLieOverEachOther) {
  const std::vector<std::string> panels = {"MenuDeckPreview", "MenuGodPanel", "PlayModePanel",
                                           "PlayerPanel",     "SettingsPanel", "MyDeckDialog",
                                           "AllAvailableCards"};
  Menus m(3, guestStore());
  atTitle(m);
  // The second call to overlaps runs only when the check fails, to name the offending pairs in the
  // message.
  EXPECT_TRUE(overlaps(m, panels).empty()) << ::testing::PrintToString(overlaps(m, panels));
  m.press("mSettingsButton", 1.5);
  ASSERT_TRUE(m.shown("SettingsPanel"));
  ek::GameObject& title = m.obj("GameTitle");
  // The title is text, so its lower edge is worked out from its centre plus half the font size:
  // centred at y = 100 with size 60 it would end at 130, and the panel's top may not be above
  // that.
  EXPECT_GE(boxOf(m.obj("SettingsPanel")).top,
            title.worldPosition().y + static_cast<float>(title.label->fontSize) / 2)
      << "the settings leave the game's title whole";
  EXPECT_TRUE(overlaps(m, panels).empty()) << ::testing::PrintToString(overlaps(m, panels));
  // The settings are closed first so that the last check sees the play menu's own panels.
  m.press("SettingsClose", 1.5);
  m.press("PlayButton", 1.5);
  EXPECT_TRUE(overlaps(m, panels).empty()) << ::testing::PrintToString(overlaps(m, panels));
}
