// The login screen's and the play modes' edge cases: guest names, what each login mode sends at
// the start step, the random opponent naming the player, the sign-in dialog against the
// server's answers, no network, and a search cancelled before the disguised match.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "protocol/profile/wire.hpp"
#include "servers/profile/tests/server_process.hpp"
#include "match/matchStatics.hpp"
#include "shell/LoginScript.hpp"
#include "shell/TextField.hpp"
#include "shell/PlayModeManager.hpp"
#include "tests/menus_fixture.hpp"

using menutest::json;
using menutest::Menus;

namespace {

// Builds a store that has already been through the start-up, so the tests begin at the login step
// or the main menu. An empty mode leaves "LoginMode" unset instead of storing an empty text. The
// "fbid" of 4242 is the identifier the opponent and picture tests compare against.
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

// Counts the requests recorded since the client was made, answered or not; one that holds the text
// in both URL and body counts once. It reads the fake web service, and m.web stays null when Menus
// is given a real one, so the sign-in tests cannot use it.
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
  // With draws spread evenly, 3000 of them would miss all of 1 to 99, or all of 9901 to 9998, with
  // a chance of about e^-30, so the two outer checks below test that the range is really reached.
  for (int i = 0; i < 3000; ++i) {
    login.OnGuestLogin();
    // The pattern refuses "Ghost", "Ghost0" and leading zeros, and a mismatch leaves the test
    // before stoi could meet a name without digits. substr(5) then skips the letters of "Ghost".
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

// One login mode and what the start step must do with it. The mode may be empty (nobody logged in)
// but not null, as the name generator below dereferences it.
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
    // activeSelf looks at the control's own switch, whereas shown() also needs every parent
    // active, so these two checks do not depend on the settings being open. Sign-in and logout
    // exclude each other, hence one expected flag for both.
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
                           // A test name may not have an empty part, so the case with the empty
                           // mode is called "Nobody".
                           return std::string(*i.param.mode ? i.param.mode : "Nobody");
                         });

TEST(RandomOpponent, ARepliedOwnProfileIsAskedAgainAndThePicturesFollowEachReply) {
  Menus m(5, storeWith("Guest"));
  m.advance(0.2);
  ASSERT_EQ(count(m, "getRandomPlayers"), 1u);
  // Replies to the oldest random-opponent request still waiting, then gives the client 0.2 s to
  // act on it and send what follows. FAIL leaves only this lambda, not the test, so the counts
  // after a failed call are still checked.
  auto answer = [&](const std::string& id) {
    for (size_t i = 0; i < m.web->requests().size(); ++i) {
      const auto& r = m.web->requests()[i];
      if (!r.answered && r.url.find("getRandomPlayers") != std::string::npos) {
        // The identifier is spliced between two raw strings: "77" gives "id":"77". The level
        // travels as text and is expected back as the stored integer 900.
        m.web->reply(i, R"({"Profiles":{"player":[{"name":"Rook","id":")" + id +
                            R"(","level":"900"}]}})");
        m.advance(0.2);
        return;
      }
    }
    FAIL() << "no random-opponent request waiting";
  };
  answer("4242");  // the player itself
  // The reply carried the player's own 4242, so a second request goes out. Both sides of the
  // versus picture have that identifier at this moment, which makes two requests for the same
  // picture.
  EXPECT_EQ(count(m, "getRandomPlayers"), 2u);
  EXPECT_EQ(count(m, "/4242/picture"), 2u) << "both pictures after the reply";
  answer("77");
  // 77 is somebody else, so the asking ends and the total stays at two.
  EXPECT_EQ(count(m, "getRandomPlayers"), 2u);
  EXPECT_EQ(count(m, "/77/picture"), 1u);
  EXPECT_EQ(m.prefs().getString("RnOpponentName"), "Rook");
  EXPECT_EQ(m.prefs().getString("RnOpponentId"), "77");
  EXPECT_EQ(m.prefs().getInt("RnOpponentLevel"), 900);
}

// A player with no identifier stored (a first start straight into a match) has no picture to
// ask for: no "//picture" request, only the opponent's.
TEST(RandomOpponent, NoPictureIsAskedForAnEmptyIdentifier) {
  auto prefs = storeWith("Guest");
  prefs->setString("fbid", "");
  Menus m(5, std::move(prefs));
  m.advance(0.2);
  // Finding no waiting request is not reported here, but the "/77/picture" count at the end would
  // then be 0 and fail.
  for (size_t i = 0; i < m.web->requests().size(); ++i) {
    const auto& r = m.web->requests()[i];
    if (!r.answered && r.url.find("getRandomPlayers") != std::string::npos) {
      m.web->reply(i, R"({"Profiles":{"player":[{"name":"Rook","id":"77","level":"3"}]}})");
      break;
    }
  }
  m.advance(0.2);
  EXPECT_EQ(count(m, "getRandomPlayers"), 1u);
  EXPECT_EQ(count(m, "//picture"), 0u);
  EXPECT_EQ(count(m, "/77/picture"), 1u);
}

