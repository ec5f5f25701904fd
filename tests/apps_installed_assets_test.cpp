// An installed game reads its assets from share/emberkin of its own prefix, wherever that prefix
// is, so a packaged game needs neither the source tree nor EMBERKIN_ASSETS; the variable still
// wins over both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/game_process.hpp"

namespace fs = std::filesystem;

namespace {

class InstalledAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = fs::path(gametest::tempPath("prefix"));
    fs::create_directories(prefix_ / "bin");
    fs::create_directories(prefix_ / "share" / "emberkin");
    fs::copy_file(EMBERKIN_SIM_BINARY, prefix_ / "bin" / "emberkin-sim");
    for (const char* name : {"AllCards", "PlayerTutorialDeck", "AITutorialDeck"})
      fs::copy_file(fs::path(EMBERKIN_SOURCE_DIR) / "assets" / name,
                    prefix_ / "share" / "emberkin" / name);
  }

  // The installed simulator's one match, with EMBERKIN_ASSETS as given ("" = unset).
  gametest::CommandRun sim(const std::string& assets) {
    const std::string env = assets.empty() ? "env -u EMBERKIN_ASSETS" : "env EMBERKIN_ASSETS=" + assets;
    return gametest::runCommand(env + " " + (prefix_ / "bin" / "emberkin-sim").string() +
                                " --matches 1 --seed 3 2>&1");
  }
  fs::path prefix_;
};

TEST_F(InstalledAssets, TheProgramReadsTheCataloguesOfItsOwnPrefix) {
  const auto good = sim("");
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_NE(good.output.find("\"errors\":0"), std::string::npos) << good.output;

  // A catalogue spoilt in the prefix shows that it is the one read, not the source tree's.
  std::ofstream(prefix_ / "share" / "emberkin" / "AllCards") << "not a card line\n";
  const auto spoilt = sim("");
  EXPECT_NE(spoilt.status, 0) << spoilt.output;

  // EMBERKIN_ASSETS wins over the installed folder.
  const auto moved = sim(EMBERKIN_SOURCE_DIR "/assets");
  EXPECT_EQ(moved.status, 0) << moved.output;
}

}  // namespace
