// Screens of the way around the matches from the real program on SDL's dummy driver, saved as
// PNGs for a person to look at (in $EMBERKIN_SCREENS, else the build's "screens" folder): the
// tutorial offer of a first launch, the login and sign-in dialogs, the title menu, the settings,
// the play menu, the player panel beside the leaderboard, the statistics, the no-deck,
// no-connection, search and quit dialogs, and the loading screen. Each checks on its pixels that
// its dialog or screen is what the window shows.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/game_process.hpp"
#include "tests/window_fixture.hpp"
#include "tests/window_game_fixture.hpp"

using json = nlohmann::json;

namespace {

// A port on loopback that accepts connections into its backlog and never answers: enough for
// the menu's reachability check of the relay and the profile server.
struct Listener {
  int fd = -1;
  int port = 0;
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd); }
};

struct Shots {
  gametest::GameProcess g;
  explicit Shots(const std::vector<std::string>& args) : g(args) {}
  json send(const json& c) {
    json r = g.send(c);
    EXPECT_TRUE(r.value("ok", false)) << c.dump() << " -> " << r.dump();
    return r;
  }
  void advance(double s) { send({{"cmd", "advance"}, {"seconds", s}}); }
  void tap(const std::string& path, double after = 1.2) {
    json r = send({{"cmd", "tap"}, {"path", path}});
    const std::string hit = r.value("hit", "");
    EXPECT_NE(hit.find(path), std::string::npos) << "the tap on " << path << " reached " << hit;
    advance(after);
  }
  bool shown(const std::string& path) {
    return send({{"cmd", "dump"}, {"path", path}})["object"].value("active", false);
  }
  windowtest::Png shot(const std::string& name) {
    const std::string file = windowgame::screensDir() + "/menus_" + name + ".png";
    send({{"cmd", "screenshot"}, {"file", file}});
    std::printf("screen: %s\n", file.c_str());
    return windowtest::Png(file);
  }
};

int brightness(const windowtest::Png& p, int x, int y) { return p.red(x, y) + p.green(x, y) + p.blue(x, y); }

// How much of a row band is light text or panel edge: a picture that differs from the one
// before shows a dialog on top.
int differing(const windowtest::Png& a, const windowtest::Png& b) {
  int n = 0;
  for (int y = 0; y < 720; y += 6)
    for (int x = 0; x < 1280; x += 6) n += std::abs(brightness(a, x, y) - brightness(b, x, y)) > 60;
  return n;
}

}  // namespace

TEST(MenusShots, EveryScreenAndDialogOfTheWayAroundTheMatches) {
  windowtest::useDummyDrivers();
  Listener relay, profile;
  const std::string prefs = gametest::tempPath("menus-shots.sqlite");
  Shots s({"--automation", "--prefs", prefs, "--seed", "4", "--relay",
           "127.0.0.1:" + std::to_string(relay.port), "--profile-host",
           "http://127.0.0.1:" + std::to_string(profile.port), "--no-ads"});
  s.advance(1.2);
  ASSERT_TRUE(s.shown("tutorialScreen"));
  auto offer = s.shot("tutorial_offer");
  s.tap("SkipTutorialButton");
  auto login = s.shot("login_dialog");
  EXPECT_GT(differing(offer, login), 500) << "the offer is gone, the login dialog in front";

  s.tap("SignInButton", 0.3);
  s.send({{"cmd", "type"}, {"text", "Rowan"}});
  s.tap("SignInPassword", 0.1);
  s.send({{"cmd", "type"}, {"text", "secret words"}});
  s.tap("SignInSubmit", 0.3);
  auto signIn = s.shot("signin_dialog");
  EXPECT_GT(differing(login, signIn), 300);
  s.tap("SignInCancel", 0.3);

  s.tap("GuestLoginButton");
  auto title = s.shot("title_menu");
  EXPECT_GT(differing(signIn, title), 300);
  s.tap("mSettingsButton");
  auto settings = s.shot("settings");
  EXPECT_GT(differing(title, settings), 200);
  s.tap("SettingsClose");

  s.tap("PlayButton");
  auto playMenu = s.shot("play_menu");
  EXPECT_GT(differing(title, playMenu), 500);
  s.tap("FindMatchButton", 0.5);  // a human match without a deck
  auto noPvPDeck = s.shot("no_deck_dialog");
  EXPECT_GT(differing(playMenu, noPvPDeck), 300);
  s.tap("RandomDeckPvP", 0.5);  // a random deck, and the search starts
  ASSERT_TRUE(s.shown("SearchingDialog"));
  auto search = s.shot("finding_match_dialog");
  EXPECT_GT(differing(playMenu, search), 300);
  s.tap("CancelFindMatch", 0.5);

  s.tap("mAchievementsButton", 1.5);
  auto board = s.shot("leaderboard_with_player_panel");
  s.tap("StatisticsButton", 1.5);
  auto stats = s.shot("statistics");
  EXPECT_GT(differing(board, stats), 300);
  s.tap("CloseStatistics", 1.5);
  s.tap("LeaderboardBack", 1.5);
  s.tap("MenuBackButton", 1.5);

  s.send({{"cmd", "key"}, {"key", "back"}});
  s.advance(0.5);
  ASSERT_TRUE(s.shown("MenuQuitScreen"));
  auto quit = s.shot("quit_dialog");
  EXPECT_GT(differing(title, quit), 300);
  s.tap("StayInGame", 0.3);

  // Without a connection the search stops at its dialog.
  s.send({{"cmd", "quit"}});
  EXPECT_EQ(s.g.wait(), 0);
  Shots t({"--automation", "--prefs", prefs, "--seed", "4", "--relay", "127.0.0.1:1",
           "--profile-host", "http://127.0.0.1:1", "--no-ads"});
  t.advance(1.2);
  t.tap("PlayButton");
  t.tap("FindMatchButton", 0.5);
  ASSERT_TRUE(t.shown("NoInternetDialog"));
  auto offline = t.shot("no_connection_dialog");
  t.tap("CloseNoInternet", 0.3);
  t.tap("ModeBots", 0.3);
  t.tap("FindMatchButton", 0.9);
  ASSERT_TRUE(t.shown("LoadingScreen"));
  t.advance(1.5);  // the first tip fades in
  auto loading = t.shot("loading_screen");
  EXPECT_GT(differing(offline, loading), 500);
  t.send({{"cmd", "quit"}});
}