TEST(NoNetwork, TheGuestLoginCompletesAndTheLastOpponentStays) {
  auto prefs = storeWith("");
  prefs->setString("RnOpponentName", "Old");
  Menus m(5, std::move(prefs));
  // Fails what the load has sent. The size is read again on each pass, so a request added by a
  // failure would be failed as well.
  for (size_t i = 0; i < m.web->requests().size(); ++i) m.web->fail(i);
  m.advance(0.2);
  m.press("GuestLoginButton");
  EXPECT_EQ(m.prefs().getString("LoginMode"), "Guest");
  EXPECT_TRUE(m.shown("PlayButton"));
  EXPECT_EQ(m.prefs().getString("RnOpponentName"), "Old");
}

// The sign-in dialog against the real profile server on loopback: a refusal is shown in the
// dialog, an accepted sign-in makes the profile there and the main menu shows it; the password
// is sent once and kept nowhere, neither stored nor logged.
TEST(SignIn, AgainstTheProfileServerARefusalIsShownAndASignInReachesTheMenu) {
  // Destruction runs in reverse order: the client goes first, then the server, and the directory
  // holding its database last.
  servertest::TempDir db;
  servertest::ServerProcess server({"--sqlite", (db.path() / "p.sqlite").string(), "--rate", "0"});
  auto web = std::make_unique<ek::CurlWebService>();
  web->setLog([](const std::string&) {});
  Menus m(5, storeWith(""), std::move(web), server.url());
  m.advance(1.2);
  // The tap gives the field the focus; typed text carries no target of its own and goes to the
  // field tapped last.
  auto typeInto = [&](const std::string& field, const std::string& text) {
    m.tap(field);
    m.cmd({{"cmd", "type"}, {"text", text}});
  };
  // Reads what the screen shows, the label of the field's "Text" child, as opposed to the real
  // content in TextField::text.
  auto passwordShown = [&] { return m.obj("SignInPassword").childNamed("Text")->label->text; };
  // What input observers (the replay recorder) are told of typing: names, never a password.
  std::vector<std::string> told;
  m.ctx().inputObserver = [&](const ek::InputEvent& e) {
    if (e.kind == ek::InputEvent::Kind::Text) told.push_back(e.key);
  };

  // An account made by the first sign-in of a name.
  m.press("SignInButton", 0.2);
  ASSERT_TRUE(m.shown("SignInDialog"));
  m.press("SignInSubmit", 0.2);
  EXPECT_EQ(m.label("SignInMessage"), "Enter a name and a password.");
  typeInto("SignInName", "tess");
  typeInto("SignInPassword", "hunter22x");
  // "hunter22x" has nine characters, so nine asterisks. The backspace below takes off the x, which
  // leaves "hunter22" as the password the account is made with, and as the text searched for at
  // the end.
  EXPECT_EQ(passwordShown(), "*********");
  EXPECT_EQ(told, (std::vector<std::string>{"tess", "*********"}));
  m.cmd({{"cmd", "key"}, {"key", "backspace"}});
  EXPECT_EQ(passwordShown(), "********");
  m.cmd({{"cmd", "key"}, {"key", "enter"}});
  // Checked before any further frame runs, so the field must empty on sending and not when the
  // reply arrives.
  EXPECT_TRUE(m.obj("SignInPassword").get<emberkin::TextField>()->text.empty())
      << "the password leaves the field as it is sent";
  ASSERT_TRUE(m.until([&] { return m.shown("PlayButton"); })) << m.label("SignInMessage");
  EXPECT_EQ(m.prefs().getString("LoginMode"), "FB");
  EXPECT_EQ(m.prefs().getString("playername"), "tess");
  EXPECT_FALSE(m.prefs().getString("AccessToken").empty());
  EXPECT_FALSE(m.shown("loginDialog"));
  EXPECT_TRUE(m.obj("LogoutButton").activeSelf());
  EXPECT_FALSE(m.obj("SettingsSignIn").activeSelf());

  // Logged out, the wrong password is refused with the server's reason.
  m.press("PlayerLogout");
  EXPECT_TRUE(m.shown("loginDialog"));
  m.press("SignInButton", 0.2);
  typeInto("SignInName", "tess");
  typeInto("SignInPassword", "not the one");
  m.press("SignInSubmit", 0.2);
  // rfind from position 0 matches only at the start, so this waits for the refusal whatever reason
  // the server adds after it.
  ASSERT_TRUE(m.until([&] { return m.label("SignInMessage").rfind("Sign-in failed", 0) == 0; }));
  EXPECT_EQ(m.prefs().getString("LoginMode"), "");
  EXPECT_TRUE(m.shown("SignInDialog"));

  // Both passwords are looked for in the three places a typed text could end up: what observers
  // were told, the stored entries and the client's log.
  for (const std::string& t : told)
    for (const char* secret : {"hunter22", "not the one"})
      EXPECT_EQ(t.find(secret), std::string::npos) << t;
  for (auto& e : m.prefs().entries())
    for (const char* secret : {"hunter22", "not the one"})
      EXPECT_EQ(e.text.find(secret), std::string::npos) << e.key;
  for (auto& l : m.ctx().log.all())
    for (const char* secret : {"hunter22", "not the one"})
      EXPECT_EQ(l.text.find(secret), std::string::npos) << l.text;
}

