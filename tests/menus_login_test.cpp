// The login screen's and the play modes' edge cases: guest names, what each login mode sends at
// the start step, the random opponent naming the player, the sign-in dialog against the
// server's answers, no network, and a search cancelled before the disguised match.
#include <gtest/gtest.h>

#include <regex>

#include "protocol/profile/wire.hpp"
#include "shell/LoginScript.hpp"
#include "shell/TextField.hpp"
#include "shell/PlayModeManager.hpp"
#include "tests/menus_fixture.hpp"

using menutest::json;
using menutest::Menus;

namespace {

std::unique_ptr<ek::Prefs> storeWith(const std::string& mode) {
  auto prefs = std::make_unique<ek::MemoryPrefs>();
  prefs->setString("1.6vReset", "false");
  prefs->setString("Tutorial", "Off");
  if (!mode.empty()) prefs->setString("LoginMode", mode);
  prefs->setString("playername", "Tess");
  prefs->setString("fbid", "4242");
  prefs->setString("PlayerExp", "0");
  return prefs;
}

size_t count(const Menus& m, const std::string& needle) {
  size_t n = 0;
  for (auto& r : m.web->requests())
    if (r.url.find(needle) != std::string::npos || r.body.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace

TEST(GuestLogin, NamesRunFromGhost1ToGhost9998) {
  Menus m(5, storeWith(""));
  auto& login = *m.obj("LoginScreen").get<emberkin::LoginScript>();
  int lowest = 10000, highest = 0;
  for (int i = 0; i < 3000; ++i) {
    login.OnGuestLogin();
    ASSERT_TRUE(std::regex_match(login.name, std::regex("Ghost[1-9][0-9]*"))) << login.name;
    const int n = std::stoi(login.name.substr(5));
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
  }
  EXPECT_GE(lowest, 1);
  EXPECT_LE(highest, 9998);
  EXPECT_LT(lowest, 100);
  EXPECT_GT(highest, 9900);
  EXPECT_EQ(count(m, "updateGuestLogin"), 3000u) << "each guest login is announced";
}

struct StartCase {
  const char* mode;
  bool loginDialog, upload, fbButton;
};

class StartStep : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartStep, ShowsAndSendsByTheLoginMode) {
  const StartCase c = GetParam();
  Menus m(5, storeWith(c.mode));
  m.advance(1.2);
  EXPECT_EQ(m.shown("loginDialog"), c.loginDialog);
  EXPECT_EQ(m.shown("PlayButton"), !c.loginDialog);
  EXPECT_EQ(count(m, "getRandomPlayers"), 1u) << "the random opponent is asked at every load";
  EXPECT_EQ(count(m, std::string(emberkin::profileproto::setPlayerProfile)), c.upload ? 1u : 0u);
  if (!c.loginDialog) {
    EXPECT_EQ(m.obj("SettingsSignIn").activeSelf(), c.fbButton);
    EXPECT_EQ(m.obj("LogoutButton").activeSelf(), !c.fbButton);
    EXPECT_EQ(m.label("PlayerName"), "Tess");
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, StartStep,
                         ::testing::Values(StartCase{"", true, false, true},
                                           StartCase{"Guest", false, false, true},
                                           StartCase{"FB", false, true, false}),
                         [](const auto& i) {
                           return std::string(*i.param.mode ? i.param.mode : "Nobody");
                         });

TEST(RandomOpponent, ARepliedOwnProfileIsAskedAgainAndThePicturesFollowEachReply) {
  Menus m(5, storeWith("Guest"));
  m.advance(0.2);
  ASSERT_EQ(count(m, "getRandomPlayers"), 1u);
  auto answer = [&](const std::string& id) {
    for (size_t i = 0; i < m.web->requests().size(); ++i) {
      const auto& r = m.web->requests()[i];
      if (!r.answered && r.url.find("getRandomPlayers") != std::string::npos) {
        m.web->reply(i, R"({"Profiles":{"player":[{"name":"Rook","id":")" + id +
                            R"(","level":"900"}]}})");
        m.advance(0.2);
        return;
      }
    }
    FAIL() << "no random-opponent request waiting";
  };
  answer("4242");  // the player itself
  EXPECT_EQ(count(m, "getRandomPlayers"), 2u);
  EXPECT_EQ(count(m, "/4242/picture"), 2u) << "both pictures after the reply";
  answer("77");
  EXPECT_EQ(count(m, "getRandomPlayers"), 2u);
  EXPECT_EQ(count(m, "/77/picture"), 1u);
  EXPECT_EQ(m.prefs().getString("RnOpponentName"), "Rook");
  EXPECT_EQ(m.prefs().getString("RnOpponentId"), "77");
  EXPECT_EQ(m.prefs().getInt("RnOpponentLevel"), 900);
}

TEST(NoNetwork, TheGuestLoginCompletesAndTheLastOpponentStays) {
  auto prefs = storeWith("");
  prefs->setString("RnOpponentName", "Old");
  Menus m(5, std::move(prefs));
  for (size_t i = 0; i < m.web->requests().size(); ++i) m.web->fail(i);
  m.advance(0.2);
  m.press("GuestLoginButton");
  EXPECT_EQ(m.prefs().getString("LoginMode"), "Guest");
  EXPECT_TRUE(m.shown("PlayButton"));
  EXPECT_EQ(m.prefs().getString("RnOpponentName"), "Old");
}

