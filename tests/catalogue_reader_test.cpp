// Loading text resources and reading catalogue text, on real files in a scratch directory.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cards/catalogue.hpp"

using namespace emberkin;
namespace fs = std::filesystem;

namespace {

// The text " 2 1 ", health and damage, occurs once in this line. A test below relies on that to
// put a bad health value in its place.
const std::string cardA =
    "Ember_Whelp Unit whelp 1 2 1 Sleep None None BasicDmg 0 Normal Normal None Hatchling "
    "A_small_one. 1 Hatched_in_coals. 1";
const std::string cardB =
    "Spark_Bolt Spell bolt 1 0 0 None None None SpellDmg 2 Normal Normal None Spark "
    "Deals_2_damage. 1 Point_and_mean_it. 18";

// Gives each test an empty directory of its own, filled through write() and removed again
// afterwards, so the tests neither depend on the real assets nor touch them.
class CatalogueFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side apart. Anything
    // left behind by an earlier run is cleared before the directory is made.
    dir_ = fs::temp_directory_path() /
           ("emberkin_catalogue_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // The environment belongs to the whole process, so a variable left set would redirect the tests
  // that run after this one.
  void TearDown() override {
    ::unsetenv("EMBERKIN_ASSETS");
    fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& text) {
    // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of
    // the statement, so the file is complete before the test reads it.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  fs::path dir_;
};

}  // namespace

TEST(CatalogueReader, TrailingLineFeedGivesNoExtraCard) {
  CardResult<Catalogue> result = parseCatalogue(cardA + "\n" + cardB + "\n");
  ASSERT_TRUE(result.ok()) << result.error().message;
  ASSERT_EQ(result.value().cards.size(), 2u);
  // lines keeps the text of each card as it was written, in the same order as cards, so one index
  // serves both.
  EXPECT_EQ(result.value().lines, (std::vector<std::string>{cardA, cardB}));
  EXPECT_EQ(result.value().cards[1].cardID, 18);
}

TEST(CatalogueReader, KeepsCatalogueOrderAndDropsCarriageReturns) {
  // The line between the two cards holds only a carriage return and must be skipped like an empty
  // one.
  CardResult<Catalogue> result = parseCatalogue(cardB + "\r\n\r\n" + cardA + "\r\n");
  ASSERT_TRUE(result.ok()) << result.error().message;
  ASSERT_EQ(result.value().lines.size(), 2u);
  EXPECT_EQ(result.value().lines[0], cardB);
  EXPECT_EQ(result.value().cards[0].cardName, "Spark Bolt");
  EXPECT_EQ(result.value().cards[1].cardName, "Ember Whelp");
}

TEST(CatalogueReader, BadLineIsNamedByItsLineInTheText) {
  // Replaces the five characters " 2 1 " with " x 1 ", so only the health, field 4, becomes
  // unreadable.
  std::string bad =
      cardA.substr(0, cardA.find(" 2 1 ")) + " x 1 " + cardA.substr(cardA.find(" 2 1 ") + 5);
  CardResult<Catalogue> result = parseCatalogue(cardA + "\n\n" + cardB + "\n" + bad + "\n");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().line, 4);
  EXPECT_EQ(result.error().field, 4);
  EXPECT_EQ(result.error().message, "AllCards line 4: field 4 (health) is not a number: 'x'");
}

TEST(CatalogueReader, EmptyTextIsACatalogueWithoutCards) {
  CardResult<Catalogue> result = parseCatalogue("\n\n");
  // Text without cards is a valid, empty catalogue and not an error; a caller that needs cards has
  // to check for that.
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.value().cards.empty());
}

TEST_F(CatalogueFiles, LoadsFromAnExplicitDirectory) {
  write("AllCards", cardA + "\n" + cardB);
  CardResult<Catalogue> result = loadCatalogue(dir_);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value().cards.size(), 2u);
}

