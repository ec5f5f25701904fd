// The leaderboard web page in a real browser: headless Chromium loads it from the server and
// the page shows the five best with their pictures and the asking player's own place.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "servers/profile/tests/profile_api.hpp"

namespace servertest {
namespace {

const char* kChromium = "/usr/bin/chromium";

// Runs headless Chromium with `args` and returns what it printed on standard output.
std::string chromium(const std::vector<std::string>& args) {
  std::string cmd = std::string(kChromium) +
                    " --headless --no-sandbox --disable-gpu --disable-dev-shm-usage "
                    "--no-first-run --virtual-time-budget=5000";
  for (const auto& a : args) cmd += " '" + a + "'";  // our own URLs and paths, no quotes in them
  cmd += " 2>/dev/null";
  std::string out;
  if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

TEST(LeaderboardPage, ChromiumShowsTheFiveBestWithPicturesAndTheOwnPlace) {
  if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << "no " << kChromium;
  TempDir db;
  ServerProcess server({"--sqlite", (db.path() / "p.sqlite").string(), "--rate", "0"});
  ProfileApi api(server);
  // Names with markup, to show the page prints them as text.
  const std::vector<std::pair<std::string, long long>> players{
      {"Ash", 40}, {"<b>Birch</b>", 35}, {"Cedar", 30}, {"Dune & Elm", 25},
      {"Fern", 20}, {"Gorse", 15}, {"Holly", 10}};
  std::vector<std::string> ids;
  for (const auto& [name, wins] : players) {
    const auto j = api.signIn(name, "long enough").json();
    ids.push_back(j["id"]);
    ASSERT_EQ(api.post(profileForm(name, ids.back(), {0, 1, wins}), j["token"]).status, 200);
  }
  const std::string url =
      server.url() + std::string(proto::leaderboardPagePath) + "?id=" + ids.back();
  const std::string dom = chromium({"--dump-dom", url});
  ASSERT_FALSE(dom.empty()) << "chromium printed nothing";

  const std::regex row(R"(<tr class="leader"><td class="place">(\d)</td><td><img[^>]*src="/(\d+)/picture\?width=80&amp;height=80"[^>]*></td><td class="name">([^<]*)</td><td class="wins">(\d+)</td></tr>)");
  std::vector<std::smatch> rows;
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), row); it != std::sregex_iterator();
       ++it)
    rows.push_back(*it);
  ASSERT_EQ(rows.size(), 5u) << dom;
  const std::vector<std::string> names{"Ash", "&lt;b&gt;Birch&lt;/b&gt;", "Cedar",
                                       "Dune &amp; Elm", "Fern"};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i][1], std::to_string(i + 1));
    EXPECT_EQ(rows[i][2], ids[i]);
    EXPECT_EQ(rows[i][3], names[i]);
    EXPECT_EQ(rows[i][4], std::to_string(players[i].second));
  }
  // Every picture arrived and decoded (its onload ran).
  const std::regex loaded(R"(data-loaded="yes")");
  EXPECT_EQ(std::distance(std::sregex_iterator(dom.begin(), dom.end(), loaded),
                          std::sregex_iterator()),
            5)
      << dom;
  EXPECT_NE(dom.find("<span id=\"own-place\">7</span>"), std::string::npos) << dom;
  EXPECT_EQ(dom.find("<b>Birch</b>"), std::string::npos);

  // A picture of the page for a person to look at.
  const std::string shot = (std::filesystem::current_path() / "leaderboard_page.png").string();
  chromium({"--screenshot=" + shot, "--window-size=640,480", url});
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace servertest