TEST(SignIn, AnAcceptedSignInRestoresTheServersProfileAndARefusalIsShown) {
  Menus m(5, storeWith(""));
  m.advance(0.2);
  m.press("SignInButton", 0.2);
  ASSERT_TRUE(m.shown("SignInDialog"));
  m.press("SignInSubmit", 0.2);
  EXPECT_EQ(m.label("SignInMessage"), "Enter a name and a password.");
  m.cmd({{"cmd", "type"}, {"text", "tess"}});
  m.tap("SignInPassword");
  m.cmd({{"cmd", "type"}, {"text", "hunter22"}});
  EXPECT_EQ(m.obj("SignInPassword").childNamed("Text")->label->text, "********");
  m.cmd({{"cmd", "key"}, {"key", "backspace"}});
  EXPECT_EQ(m.obj("SignInPassword").childNamed("Text")->label->text, "*******");
  m.cmd({{"cmd", "type"}, {"text", "2"}});
  m.cmd({{"cmd", "key"}, {"key", "enter"}});
  m.advance(0.1);
  // Sent once, and nowhere kept: the field is empty and the log never shows it.
  EXPECT_TRUE(m.obj("SignInPassword").get<emberkin::TextField>()->text.empty());
  for (auto& l : m.cmd({{"cmd", "log"}})["lines"])
    EXPECT_EQ(l["text"].get<std::string>().find("hunter22"), std::string::npos);
  size_t signin = SIZE_MAX;
  for (size_t i = 0; i < m.web->requests().size(); ++i)
    if (m.web->requests()[i].url.find("/signin") != std::string::npos) signin = i;
  ASSERT_NE(signin, SIZE_MAX);
  EXPECT_NE(m.web->requests()[signin].body.find("hunter22"), std::string::npos);
  EXPECT_EQ(m.prefs().getString("hunter22"), "");
  m.web->reply(signin, R"({"error":"wrong password"})", 403);
  m.advance(0.2);
  EXPECT_NE(m.label("SignInMessage").find("wrong password"), std::string::npos);
  EXPECT_EQ(m.prefs().getString("LoginMode"), "");

  // Again, accepted: the profile is asked for, and the server's one is restored.
  m.tap("SignInPassword");
  m.cmd({{"cmd", "type"}, {"text", "hunter22"}});
  m.press("SignInSubmit", 0.2);
  for (size_t i = 0; i < m.web->requests().size(); ++i)
    if (!m.web->requests()[i].answered && m.web->requests()[i].url.find("/signin") != std::string::npos)
      m.web->reply(i, R"({"id":"555","name":"tess","token":"tok"})");
  m.advance(0.2);
  EXPECT_EQ(m.prefs().getString("LoginMode"), "FB");
  EXPECT_EQ(m.prefs().getString("AccessToken"), "tok");
  size_t get = SIZE_MAX;
  for (size_t i = 0; i < m.web->requests().size(); ++i)
    if (m.web->requests()[i].url.find("getPlayer") != std::string::npos) get = i;
  ASSERT_NE(get, SIZE_MAX);
  EXPECT_NE(m.web->requests()[get].url.find("555"), std::string::npos);
  m.web->reply(get, R"({"Profiles":{"player":[{"name":"tess","id":"555","level":"1500","pLevel":"3",)"
                    R"("Wins":"4","MatchesPlayed":"9","HighestDamageDone":"0","HighestDamageRecieved":"0",)"
                    R"("SpellCardsUsed":"0","TauntsDropped":"0","LongestMatchTime":"0",)"
                    R"("ShortestMatchTime":"0","LongestWinStreak":"2","BotMatches":"1"}]}})");
  m.advance(1.5);  // restored, then the menu of the next load
  EXPECT_EQ(m.prefs().getString("playername"), "tess");
  EXPECT_EQ(m.prefs().getString("PlayerExp"), "1500");
  EXPECT_TRUE(m.shown("PlayButton"));
  EXPECT_FALSE(m.shown("loginDialog"));
  EXPECT_TRUE(m.obj("LogoutButton").activeSelf());
  EXPECT_EQ(m.label("PlayerLevelLabel"), "3");
}

TEST(Search, WithoutInternetTheNoConnectionDialogComesFirstEvenWithoutADeck) {
  Menus m(5, storeWith("Guest"));
  m.advance(1.2);
  m.device->internetReachable = false;
  m.press("PlayButton");
  m.press("FindMatchButton", 0.3);
  EXPECT_TRUE(m.shown("NoInternetDialog"));
  EXPECT_FALSE(m.shown("NoPvPDeckDialog"));
  m.press("CloseNoInternet", 0.3);
  EXPECT_FALSE(m.shown("NoInternetDialog"));
  m.device->internetReachable = true;
  m.press("FindMatchButton", 0.3);
  EXPECT_TRUE(m.shown("NoPvPDeckDialog"));
}

TEST(Search, CancelledBefore25SecondsLeavesPvPMatchesUnchanged) {
  auto prefs = storeWith("Guest");
  prefs->setInt("PvPMatches", 4);
  Menus m(5, std::move(prefs));
  m.advance(1.2);
  m.press("PlayButton");
  m.obj("MenuControllers").get<emberkin::PlayModeManager>()->startPvPMatchWithRandomDeck();
  m.advance(0.2);
  ASSERT_TRUE(m.shown("FindingMatchDialog"));
  EXPECT_FALSE(m.obj("God1Button").touch->enabled);
  EXPECT_FALSE(m.shown("MenuBackButton"));
  m.advance(20);
  m.press("CancelFindMatch", 0.3);
  EXPECT_FALSE(m.shown("FindingMatchDialog"));
  EXPECT_TRUE(m.obj("God1Button").touch->enabled);
  m.advance(30);
  EXPECT_EQ(m.prefs().getInt("PvPMatches"), 4);
  EXPECT_FALSE(m.state().value("inMatch", false));
}