TEST_F(CatalogueFiles, TheSharedCatalogueIsParsedOnceAndFollowsTheFile) {
  write("AllCards", cardA + "\n" + cardB);
  auto first = sharedCatalogue(dir_), again = sharedCatalogue(dir_);
  ASSERT_TRUE(first.ok() && again.ok());
  // The two results are compared as handles, not card by card: both calls must give the same
  // catalogue object.
  EXPECT_EQ(first.value(), again.value()) << "the same text is parsed once";
  EXPECT_EQ(first.value()->cards.size(), 2u);
  // A changed file of the same length is read as it now is.
  write("AllCards", cardB + "\n" + cardA);
  // Swapping the two cards keeps the file's length, so a check of the size alone would miss the
  // change and return the old order.
  auto changed = sharedCatalogue(dir_);
  ASSERT_TRUE(changed.ok());
  EXPECT_EQ(changed.value()->lines, (std::vector<std::string>{cardB, cardA}));
  EXPECT_EQ(first.value()->lines, (std::vector<std::string>{cardA, cardB}))
      << "a catalogue handed out earlier never changes under its holder";
  // A bad file is an error every time, and a good one afterwards is read again.
  write("AllCards", cardA + "\n" + cardB.substr(0, cardB.rfind(' ')) + "\n");
  auto bad = sharedCatalogue(dir_);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().line, 2);
  // Asked again with the same bad file, it must fail again rather than fall back to the last good
  // catalogue.
  EXPECT_FALSE(sharedCatalogue(dir_).ok());
  write("AllCards", cardA);
  auto mended = sharedCatalogue(dir_);
  ASSERT_TRUE(mended.ok());
  EXPECT_EQ(mended.value()->cards.size(), 1u);
  fs::remove(dir_ / "AllCards");
  EXPECT_FALSE(sharedCatalogue(dir_).ok()) << "a removed file is not answered from memory";
}

TEST_F(CatalogueFiles, EnvironmentVariableMovesTheAssetsDirectory) {
  write("PlayerTutorialDeck", "hello");
  ::setenv("EMBERKIN_ASSETS", dir_.c_str(), 1);
  EXPECT_EQ(assetsDirectory(), dir_);
  CardResult<std::string> text = loadTextAsset("PlayerTutorialDeck");
  ASSERT_TRUE(text.ok()) << text.error().message;
  EXPECT_EQ(text.value(), "hello");
  // An explicit directory wins over the variable.
  EXPECT_EQ(assetsDirectory(fs::path("/elsewhere")), fs::path("/elsewhere"));
}

TEST_F(CatalogueFiles, EmptyEnvironmentVariableFallsBackToTheBuiltInDirectory) {
  ::setenv("EMBERKIN_ASSETS", "", 1);
  // A variable that is set but empty counts as not set. Taken literally it would give an empty
  // path, and names would be looked up in the working directory.
  EXPECT_EQ(assetsDirectory(), fs::path(EMBERKIN_ASSETS_DIR));
}

TEST_F(CatalogueFiles, MissingFileIsAnErrorNamingThePath) {
  CardResult<Catalogue> result = loadCatalogue(dir_);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().message.find((dir_ / "AllCards").string()), std::string::npos)
      << result.error().message;
}

TEST_F(CatalogueFiles, BadCatalogueFileNamesTheLineAndField) {
  write("AllCards", cardA + "\n" + cardB.substr(0, cardB.rfind(' ')) + "\n");
  CardResult<Catalogue> result = loadCatalogue(dir_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().line, 2);
  EXPECT_EQ(result.error().field, 18);
}

TEST_F(CatalogueFiles, ResourceNamesCannotLeaveTheAssetsDirectory) {
  fs::create_directories(dir_ / "inner");
  // A real file also lies one level above the directory used below. "../AllCards" would find it,
  // so the refusal must come from the name and not from a missing file.
  write("inner/AllCards", cardA);
  write("AllCards", cardA);
  // The last name is given its length of 10 because it contains a zero byte. Built from the bare
  // literal it would end there and become the valid name AllCards.
  const std::vector<std::string> names = {"../AllCards", "inner/AllCards",
                                          "/etc/passwd", "..",
                                          ".",           "",
                                          "a\\b",        std::string("AllCards\0x", 10)};
  for (const std::string& name : names) {
    CardResult<std::string> text = loadTextAsset(name, dir_ / "inner");
    EXPECT_FALSE(text.ok()) << name;
  }
  // The plain name works in the same directory, which shows that the refusals above are not caused
  // by the directory itself.
  EXPECT_TRUE(loadTextAsset("AllCards", dir_ / "inner").ok());
}

TEST_F(CatalogueFiles, DirectoryInsteadOfAFileIsAnError) {
  fs::create_directories(dir_ / "AllCards");
  CardResult<std::string> text = loadTextAsset("AllCards", dir_);
  ASSERT_FALSE(text.ok());
  // On some systems a directory can be opened like a file and fails only on reading, so the
  // message has to say what was found there.
  EXPECT_NE(text.error().message.find("directory"), std::string::npos);
}
