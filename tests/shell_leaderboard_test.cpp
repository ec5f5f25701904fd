// The leaderboard's rows from the profile server's replies, the offline message, the row
// pictures; the information tabs, the links opened by the device, and the account panel.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "apps/common/automation.hpp"
#include "apps/common/game.hpp"
#include "engine/context.hpp"
#include "engine/device.hpp"
#include "engine/scene.hpp"
#include "engine/web.hpp"
#include "tests/game_process.hpp"

namespace {

using json = nlohmann::json;

// Drives the menu screens of a test client whose fake web service leaves requests for the test to
// answer. A leaderboard test opens the screen, advances so that the request goes out, answers it
// by its index, and advances again before reading the row labels and pictures. The information
// pages are driven by taps, and the fake device records the links. The last test needs no client:
// it starts real processes through SystemDevice and reads what they wrote.
struct Menu {
  std::unique_ptr<ek::Client> client = emberkin::makeTestClient(9);
  std::unique_ptr<emberkin::Automation> automation;
  Menu() {
    // Set before load(), so that the value is in place when the scene starts.
    client->ctx().prefs().setString("1.6vReset", "false");
    client->load();
    automation = std::make_unique<emberkin::Automation>(*client);
    emberkin::addOpenCommand(*automation, *client);
    advance(0.1);
  }
  json cmd(const json& c) { return json::parse(automation->handle(c.dump())); }
  void advance(double s) { cmd({{"cmd", "advance"}, {"seconds", s}}); }
  void tap(const std::string& path) {
    cmd({{"cmd", "tap"}, {"path", path}});
    advance(0.2);
  }
  // The cast to a reference throws if the client holds another kind of web service.
  ek::FakeWebService& web() { return dynamic_cast<ek::FakeWebService&>(client->ctx().web()); }
  ek::GameObject& obj(const std::string& n) { return *client->scene().findIncludingInactive(n); }
  std::string row(int r) { return obj("Rank" + std::to_string(r) + "Label").label->text; }
  /// The index of the last leaderboard request.
  size_t boardRequest() {
    // Searches from the newest back, since a screen opened twice leaves two requests. The test
    // comes before the decrement: with 3 requests i takes 2, 1, 0, and with none the loop is
    // skipped.
    for (size_t i = web().requests().size(); i-- > 0;)
      if (web().requests()[i].url.find("command=getLeaderboard") != std::string::npos) return i;
    throw std::runtime_error("no leaderboard request");
  }
  void answerBoard(const std::string& body) {
    web().reply(boardRequest(), body);
    advance(0.1);
  }
};

// Player i has 10 * i wins and id 100 + i, so P3 has 30 and 103. A given winsQuote replaces the
// wins of all players with that string. For n = 0 the reply still holds an array, an empty one.
std::string players(int n, const std::string& winsQuote = "") {
  json arr = json::array();
  for (int i = 1; i <= n; ++i)
    arr.push_back({{"name", "P" + std::to_string(i)},
                   {"Wins", winsQuote.empty() ? json(10 * i) : json(winsQuote)},
                   {"id", std::to_string(100 + i)}});
  return json{{"Leaderboard", {{"player", arr}}}}.dump();
}

}  // namespace

TEST(Leaderboard, RepliesFillTheRowsOrShowTheOfflineMessage) {
  struct Case {
    const char* what;
    std::vector<std::string> replies;   // answered in turn, each to a fresh opening
    std::vector<std::string> rows;      // expected labels of rows 1 to 5
    bool offline;
  };
  const std::vector<std::string> full = {"P1, Wins: 10", "P2, Wins: 20", "P3, Wins: 30",
                                         "P4, Wins: 40", "P5, Wins: 50"};
  json noName = json::parse(players(5));
  // Index 2 is the third player. Rows 1 and 2 are filled before the missing name is met; rows 3 to
  // 5 stay empty and the offline message shows.
  noName["Leaderboard"]["player"][2].erase("name");
  const std::vector<Case> cases = {
      {"five players", {players(5)}, full, false},
      {"wins as the reply writes them", {players(5, "007")},
       {"P1, Wins: 007", "P2, Wins: 007", "P3, Wins: 007", "P4, Wins: 007", "P5, Wins: 007"},
       false},
      {"no network", {""}, {"", "", "", "", ""}, true},
      {"not JSON", {"<html>busy</html>"}, {"", "", "", "", ""}, true},
      {"an empty array after a good reply", {players(5), players(0)}, full, false},
      {"a player without a name", {noName.dump()}, {"P1, Wins: 10", "P2, Wins: 20", "", "", ""},
       true},
      {"offline, then a good reply", {"", players(5)}, full, true},
      {"three players", {players(3)}, {"P1, Wins: 10", "P2, Wins: 20", "P3, Wins: 30", "", ""},
       false},
  };
  for (const Case& c : cases) {
    // A new menu for each case, so rows and message carry over only between the replies of one
    // case: an empty array leaves the earlier rows, and a good reply does not hide an earlier
    // offline message.
    Menu m;
    for (const std::string& reply : c.replies) {
      ASSERT_TRUE(m.cmd({{"cmd", "open"}, {"screen", "leaderboard"}})["ok"].get<bool>());
      m.advance(0.1);
      m.answerBoard(reply);
    }
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(m.row(r), c.rows[static_cast<size_t>(r - 1)]) << c.what;
    EXPECT_EQ(m.obj("OfflineMessage").activeSelf(), c.offline) << c.what;
  }
}

