// The designers' parts of the balance report, through the real emberkin-sim: a run spread over
// shards merges into the report of one run, a changed card is found by --compare and an
// unchanged catalogue is not, --level deals from the cards unlocked there, the deck-against-deck
// table, and the figures of absence and mana add up to the matches counted.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cards/cardLine.hpp"
#include "tests/game_process.hpp"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path path;
  Folder() {
    std::string t = (fs::temp_directory_path() / "ek-designer-XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    path = t;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> catalogue() {
  return emberkin::splitLines(readFile(fs::path(EMBERKIN_SOURCE_DIR) / "assets/AllCards"));
}

gametest::CommandRun sim(const std::string& args) {
  return gametest::runCommand(std::string(EMBERKIN_SIM_BINARY) + " " + args + " 2>&1");
}

json report(const fs::path& dir) { return json::parse(readFile(dir / "report.json")); }

TEST(DesignerReport, ShardsMergeIntoTheReportOfOneRun) {
  Folder f;
  const std::string run = "--matches 45 --seed 3 --jobs 2 --level 3";
  ASSERT_EQ(sim(run + " --report " + (f.path / "whole").string()).status, 0);
  for (int k = 1; k <= 3; ++k) {
    const std::string file = (f.path / ("t" + std::to_string(k) + ".json")).string();
    const auto r = sim(run + " --shard " + std::to_string(k) + "/3 --tally " + file);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\"matches\":15"), std::string::npos) << r.output;
  }
  // Any order of the files gives the same report, byte for byte.
  const std::string reversed = (f.path / "t3.json").string() + " " + (f.path / "t1.json").string() +
                               " " + (f.path / "t2.json").string();
  ASSERT_EQ(sim("merge " + reversed + " --report " + (f.path / "merged").string()).status, 0);
  EXPECT_EQ(readFile(f.path / "merged/report.json"), readFile(f.path / "whole/report.json"));

  // What does not make one run is refused with the reason.
  const std::string other = (f.path / "other.json").string();
  ASSERT_EQ(sim("--matches 45 --seed 4 --jobs 2 --level 3 --shard 3/3 --tally " + other).status, 0);
  const std::string t1 = (f.path / "t1.json").string(), t2 = (f.path / "t2.json").string();
  const std::pair<std::string, std::string> refused[] = {
      {t1 + " " + t2, "2 of the run's 3 shards"},
      {t1 + " " + t1 + " " + t2, "shard 1 twice"},
      {t1 + " " + t2 + " " + other, "of another run"},
      {(f.path / "whole/report.json").string(), "not a tally"},
  };
  for (const auto& [files, why] : refused) {
    const auto r = sim("merge " + files + " --report " + (f.path / "bad").string());
    EXPECT_EQ(r.status, 2) << files;
    EXPECT_NE(r.output.find(why), std::string::npos) << r.output;
  }
  EXPECT_NE(sim("--matches 4 --shard 4/3").status, 0);
}

TEST(DesignerReport, CompareFindsTheChangedCardAndNothingInAnUnchangedCatalogue) {
  Folder f;
  std::string changed, same;
  for (const std::string& line : catalogue()) {
    same += line + "\n";
    // The whelp, a 1-mana unit of 2 health and 1 damage, made far stronger.
    changed += (line.rfind("Ember_Whelp Unit whelp 1 2 1 ", 0) == 0
                    ? "Ember_Whelp Unit whelp 1 9 8 " + line.substr(29)
                    : line) +
               "\n";
  }
  ASSERT_NE(changed, same);
  std::ofstream(f.path / "changed") << changed;
  std::ofstream(f.path / "same") << same;
  // At level 5 a deck holds 12 of 35 cards, so the whelp's matches are a part of them.
  const std::string run = "--matches 1000 --seed 1 --jobs 4 --level 5";
  for (const char* name : {"changed", "same"}) {
    const auto r = sim(run + " --compare " + (f.path / name).string() + " --report " +
                       (f.path / ("r-" + std::string(name))).string());
    ASSERT_EQ(r.status, 0) << r.output;
  }
  const json c = report(f.path / "r-changed")["compare"], s = report(f.path / "r-same")["compare"];
  EXPECT_NE(c["catalogue"], s["catalogue"]);
  for (const char* side : {"A", "B"}) {
    std::vector<std::string> flagged;
    for (const json& card : c["cards"][side])
      if (card["significant"].get<bool>()) flagged.push_back(card["card"]);
    EXPECT_EQ(flagged, std::vector<std::string>{"Ember Whelp"}) << side;
    for (const json& card : s["cards"][side]) {
      EXPECT_FALSE(card["significant"].get<bool>()) << card.dump();
      EXPECT_EQ(card["change"], 0.0) << card.dump();
    }
  }
  EXPECT_FALSE(s["sideA"]["significant"].get<bool>());
}

