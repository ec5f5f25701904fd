// Screens of the leaderboard (rows with pictures from a profile server on loopback, and the
// offline message without one) and of each information tab, from the real program on SDL's
// dummy driver, saved as PNGs for a person to look at (in $EMBERKIN_SCREENS, else
// <temp>/emberkin-screens); each checks on its pixels what it is meant to show.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <SDL.h>
#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include "tests/game_process.hpp"
#include "tests/loopback_http.hpp"
#include "tests/window_fixture.hpp"
#include "tests/window_game_fixture.hpp"

using json = nlohmann::json;

namespace {

// An 80 by 80 picture of one colour, as PNG bytes.
std::string pngOfColour(uint8_t r, uint8_t g, uint8_t b) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 80, 80, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
  SDL_RWops* rw = SDL_RWFromFile((std::string(P_tmpdir) + "/ek-pic.png").c_str(), "wb");
  IMG_SavePNG_RW(s, rw, 1);
  SDL_FreeSurface(s);
  std::ifstream in(std::string(P_tmpdir) + "/ek-pic.png", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int brightnessAt(const windowtest::Png& p, int x, int y) {
  return p.red(x, y) + p.green(x, y) + p.blue(x, y);
}

struct Shots {
  gametest::GameProcess g;
  explicit Shots(const std::vector<std::string>& args) : g(args) {}
  json send(const json& c) {
    json r = g.send(c);
    EXPECT_TRUE(r.value("ok", false)) << c.dump() << " -> " << r.dump();
    return r;
  }
  std::string shot(const std::string& name) {
    const std::string file = windowgame::screensDir() + "/menu_" + name + ".png";
    send({{"cmd", "screenshot"}, {"file", file}});
    return file;
  }
  void tap(const std::string& path) {
    send({{"cmd", "tap"}, {"path", path}});
    send({{"cmd", "advance"}, {"seconds", 0.3}});
  }
};

}  // namespace

TEST(MenuShots, TheLeaderboardWithRowsAndOfflineAndEachInformationTab) {
  windowtest::useDummyDrivers();
  const std::string red = pngOfColour(220, 40, 40);
  json arr = json::array();
  for (int i = 1; i <= 5; ++i)
    arr.push_back({{"name", "Ghost" + std::to_string(4820 + i)}, {"Wins", 60 - 10 * i},
                   {"id", std::to_string(i)}});
  const std::string board = json{{"Leaderboard", {{"player", arr}}}}.dump();
  std::map<std::string, ektest::HttpServer::Route> routes{
      {"/dovra/emberkin/tovald_Server.php",
       [&](const ektest::SeenRequest&) { return ektest::Reply{200, "application/json", board}; }}};
  for (int i = 1; i <= 5; ++i)
    routes["/" + std::to_string(i) + "/picture"] = [&, i](const ektest::SeenRequest&) {
      // The fifth player has no picture: the guests' placeholder shows.
      return i == 5 ? ektest::Reply{404, "text/plain", ""} : ektest::Reply{200, "image/png", red};
    };
  ektest::HttpServer server(routes);
  const std::string host = server.url("");

  std::string rows, offline;
  {
    Shots s({"--automation", "--prefs", gametest::tempPath("p.sqlite"), "--profile-host", host,
             "--screen", "leaderboard"});
    for (int i = 0; i < 50; ++i) {
      s.send({{"cmd", "advance"}, {"seconds", 0.1}});
      if (s.send({{"cmd", "dump"}, {"path", "Rank4DP"}})["object"].dump().size() > 0 &&
          s.send({{"cmd", "dump"}, {"path", "Rank1Label"}})["object"]["label"] != "")
        break;
    }
    s.send({{"cmd", "advance"}, {"seconds", 1.0}});
    rows = s.shot("leaderboard_rows");
    EXPECT_EQ(s.send({{"cmd", "dump"}, {"path", "Rank2Label"}})["object"]["label"],
              "Ghost4822, Wins: 40");
    s.send({{"cmd", "quit"}});
  }
  std::string aboutUs, aboutGame, interstitial, banner;
  {
    Shots s({"--automation", "--prefs", gametest::tempPath("p.sqlite"), "--profile-host",
             "http://127.0.0.1:1", "--screen", "leaderboard"});
    s.send({{"cmd", "advance"}, {"seconds", 1.5}});
    // The refused connection is answered in wall time: on a loaded machine it can come after
    // the first 1.5 s of game time, so the screen waits for its message (at most 10 s).
    for (int i = 0; i < 100 && !s.send({{"cmd", "dump"}, {"path", "OfflineMessage"}})["object"].value(
                                    "active", false);
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      s.send({{"cmd", "advance"}, {"seconds", 0.1}});
    }
    offline = s.shot("leaderboard_offline");
    s.send({{"cmd", "open"}, {"screen", "info"}});
    s.send({{"cmd", "advance"}, {"seconds", 0.3}});
    aboutUs = s.shot("info_about_us");
    s.tap("AboutGameTab");
    aboutGame = s.shot("info_about_the_game");
    s.send({{"cmd", "open"}, {"screen", "ad"}});
    s.send({{"cmd", "advance"}, {"seconds", 0.5}});
    interstitial = s.shot("ad_interstitial");
    s.tap("AdVeil");
    banner = s.shot("ad_banner");
    s.send({{"cmd", "quit"}});
  }
  windowtest::Png pRows(rows), pOffline(offline), pUs(aboutUs), pGame(aboutGame),
      pAd(interstitial), pBanner(banner);
  for (auto* p : {&pRows, &pOffline, &pUs, &pGame, &pAd, &pBanner}) ASSERT_TRUE(p->ok());
  // The interstitial veils the screen and is gone after a tap; the banner strip stays below.
  EXPECT_LT(brightnessAt(pAd, 100, 650), brightnessAt(pBanner, 100, 650));
  auto lightText = [](const windowtest::Png& p) {
    int n = 0;
    for (int y = 686; y < 708; ++y)
      for (int x = 760; x < 1160; x += 2) n += brightnessAt(p, x, y) > 500 ? 1 : 0;
    return n;
  };
  EXPECT_GT(lightText(pBanner), 40);
  EXPECT_LT(lightText(pAd), lightText(pBanner) / 2);
  // Row 1's picture is the server's red one; row 5 got none and shows the placeholder.
  EXPECT_GT(pRows.red(420, 160), 180);
  EXPECT_LT(pRows.green(420, 160), 90);
  EXPECT_LT(pRows.red(420, 544), 150);
  // Offline: the message under the rows, in its warm colour; the rows have no text.
  int warm = 0;
  for (int x = 420; x < 860; x += 2) warm += pOffline.red(x, 660) > 200 ? 1 : 0;
  EXPECT_GT(warm, 10);
  // The two tabs show different pages.
  int differ = 0;
  for (int y = 220; y < 600; y += 4)
    for (int x = 260; x < 1020; x += 4) differ += pUs.at(x, y) != pGame.at(x, y) ? 1 : 0;
  EXPECT_GT(differ, 500);
}