TEST(Leaderboard, EachRowDownloadsItsPictureAndAFailureShowsTheGuestPicture) {
  Menu m;
  m.cmd({{"cmd", "open"}, {"screen", "leaderboard"}});
  m.advance(0.1);
  m.answerBoard(players(5));
  std::vector<size_t> pictures;
  // These are positions in the whole request list, which also holds the leaderboard request, so
  // they can be passed straight to reply and fail.
  for (size_t i = 0; i < m.web().requests().size(); ++i)
    if (m.web().requests()[i].url.find("/picture?width=80&height=80") != std::string::npos)
      pictures.push_back(i);
  ASSERT_EQ(pictures.size(), 5u);
  EXPECT_NE(m.web().requests()[pictures[0]].url.find("/101/picture"), std::string::npos);
  m.web().reply(pictures[0], "PNGBYTES");
  // A failed transfer and a 404 reply are separate paths, and both must end in the guest picture.
  m.web().fail(pictures[1]);
  m.web().reply(pictures[2], "", 404);
  m.advance(0.1);
  EXPECT_EQ(m.obj("Rank1DP").texture->bytes, "PNGBYTES");
  EXPECT_EQ(m.obj("Rank2DP").texture->textureName, "guest");
  EXPECT_EQ(m.obj("Rank3DP").texture->textureName, "guest");
}

TEST(InfoPages, TabsSwapThePagesAndLinksGoToTheDevice) {
  Menu m;
  ASSERT_TRUE(m.cmd({{"cmd", "open"}, {"screen", "info"}})["ok"].get<bool>());
  m.advance(0.1);
  EXPECT_TRUE(m.obj("AboutUsPage").activeSelf());
  EXPECT_FALSE(m.obj("AboutGamePage").activeSelf());
  m.tap("AboutGameTab");
  EXPECT_FALSE(m.obj("AboutUsPage").activeSelf());
  EXPECT_TRUE(m.obj("AboutGamePage").activeSelf());
  EXPECT_NE(m.obj("AboutGameTab").sprite->color, m.obj("AboutUsTab").sprite->color);
  m.tap("AboutUsTab");
  m.tap("WebsiteLink");
  m.tap("SocialPageLink");
  const auto& settings = m.client->ctx().settings;
  // Comparing the whole list also checks the order of the taps and that nothing else was opened.
  EXPECT_EQ(m.client->ctx().device().opened,
            (std::vector<std::string>{settings.websiteUrl, settings.socialPageUrl}));
  // The account panel slides in and out again.
  const float out = m.obj("AccountPanel").position.x;
  m.tap("AccountTab");
  m.advance(1.1);
  // The panel must have moved more than 100 units to the right; the second tap must bring it back
  // to the x it started from.
  EXPECT_GT(m.obj("AccountPanel").position.x, out + 100);
  m.tap("AccountTab");
  m.advance(1.1);
  EXPECT_FLOAT_EQ(m.obj("AccountPanel").position.x, out);
  // One menu screen at a time.
  m.cmd({{"cmd", "open"}, {"screen", "leaderboard"}});
  EXPECT_FALSE(m.obj("InfoScreen").activeSelf());
}

TEST(SystemDevice, TheBrowserGetsTheAddressAsOneArgumentAndNothingElseRuns) {
  const std::string dir = std::filesystem::path(gametest::tempPath("x")).parent_path().string();
  const std::string script = dir + "/opener", seen = dir + "/seen", pwned = dir + "/pwned";
  {
    std::ofstream s(script);
    // The script appends its argument count and first argument, so a link passed whole gives "1|"
    // and the link. A link split into words would give another count.
    s << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> " << seen << "\n";
  }
  ::chmod(script.c_str(), 0755);
  ek::SystemDevice device(script);
  struct Case {
    std::string url;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"https://emberkin.example/", true},
      {"http://social.example/emberkin?ref=game", true},
      {"https://example.org/?q=1;touch$IFS" + pwned + "&x=$(id)", true},
      {"https://example.org/a b", false},
      {"https://example.org/\nrm -rf /", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"-h", false},
      {"", false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(ek::SystemDevice::openable(c.url), c.opens) << c.url;
    // Called for refused links too: the six cases marked false must all land in the device's
    // refused list.
    device.openUrl(c.url);
    if (c.opens) expected.push_back("1|" + c.url);
  }
  // The openers run on their own; wait for their lines.
  std::vector<std::string> lines;
  // Waits at most 200 times 10 ms, about 2 seconds. The file is read from its start each time, so
  // the lines are cleared first to avoid duplicates.
  for (int i = 0; i < 200 && lines.size() < expected.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines.clear();
    std::ifstream in(seen);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  // The openers run side by side and may write in any order, so both lists are sorted before
  // comparing.
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
  EXPECT_FALSE(std::filesystem::exists(pwned));
  EXPECT_EQ(device.refused.size(), 6u);
}