TEST(DesignerReport, EveryReportSaysWhatItCameFromAndTheFiguresAddUp) {
  Folder f;
  for (int level : {1, 5}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const fs::path dir = f.path / ("l" + std::to_string(level));
    ASSERT_EQ(sim("--matches 60 --seed 2 --jobs 2 --level " + std::to_string(level) + " --report " +
                  dir.string())
                  .status,
              0);
    const json r = report(dir);
    const json& run = r["run"];
    EXPECT_EQ(run["level"], level);
    EXPECT_EQ(run["version"], EMBERKIN_VERSION);
    EXPECT_EQ(run["catalogue"].get<std::string>().size(), 16u);
    EXPECT_EQ(run["firstSeed"], 2);
    const int64_t counted = run["counted"];
    // The cards dealt are the ones unlocked at the level (14 at level 1, all 35 at level 5).
    size_t unlocked = 0;
    for (const std::string& line : catalogue())
      unlocked += emberkin::parseCardLine(line, 0, "AllCards").value().cardLevel <= level;
    for (const char* side : {"A", "B"}) {
      EXPECT_LE(r["cards"][side].size(), unlocked);
      EXPECT_GT(r["cards"][side].size(), 12u);
      const int64_t wins = r["sides"][side]["hits"];
      for (const json& card : r["cards"][side]) {
        // Every counted match had the card in its deck or not; so did every win.
        EXPECT_EQ(card["inDeck"]["n"].get<int64_t>() + card["absent"]["n"].get<int64_t>(), counted);
        EXPECT_EQ(card["inDeck"]["hits"].get<int64_t>() + card["absent"]["hits"].get<int64_t>(), wins);
      }
      int64_t copies = 0;
      for (const json& bin : r["manaCurve"][side]) copies += bin["count"].get<int64_t>();
      EXPECT_EQ(copies, 12 * counted);
      // Each match has some turns of each side, and a turn leaves 0 to 10 mana.
      const json& unused = r["unusedMana"][side];
      EXPECT_GE(unused["mean"]["n"].get<int64_t>(), counted);
      for (const json& bin : unused["histogram"]) {
        EXPECT_GE(bin["from"].get<int>(), 0);
        EXPECT_LE(bin["from"].get<int>(), 10);
      }
    }
  }
  EXPECT_NE(report(f.path / "l1").dump(), report(f.path / "l5").dump());
}

TEST(DesignerReport, TheDeckTableHoldsEveryPairingOfTheFolder) {
  Folder f;
  const auto lines = catalogue();
  fs::create_directories(f.path / "decks");
  for (auto [name, from] : {std::pair{"cheap", 0}, {"dear", 23}}) {
    std::ofstream out(f.path / "decks" / name);
    for (int i = 0; i < 12; ++i) out << lines[static_cast<size_t>(from + i)] << "\n";
  }
  const auto r = sim("--matches 20 --seed 1 --jobs 2 --level 5 --policy-a bot --decks " +
                     (f.path / "decks").string() + " --report " + (f.path / "r").string());
  ASSERT_LE(r.status, 1) << r.output;
  const json t = report(f.path / "r")["deckTable"];
  EXPECT_EQ(t["decks"], json::array({"cheap", "dear"}));
  ASSERT_EQ(t["cells"].size(), 4u);
  int64_t total = 0;
  for (const json& cell : t["cells"]) total += cell["winA"]["n"].get<int64_t>() + cell["errors"].get<int64_t>();
  EXPECT_EQ(total, 4 * 20);
  EXPECT_EQ(t["cells"][1]["deckA"], "cheap");
  EXPECT_EQ(t["cells"][1]["deckB"], "dear");
  // The table's decks are its own: a deck of the command line is refused beside it.
  EXPECT_EQ(sim("--matches 2 --decks " + (f.path / "decks").string() + " --deck-a " +
                (f.path / "decks/cheap").string())
                .status,
            2);
}

}  // namespace
