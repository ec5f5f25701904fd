// The whole way of a new player around the matches, through the automation interface, from an
// empty store: the tutorial offer, the login as a guest, the main menu, bot matches with a
// random deck, the result, the way back to the menu by a reload, another match without a
// reload, the logout and the login dialog again without the offer. Each step checks what is
// shown, what the labels say and what is stored.
#include <gtest/gtest.h>

#include <regex>

#include "tests/menus_fixture.hpp"

using menutest::json;
using menutest::Menus;

namespace {

// Every preference stored, as the automation interface lists them.
json stored(Menus& m) { return m.cmd({{"cmd", "prefs"}})["prefs"]; }

}  // namespace

TEST(NewPlayerPath, PastTheSkippedOfferThroughThreeBotMatchesToTheLogout) {
  Menus m(21);
  // A first launch: the offer is shown, "Tutorial" becomes "On", and the login dialog waits
  // behind it because nobody is logged in.
  EXPECT_TRUE(m.shown("tutorialScreen"));
  EXPECT_TRUE(m.shown("loginDialog"));
  EXPECT_FALSE(m.shown("PlayButton"));
  EXPECT_EQ(stored(m)["Tutorial"], "On");
  EXPECT_FALSE(stored(m).contains("LoginMode"));

  // Skipping the offer stores "Off" and leaves the login dialog in front.
  m.press("SkipTutorialButton");
  EXPECT_FALSE(m.shown("tutorialScreen"));
  EXPECT_TRUE(m.shown("loginDialog"));
  EXPECT_EQ(stored(m)["Tutorial"], "Off");

  // The guest login makes the profile and opens the title menu without a reload.
  m.press("GuestLoginButton");
  json p = stored(m);
  const std::string guest = p["playername"].get<std::string>();
  EXPECT_TRUE(std::regex_match(guest, std::regex("Ghost[1-9][0-9]{0,3}"))) << guest;
  EXPECT_EQ(p["fbid"], "0");
  EXPECT_EQ(p["level"], 1);
  EXPECT_EQ(p["PlayerExp"], "0");
  EXPECT_EQ(p["LoginMode"], "Guest");
  EXPECT_TRUE(m.shown("PlayButton"));
  EXPECT_EQ(m.label("PlayerName"), guest);
  EXPECT_EQ(m.label("PlayerLevelLabel"), "1");
  EXPECT_TRUE(m.shown("SettingsSignIn") || !m.shown("SettingsPanel"));
  EXPECT_FALSE(m.obj("LogoutButton").activeSelf());
  EXPECT_TRUE(m.obj("SettingsSignIn").activeSelf());

  // The play menu: no deck yet, so the preview's notice and the cover say so.
  m.press("PlayButton");
  EXPECT_TRUE(m.shown("PlayModePanel"));
  EXPECT_TRUE(m.shown("MenuNoDeckNotice"));
  EXPECT_TRUE(m.shown("NoDeckCover"));
  EXPECT_TRUE(m.shown("mAchievementsButton"));
  EXPECT_FALSE(m.shown("mSettingsButton"));
  EXPECT_EQ(m.obj("ModePvP").sprite->picture, "button_selected");
  m.press("ModeBots", 0.3);
  EXPECT_EQ(m.obj("ModeBots").sprite->picture, "button_selected");
  EXPECT_EQ(m.obj("ModePvP").sprite->picture, "button");

  // A bot match with no deck asks first, without the loading screen.
  m.press("FindMatchButton", 0.3);
  EXPECT_TRUE(m.shown("NoDeckDialog"));
  EXPECT_FALSE(m.shown("LoadingScreen"));
  m.press("RandomDeckBot", 0.3);
  EXPECT_FALSE(m.shown("NoDeckDialog"));
  EXPECT_TRUE(m.shown("LoadingScreen"));
  EXPECT_FALSE(stored(m)["MyDeck"].get<std::string>().empty());
  ASSERT_TRUE(m.waitForMatch());
  EXPECT_FALSE(m.shown("MainMenu"));
  EXPECT_EQ(stored(m)["BotMatches"], 1);
  EXPECT_TRUE(m.state()["singlePlayer"].get<bool>());

  // Played to its end: the plain bot match's result, nothing stored by the end.
  const json before = stored(m);
  ASSERT_TRUE(m.playToTheEnd());
  EXPECT_GT(m.state()["round"].get<int>(), 2) << "a match played over several turns";
  m.advance(4);
  EXPECT_TRUE(m.shown("SinglePlayerEndScreen"));
  EXPECT_EQ(stored(m)["Wins"], before["Wins"]);
  EXPECT_EQ(stored(m)["PlayerExp"], before["PlayerExp"]);

  // Back to the menu: the scene reloads and the login screen goes straight to the title menu.
  const ek::GameObject* oldRoot = &m.obj("UI Root");
  m.press("BackToMenuButton", 0.5);
  EXPECT_NE(&m.obj("UI Root"), oldRoot) << "the way back to the menu reloads the scene";
  EXPECT_TRUE(m.shown("MainMenu"));
  EXPECT_TRUE(m.shown("PlayButton"));
  EXPECT_FALSE(m.shown("loginDialog"));
  EXPECT_FALSE(m.shown("tutorialScreen"));
  EXPECT_EQ(m.label("PlayerName"), guest);
  // The way out of the match shows the advertisement in the new scene; a tap closes it.
  EXPECT_TRUE(m.shown("AdInterstitial"));
  m.press("AdVeil", 0.3);
  EXPECT_FALSE(m.shown("AdInterstitial"));

  // Another bot match, now with the stored deck, and after it one more without a reload.
  m.press("PlayButton");
  EXPECT_FALSE(m.shown("NoDeckCover"));
  m.press("ModeBots", 0.3);
  m.press("FindMatchButton", 0.3);
  EXPECT_FALSE(m.shown("NoDeckDialog"));
  ASSERT_TRUE(m.waitForMatch());
  EXPECT_EQ(stored(m)["BotMatches"], 2);
  ASSERT_TRUE(m.playToTheEnd());
  m.advance(4);
  const ek::GameObject* root = &m.obj("UI Root");
  m.press("PlayAgainButton", 0.5);
  ASSERT_TRUE(m.waitForMatch());
  EXPECT_EQ(&m.obj("UI Root"), root) << "play again starts the next bot match on the same scene";
  EXPECT_EQ(stored(m)["BotMatches"], 3);
  EXPECT_FALSE(m.state()["ended"].get<bool>());

  // Leaving the match for the menu, then the logout from the settings.
  m.back();
  EXPECT_TRUE(m.shown("QuitScreen"));
  m.press("QuitConfirm", 0.5);
  EXPECT_TRUE(m.shown("PlayButton"));
  if (m.shown("AdInterstitial")) m.press("AdVeil", 0.3);  // one interstitial a run, then videos
  m.press("mSettingsButton");
  EXPECT_FALSE(m.shown("LogoutButton"));  // the settings offer a guest the sign-in instead
  EXPECT_TRUE(m.shown("SettingsSignIn"));
  m.press("SettingsClose");
  EXPECT_TRUE(m.shown("PlayButton"));
  m.press("PlayerLogout");
  json after = stored(m);
  EXPECT_EQ(after["Tutorial"], "Off");
  EXPECT_FALSE(after.contains("playername"));
  EXPECT_FALSE(after.contains("MyDeck"));
  EXPECT_FALSE(after.contains("LoginMode"));
  EXPECT_TRUE(m.shown("loginDialog"));
  EXPECT_FALSE(m.shown("PlayButton"));

  // The next load shows the login dialog and no offer.
  m.ctx().requestReload();
  m.advance(1.2);
  EXPECT_TRUE(m.shown("loginDialog"));
  EXPECT_FALSE(m.shown("tutorialScreen"));
  EXPECT_FALSE(m.shown("PlayButton"));
  EXPECT_EQ(stored(m)["Tutorial"], "Off");
}