// Without a profile server the sign-in says so, and the guest login still works.
TEST(SignIn, WithoutAServerTheDialogSaysSoAndTheGuestLoginStillWorks) {
  auto web = std::make_unique<ek::CurlWebService>();
  web->setLog([](const std::string&) {});
  // The test relies on nothing listening at this port, so the connection fails and "no reply" is
  // shown in place of a server's reason.
  Menus m(5, storeWith(""), std::move(web), "http://127.0.0.1:1");
  m.advance(1.2);
  m.press("SignInButton", 0.2);
  m.tap("SignInName");
  m.cmd({{"cmd", "type"}, {"text", "tess"}});
  m.tap("SignInPassword");
  m.cmd({{"cmd", "type"}, {"text", "whatever1"}});
  m.press("SignInSubmit", 0.2);
  ASSERT_TRUE(m.until([&] { return m.label("SignInMessage").rfind("Sign-in failed", 0) == 0; }));
  EXPECT_NE(m.label("SignInMessage").find("no reply"), std::string::npos);
  m.press("SignInCancel", 0.2);
  EXPECT_FALSE(m.shown("SignInDialog"));
  m.press("GuestLoginButton");
  EXPECT_EQ(m.prefs().getString("LoginMode"), "Guest");
  EXPECT_TRUE(m.shown("PlayButton"));
}

// The store has no deck, so both dialogs have cause to appear; the connection is checked first,
// and the deck dialog comes only once the network is back.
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
  // Called directly because the Start control would stop at the missing-deck dialog.
  m.obj("MenuControllers").get<emberkin::PlayModeManager>()->startPvPMatchWithRandomDeck();
  m.advance(0.2);
  ASSERT_TRUE(m.shown("SearchingDialog"));
  EXPECT_FALSE(m.obj("MenuGod1Button").touch->enabled);
  EXPECT_FALSE(m.shown("MenuBackButton"));
  m.advance(20);
  m.press("CancelFindMatch", 0.3);
  EXPECT_FALSE(m.shown("SearchingDialog"));
  EXPECT_TRUE(m.obj("MenuGod1Button").touch->enabled);
  // About 20 s were searched before the cancel; 30 more pass the 25 s mark, so a search still
  // counting would start its match here and raise the count to 5.
  m.advance(30);
  EXPECT_EQ(m.prefs().getInt("PvPMatches"), 4);
  EXPECT_FALSE(m.state().value("inMatch", false));
}

// Nobody comes within 25 s: the search turns into a bot match presented as a human opponent,
// counted under "PvPMatches" once and never under "BotMatches".
TEST(Search, NobodyWithin25SecondsGivesTheDisguisedMatch) {
  auto prefs = storeWith("Guest");
  prefs->setInt("PvPMatches", 4);
  prefs->setInt("BotMatches", 2);
  Menus m(5, std::move(prefs));
  m.advance(1.2);
  m.press("PlayButton");
  m.obj("MenuControllers").get<emberkin::PlayModeManager>()->startPvPMatchWithRandomDeck();
  m.advance(0.2);
  ASSERT_TRUE(m.shown("SearchingDialog"));
  // 24.2 s of searching so far, just short of the limit, so nothing may be counted yet. The wait
  // below then crosses 25 s in steps of half a second.
  m.advance(24);
  EXPECT_EQ(m.prefs().getInt("PvPMatches"), 4);
  ASSERT_TRUE(m.waitForMatch(10));
  EXPECT_EQ(m.prefs().getInt("PvPMatches"), 5);
  EXPECT_EQ(m.prefs().getInt("BotMatches"), 2);
  EXPECT_TRUE(m.ctx().statics<emberkin::NetworkManager1Statics>().isFakeMP);
  EXPECT_FALSE(m.shown("MainMenu"));
  m.advance(30);
  EXPECT_EQ(m.prefs().getInt("PvPMatches"), 5) << "counted once";
}
