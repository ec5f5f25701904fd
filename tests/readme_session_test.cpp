// The example session in the README is run against the real program, so the documentation
// of the automation interface stays true.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/game_process.hpp"

namespace {

// Pairs read from the README are sent in order to one game process, so a reply may depend on the
// commands before it.
struct Exchange {
  std::string command, reply;
};

std::vector<Exchange> readmeSession() {
  std::ifstream f(std::string(EMBERKIN_SOURCE_DIR) + "/README.md");
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string text = ss.str();
  const auto from = text.find("<!-- session -->"), to = text.find("<!-- /session -->");
  std::vector<Exchange> out;
  // A missing marker gives an empty list, which the test's size check turns into a failure.
  if (from == std::string::npos || to == std::string::npos) return out;
  std::istringstream block(text.substr(from, to - from));
  std::string line;
  while (std::getline(block, line)) {
    // The arrow is three bytes in UTF-8 and the space one, so the text starts at byte 4.
    if (line.rfind("→ ", 0) == 0) out.push_back({line.substr(4), ""});
    if (line.rfind("← ", 0) == 0 && !out.empty()) out.back().reply = line.substr(4);
  }
  return out;
}

}  // namespace

TEST(ReadmeSession, TheDocumentedSessionGivesTheDocumentedReplies) {
  auto session = readmeSession();
  ASSERT_GE(session.size(), 5u) << "the README's session block is missing";
  gametest::GameProcess game(
      {"--headless", "--prefs", gametest::tempPath("prefs.sqlite"), "--seed", "7"});
  for (auto& step : session) {
    const std::string got = game.sendLine(step.command);
    // Comparing parsed values lets spacing and key order differ; a command without a reply line
    // keeps an empty string, which fails to parse.
    EXPECT_EQ(nlohmann::json::parse(got), nlohmann::json::parse(step.reply))
        << "command: " << step.command << "\ngot: " << got;
  }
  EXPECT_EQ(game.wait(), 0);
}

TEST(ReadmeSession, ACorruptPrefsFileIsReportedAndLeftAsItWas) {
  const std::string path = gametest::tempPath("prefs.sqlite");
  {
    // The inner scope closes the stream, so the text is written out before the game starts.
    std::ofstream f(path, std::ios::binary);
    f << "this is not a database, and it must survive";
  }
  gametest::GameProcess game({"--headless", "--prefs", path});
  EXPECT_EQ(game.wait(), 2);
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(ss.str(), "this is not a database, and it must survive");
}