#if __has_include("tests/tutorial_walk.hpp")
#include "tests/tutorial_walk.hpp"
#define EMBERKIN_HAVE_TUTORIAL_WALK 1
#endif

// The start of a new player who takes the tutorial: the offer, the tutorial match played to its
// end by following its dialogs, its end screen's way on, then the login dialog without the
// offer, the guest login and the main menu.
TEST(NewPlayerPath, TheTutorialMatchThenTheLoginAsAGuest) {
#ifndef EMBERKIN_HAVE_TUTORIAL_WALK
  GTEST_SKIP() << "the tutorial's walk is not in this tree";
#else
  Menus m(23);
  ASSERT_TRUE(m.shown("tutorialScreen"));
  EXPECT_EQ(stored(m)["Tutorial"], "On");
  m.press("StartTutorialButton", 0.2);
  EXPECT_FALSE(m.shown("tutorialScreen"));
  tutorialwalk::Walk walk;
  walk.send = [&m](const json& c) { return m.cmd(c); };
  walk.play();
  ASSERT_TRUE(m.shown("TutorialEndScreen"));
  EXPECT_FALSE(stored(m).contains("LoginMode")) << "the tutorial logs nobody in";

  m.press("TutorialEndButton", 1.5);  // its way on reloads the scene
  EXPECT_EQ(stored(m)["Tutorial"], "Off");
  EXPECT_FALSE(m.shown("tutorialScreen"));
  EXPECT_TRUE(m.shown("loginDialog"));
  EXPECT_FALSE(m.shown("Board"));
  m.press("GuestLoginButton");
  EXPECT_EQ(stored(m)["LoginMode"], "Guest");
  EXPECT_TRUE(m.shown("PlayButton"));
  m.press("PlayButton");
  EXPECT_TRUE(m.shown("PlayModePanel"));
#endif
}
