// The main menu's back key (Escape), rule by rule: the first rule that matches acts, and the
// loading screen silences it. Each case opens what its rule looks at from the title menu of a
// logged-in guest, presses the key once and checks what it did.
#include <gtest/gtest.h>

#include <functional>

#include "shell/MainMenuManager.hpp"
#include "tests/menus_fixture.hpp"

using menutest::guestStore;
using menutest::Menus;

namespace {

// Runs a table of cases through one test body: a case's open step brings the menus into a state,
// the body sends the key, and its check step reads what closed and what stayed. Cases share no
// state, since each gets a new client with the same seed and a new guest store. Several states lie
// on top of another that has its own rule, such as the statistics over the leaderboard, so the
// checks on the lower layer are what prove the order of the rules. Both the manager's flags and
// what is in view are read.
emberkin::MainMenuManager& menuOf(Menus& m) {
  return *m.obj("MenuControllers").get<emberkin::MainMenuManager>();
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The steps return void because the ASSERT macros can leave only a function of that
// kind.
struct BackKeyCase {
  const char* name;
  std::function<void(Menus&)> open;   // from the title menu to the rule's state
  std::function<void(Menus&)> check;  // after one back key
};

}  // namespace

class BackKey : public ::testing::TestWithParam<BackKeyCase> {};

TEST_P(BackKey, TheFirstMatchingRuleActs) {
  Menus m(3, guestStore());
  m.advance(1.2);
  ASSERT_TRUE(m.shown("PlayButton"));
  // A failed ASSERT inside open leaves that step alone; the key is still pressed and check still
  // runs, so the first failure printed is the one to read.
  GetParam().open(m);
  // One press, then 1.2 s for the screens to finish changing before they are read.
  m.back(1.2);
  GetParam().check(m);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BackKey,
    ::testing::Values(
        BackKeyCase{"Statistics",
                    [](Menus& m) {
                      m.press("PlayButton");
                      m.press("mAchievementsButton");
                      m.press("StatisticsButton");
                      ASSERT_TRUE(m.shown("StatisticsScreen"));
                      // The leaderboard still counts as open beneath the statistics, so its rule
                      // would match too. The check then finds the leaderboard in view, which shows
                      // that the statistics were looked at first.
                      ASSERT_TRUE(menuOf(m).isLeaderBoardOpen);
                    },
                    [](Menus& m) {
                      EXPECT_FALSE(m.shown("StatisticsScreen"));
                      EXPECT_TRUE(m.shown("PlayerPanel"));
                      EXPECT_TRUE(m.shown("LeaderboardScreen")) << "only the statistics close";
                    }},
        BackKeyCase{"InformationDialog",
                    [](Menus& m) {
                      m.press("mInfoButton");
                      ASSERT_TRUE(menuOf(m).isInfoDialogOpen);
                    },
                    [](Menus& m) {
                      EXPECT_FALSE(menuOf(m).isInfoDialogOpen);
                      EXPECT_TRUE(m.shown("mInfoButton"));
                      EXPECT_TRUE(m.shown("mSettingsButton"));
                      // The dialog lies over the title menu, whose own rule would open the quit
                      // dialog; the menu must still be the title after the key.
                      EXPECT_TRUE(menuOf(m).isMainMenu);
                    }},
        BackKeyCase{"CardDetail",
                    [](Menus& m) {
                      m.press("PlayButton");
                      m.press("BuildDeckButton");
                      // tap does not check what the press landed on, as press does, so the
                      // assertion on the card detail below does it.
                      m.tap("Page1/0/0", 0.5);
                      ASSERT_TRUE(m.shown("CardDetail"));
                    },
                    [](Menus& m) {
                      EXPECT_FALSE(m.shown("CardDetail"));
                      EXPECT_TRUE(menuOf(m).isBuildDeckOpen) << "the builder stays open";
                      EXPECT_TRUE(m.shown("DeckBuilderScreen"));
                    }},
        BackKeyCase{"Search",
                    [](Menus& m) {
                      // The text need not be a real deck for the search to open. Without a stored
                      // deck the button shows "NoPvPDeckDialog" instead, as the login tests check.
                      m.ctx().prefs().setString("MyDeck", "x");
                      m.press("PlayButton");
                      m.press("FindMatchButton", 0.3);
                      ASSERT_TRUE(m.shown("SearchingDialog"));
                    },
                    [](Menus& m) {
                      EXPECT_FALSE(m.shown("SearchingDialog"));
                      EXPECT_TRUE(m.shown("FindMatchButton"));
                      // The search switches this touch off while it runs, so closing it has to
                      // switch it on again, not merely hide the dialog.
                      EXPECT_TRUE(m.obj("MenuGod1Button").touch->enabled);
                      EXPECT_TRUE(m.shown("PlayModePanel")) << "the play menu stays";
                    }},
        BackKeyCase{"DeckBuilder",
                    [](Menus& m) {
                      m.press("PlayButton");
                      m.press("BuildDeckButton");
                      ASSERT_TRUE(menuOf(m).isBuildDeckOpen);
                    },
                    [](Menus& m) {
                      EXPECT_FALSE(menuOf(m).isBuildDeckOpen);
                      EXPECT_FALSE(m.shown("DeckBuilderScreen"));
                      EXPECT_TRUE(m.shown("PlayModePanel")) << "to the play menu, not the title";
                      EXPECT_FALSE(menuOf(m).isMainMenu);
                    }},
        BackKeyCase{"Leaderboard",
                    [](Menus& m) {
                      m.press("PlayButton");
                      m.press("mAchievementsButton");
                      ASSERT_TRUE(menuOf(m).isLeaderBoardOpen);
                    },
                    [](Menus& m) {
                      EXPECT_FALSE(menuOf(m).isLeaderBoardOpen);
                      EXPECT_FALSE(m.shown("LeaderboardScreen"));
                      EXPECT_TRUE(m.shown("PlayModePanel"));
                    }},
        BackKeyCase{"PlayMenu",
                    [](Menus& m) {
                      m.press("PlayButton");
                      ASSERT_FALSE(menuOf(m).isMainMenu);
                    },
                    [](Menus& m) {
                      EXPECT_TRUE(menuOf(m).isMainMenu);
                      EXPECT_FALSE(m.shown("MenuBackButton"));
                      // The settings button belongs to the title and the achievements button to
                      // the play menu, so this pair tells which of the two is in view.
                      EXPECT_TRUE(m.shown("mSettingsButton"));
                      EXPECT_FALSE(m.shown("mAchievementsButton"));
                    }},
        BackKeyCase{"QuitDialogShown",
                    [](Menus& m) {
                      // This is a first back key, which opens the dialog; the one sent by the test
                      // body is the second and closes it. The advertisement that came with the
                      // dialog has to go first, or the check could not tell it from a second one.
                      m.back();
                      ASSERT_TRUE(m.shown("MenuQuitScreen"));
                      m.tap("AdVeil");  // the video closes by a tap
                      ASSERT_FALSE(m.shown("AdInterstitial"));
                    },
                    [](Menus& m) {
                      EXPECT_FALSE(m.shown("MenuQuitScreen"));
                      EXPECT_FALSE(m.shown("AdInterstitial")) << "no second advertisement";
                      // Closing the dialog by key is a refusal to quit, so no request may reach
                      // the device.
                      EXPECT_FALSE(m.ctx().device().quitRequested);
                    }},
        BackKeyCase{"TitleMenu", [](Menus&) {},
                    [](Menus& m) {
                      EXPECT_TRUE(m.shown("MenuQuitScreen"));
                      EXPECT_TRUE(m.shown("AdInterstitial")) << "a video advertisement first";
                    }},
        BackKeyCase{"LoadingScreen",
                    [](Menus& m) {
                      m.press("PlayButton");
                      // The loading screen is switched on directly, over the play menu. Without it
                      // the key would lead back to the title, so a play menu that stays shows that
                      // the key was swallowed.
                      m.obj("LoadingScreen").setActive(true);
                    },
                    [](Menus& m) {
                      EXPECT_FALSE(menuOf(m).isMainMenu) << "the key does nothing while loading";
                      EXPECT_TRUE(m.shown("PlayModePanel"));
                      EXPECT_FALSE(m.shown("MenuQuitScreen"));
                    }}),
    [](const ::testing::TestParamInfo<BackKeyCase>& i) { return std::string(i.param.name); });

TEST(MenuQuit, TheQuitDialogEndsTheProgram) {
  Menus m(3, guestStore());
  m.advance(1.2);
  m.back();
  // The dialog comes with a video advertisement, which must be closed before the press can land on
  // the quit button.
  m.tap("AdVeil");
  m.press("QuitGame", 0.2);
  EXPECT_FALSE(m.shown("MenuQuitScreen"));
  // Quitting is a request noted on the device service, so the test's own process goes on and can
  // read it.
  EXPECT_TRUE(m.ctx().device().quitRequested);
}
