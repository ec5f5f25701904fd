// The balance report of emberkin-sim: its intervals, the figures of a small seeded run and
// how they add up, the same report for any number of jobs, decks chosen by file, and the page
// opened in headless Chromium.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "apps/common/balanceReport.hpp"
#include "apps/common/deckFile.hpp"
#include "apps/common/simulation.hpp"
#include "cards/cardLine.hpp"
#include "cards/catalogue.hpp"
#include "match/matchObserver.hpp"
#include "tests/game_process.hpp"

using namespace emberkin;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string t = (fs::temp_directory_path() / "ek-report-XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    path = t;
  }
  ~TempFolder() {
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

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The first `n` lines of the game's catalogue, the first renamed to `firstName` when given.
std::vector<std::string> catalogueLines(size_t n, const std::string& firstName = "") {
  std::vector<std::string> lines =
      splitLines(readFile(fs::path(EMBERKIN_SOURCE_DIR) / "assets/AllCards"));
  lines.resize(n);
  if (!firstName.empty()) lines[0] = firstName + lines[0].substr(lines[0].find(' '));
  return lines;
}

using SimRun = gametest::CommandRun;

// Runs emberkin-sim with `args` (our own paths and words, no quotes in them).
SimRun sim(const std::string& args) {
  return gametest::runCommand(std::string(EMBERKIN_SIM_BINARY) + " " + args + " 2>&1");
}

json reportOf(int matches, uint64_t seed, int jobs, const MatchSetup& setup = {}) {
  SimOptions o;
  o.matches = matches;
  o.seed = seed;
  o.jobs = jobs;
  o.tally = true;
  o.setup = setup;
  const SimSummary s = runSimulation(o);
  ReportContext c;
  c.firstSeed = seed;
  c.matches = matches;
  c.policyA = setup.policyA;
  c.policyB = setup.policyB;
  return reportJson(s.tally, c);
}

// Every rate, mean and interval of a report, with where it sits, for the checks below.
struct Figure {
  std::string where;
  const json* node;
};
void collect(const json& j, const std::string& where, std::vector<Figure>& out) {
  if (j.is_object()) {
    if (j.contains("ci") && (j.contains("rate") || j.contains("mean"))) out.push_back({where, &j});
    for (auto it = j.begin(); it != j.end(); ++it) collect(*it, where + "." + it.key(), out);
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) collect(j[i], where + "[" + std::to_string(i) + "]", out);
  }
}

}  // namespace

TEST(BalanceReport, IntervalsMatchTheirFormulas) {
  struct Case {
    int64_t hits, n;
    double low, high;
  };
  // Wilson score intervals at 95 %, worked out by hand from the formula.
  for (const Case& c : std::vector<Case>{{0, 10, 0.0, 0.27753},
                                         {5, 10, 0.23659, 0.76341},
                                         {10, 10, 0.72247, 1.0},
                                         {1, 1, 0.20654, 1.0},
                                         {30, 100, 0.21895, 0.39585},
                                         {0, 0, 0.0, 1.0}}) {
    SCOPED_TRACE(std::to_string(c.hits) + "/" + std::to_string(c.n));
    const Interval i = wilson(c.hits, c.n);
    EXPECT_NEAR(i.low, c.low, 1e-5);
    EXPECT_NEAR(i.high, c.high, 1e-5);
  }
  // 1, 2, 3, 4: mean 2.5, sample deviation 1.29099, so 2.5 ± 1.96 · 1.29099 / 2.
  const Interval m = normalMean(4, 10, 30);
  EXPECT_NEAR(m.low, 2.5 - 1.26517, 1e-4);
  EXPECT_NEAR(m.high, 2.5 + 1.26517, 1e-4);
  // Ticks to seconds; a single value has no spread; no value has no mean.
  const Interval t = normalMean(2, 60 + 60, 3600 + 3600, 1.0 / 60);
  EXPECT_DOUBLE_EQ(t.low, 1.0);
  EXPECT_DOUBLE_EQ(t.high, 1.0);
  EXPECT_DOUBLE_EQ(normalMean(1, 7, 49).low, 7);
}

TEST(BalanceReport, PointsTakenNeverExceedWhatTheTargetHad) {
  struct Case {
    int32_t damage, health, shield, taken;
  };
  for (const Case& c : std::vector<Case>{{3, 5, 0, 3},
                                         {7, 5, 0, 5},
                                         {3, 5, 2, 3},
                                         {6, 5, 2, 6},
                                         {9, 5, 2, 7},
                                         {0, 5, 0, 0},
                                         {-2, 5, 0, 0},
                                         {4, -3, 0, 0},
                                         {2147483647, 2147483647, 5, 2147483647}}) {
    SCOPED_TRACE(std::to_string(c.damage) + " on " + std::to_string(c.health) + "+" +
                 std::to_string(c.shield));
    EXPECT_EQ(watch::pointsTaken(c.damage, c.health, c.shield), c.taken);
  }
}

TEST(BalanceReport, FiguresOfASeededRunHaveIntervalsAndAddUp) {
  const json r = reportOf(30, 11, 2);
  const int64_t counted = r["run"]["counted"], matches = r["run"]["matches"];
  ASSERT_EQ(matches, 30);
  EXPECT_EQ(counted + r["run"]["errors"].get<int64_t>(), matches);
  EXPECT_EQ(r["sides"]["A"]["hits"].get<int64_t>() + r["sides"]["B"]["hits"].get<int64_t>(),
            counted);
  EXPECT_EQ(r["firstPlayer"]["hits"], r["sides"]["A"]["hits"]);

  // Every figure: a rate lies in [0, 1], and every interval holds its point.
  std::vector<Figure> figures;
  collect(r, "report", figures);
  ASSERT_GT(figures.size(), 50u);
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.where);
    const json& j = *f.node;
    const double lo = j["ci"][0], hi = j["ci"][1];
    EXPECT_LE(lo, hi);
    const json& point = j.contains("rate") ? j["rate"] : j["mean"];
    if (j.contains("rate")) {
      EXPECT_GE(lo, 0.0);
      EXPECT_LE(hi, 1.0);
      EXPECT_LE(j["hits"].get<int64_t>(), j["n"].get<int64_t>());
      EXPECT_LE(j["n"].get<int64_t>(), counted);
    }
    if (point.is_null()) {
      EXPECT_EQ(j["n"], 0);
      continue;
    }
    EXPECT_LE(lo, point.get<double>() + 1e-12);
    EXPECT_GE(hi, point.get<double>() - 1e-12);
    if (j.contains("rate")) {
      EXPECT_GE(point.get<double>(), 0.0);
      EXPECT_LE(point.get<double>(), 1.0);
    }
  }
  // The advantage is side A's rate less one half, with its interval moved alike.
  EXPECT_NEAR(r["firstPlayer"]["advantage"].get<double>(),
              r["firstPlayer"]["rate"].get<double>() - 0.5, 1e-12);
  EXPECT_NEAR(r["firstPlayer"]["advantageCi"][0].get<double>(),
              r["firstPlayer"]["ci"][0].get<double>() - 0.5, 1e-12);

  // Both distributions hold every counted match once, and their means are those of the bins.
  for (const char* d : {"rounds", "matchSeconds"}) {
    SCOPED_TRACE(d);
    int64_t sum = 0;
    for (const auto& bin : r[d]["histogram"]) {
      EXPECT_LT(bin["from"].get<int64_t>(), bin["to"].get<int64_t>());
      sum += bin["count"].get<int64_t>();
    }
    EXPECT_EQ(sum, counted);
    EXPECT_EQ(r[d]["mean"]["n"], counted);
    const double mean = r[d]["mean"]["mean"];
    EXPECT_GE(mean, r[d]["histogram"].front()["from"].get<double>());
    EXPECT_LE(mean, r[d]["histogram"].back()["to"].get<double>());
  }

  // Per card: each side's cards fill its decks, and what a side does comes from its cards.
  const int godHealth = 30;
  for (const char* side : {"A", "B"}) {
    SCOPED_TRACE(side);
    const json& cards = r["cards"][side];
    ASSERT_FALSE(cards.empty());
    int64_t deckSlots = 0, plays = 0, damage = 0, toGods = 0;
    for (const auto& c : cards) {
      SCOPED_TRACE(c["card"].get<std::string>());
      deckSlots += c["inDeck"]["n"].get<int64_t>();
      plays += c["plays"].get<int64_t>();
      damage += c["damage"]["total"].get<int64_t>();
      toGods += c["damage"]["toGods"].get<int64_t>();
      EXPECT_LE(c["damage"]["toGods"].get<int64_t>(), c["damage"]["total"].get<int64_t>());
      EXPECT_LE(c["whenPlayed"]["n"].get<int64_t>(), c["inDeck"]["n"].get<int64_t>())
          << "a card played by a side that was not dealt it";
      EXPECT_GE(c["plays"].get<int64_t>(), c["whenPlayed"]["n"].get<int64_t>());
      EXPECT_EQ(c["damage"]["perPlayedMatch"]["n"], c["whenPlayed"]["n"]);
      EXPECT_LE(c["endInHand"]["matches"]["hits"].get<int64_t>(),
                c["endInHand"]["copies"].get<int64_t>());
    }
    // Twelve cards a deck, at most twelve names; every match deals at least one.
    EXPECT_GE(deckSlots, counted);
    EXPECT_LE(deckSlots, 12 * counted);
    EXPECT_GT(plays, counted);
    // A won match took the loser's whole god health, a lost one less than that.
    const int64_t wins = r["sides"][side]["hits"], losses = counted - wins;
    EXPECT_GE(toGods, wins * godHealth);
    EXPECT_LE(toGods, wins * godHealth + losses * (godHealth - 1));
    EXPECT_GT(damage, toGods) << "units were hurt too";
  }
}

TEST(BalanceReport, TheReportIsTheSameForAnyNumberOfJobs) {
  const json one = reportOf(24, 40, 1);
  EXPECT_EQ(reportOf(24, 40, 3), one);
  EXPECT_EQ(reportOf(24, 40, 7), one);
  EXPECT_NE(reportOf(24, 41, 3), one) << "another seed range should give other figures";
}

TEST(BalanceReport, TheRulesReportEveryPlayAndEveryHitOnTheGods) {
  // Match by match: the winner's cards took exactly the loser god's health, the loser's less;
  // each card side A played is a move the autopilot logged, and was dealt to its side.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    MatchRecord record;
    const MatchOutcome m = runSimMatch(seed, true, 7200, true, {}, &record);
    ASSERT_FALSE(m.error()) << m.firstError;
    for (size_t s = 0; s < 2; ++s) {
      int64_t toGod = 0;
      for (const auto& [name, points] : record.sides[s].godDamage) toGod += points;
      if (m.winner == (s == 0 ? "A" : "B"))
        EXPECT_EQ(toGod, 30);
      else
        EXPECT_LT(toGod, 30);
      for (const auto& [name, n] : record.sides[s].plays)
        EXPECT_TRUE(record.sides[s].inDeck.count(name)) << name << " played but not dealt";
    }
    std::map<std::string, int> logged;
    const std::regex move("^autopilot: (place|cast) (.+) \\d+ with \\d+ mana$");
    for (const auto& line : m.log) {
      std::smatch g;
      if (std::regex_match(line, g, move)) ++logged[g[2]];
    }
    int played = 0;
    for (const auto& [name, n] : record.sides[0].plays) {
      EXPECT_LE(n, logged[name]) << name;
      played += n;
    }
    EXPECT_GT(played, 0);
    int endInHand = 0;
    for (const auto& [name, n] : record.sides[0].endInHand) endInHand += n;
    EXPECT_LE(endInHand, 6) << "a hand holds six";
  }
}

TEST(BalanceReport, RandomLegalMovesPlayWholeMatchesExactlyWhenIdleFramesAreSkipped) {
  MatchSetup random;
  random.policyA = "random";
  int movesSeen = 0, endTurns = 0;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const MatchOutcome slow = runSimMatch(seed, false, 7200, true, random),
                       fast = runSimMatch(seed, true, 7200, true, random);
    ASSERT_FALSE(fast.error()) << fast.firstError;
    EXPECT_EQ(fast.winner, slow.winner);
    EXPECT_EQ(fast.rounds, slow.rounds);
    EXPECT_EQ(fast.matchSeconds, slow.matchSeconds);
    EXPECT_EQ(fast.log, slow.log);
    for (const auto& line : fast.log) {
      EXPECT_EQ(line.find("autopilot:"), std::string::npos) << "the autopilot plays too";
      movesSeen += line.rfind("random player: ", 0) == 0;
      endTurns += line == "random player: endTurn";
    }
  }
  EXPECT_GT(movesSeen, 16 * 10);
  EXPECT_GT(endTurns, 16 * 3);
  const json r = reportOf(30, 1, 3, random);
  EXPECT_EQ(r["run"]["errors"], 0);
  EXPECT_EQ(r["run"]["policyA"], "random");
  EXPECT_NE(r, reportOf(30, 1, 3)) << "the random player plays like the autopilot";
}

TEST(BalanceReport, TheBotCanPlayBothSidesAndThenTheSeatIsAllThatDiffers) {
  // The same deck on both sides and the bot on both: a mirror match, played exactly alike
  // whether idle frames are skipped or not.
  MatchSetup mirror;
  mirror.policyA = "bot";
  mirror.deckA = mirror.deckB = joinLines(catalogueLines(12));
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    MatchRecord record;
    const MatchOutcome slow = runSimMatch(seed, false, 7200, true, mirror),
                       fast = runSimMatch(seed, true, 7200, true, mirror, &record);
    ASSERT_FALSE(fast.error()) << fast.firstError;
    EXPECT_EQ(fast.winner, slow.winner);
    EXPECT_EQ(fast.rounds, slow.rounds);
    EXPECT_EQ(fast.matchSeconds, slow.matchSeconds);
    EXPECT_EQ(fast.log, slow.log);
    for (const auto& line : fast.log) EXPECT_EQ(line.find("autopilot:"), std::string::npos);
    for (size_t s = 0; s < 2; ++s) {
      int plays = 0;
      for (const auto& [name, n] : record.sides[s].plays) plays += n;
      EXPECT_GT(plays, 5) << "side " << s << " barely played";
      EXPECT_EQ(record.sides[s].inDeck, record.sides[1 - s].inDeck);
    }
  }
  const json r = reportOf(40, 1, 3, mirror);
  EXPECT_EQ(r["run"]["errors"], 0);
  EXPECT_GT(r["sides"]["A"]["hits"].get<int>(), 0);
  EXPECT_GT(r["sides"]["B"]["hits"].get<int>(), 0);
}

TEST(BalanceReport, APinnedCatalogueIsTheOnlyOneBothSidesDealFrom) {
  // A run deals every match from the catalogue it pinned when it began. Pin one without the
  // card dealt most often: neither side's random deck may hold it any more.
  auto full = sharedCatalogue();
  ASSERT_TRUE(full.ok()) << full.error().message;
  std::map<std::string, int> dealt;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    MatchRecord record;
    ASSERT_FALSE(runSimMatch(seed, true, 7200, false, {}, &record).error());
    for (const auto& side : record.sides)
      for (const auto& [name, n] : side.inDeck) dealt[name] += n;
  }
  ASSERT_FALSE(dealt.empty());
  const std::string left = std::max_element(dealt.begin(), dealt.end(), [](auto& a, auto& b) {
                             return a.second < b.second;
                           })->first;
  Catalogue without = *full.value();
  for (size_t i = 0; i < without.cards.size(); ++i)
    if (without.cards[i].cardName == left) {
      without.cards.erase(without.cards.begin() + static_cast<std::ptrdiff_t>(i));
      without.lines.erase(without.lines.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  ASSERT_EQ(without.cards.size() + 1, full.value()->cards.size()) << left;
  MatchSetup pinned;
  pinned.catalogue = std::make_shared<const Catalogue>(without);
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    MatchRecord record;
    const MatchOutcome m = runSimMatch(seed, true, 7200, false, pinned, &record);
    ASSERT_FALSE(m.error()) << m.firstError;
    for (const auto& side : record.sides) EXPECT_EQ(side.inDeck.count(left), 0u) << left;
  }
}

TEST(BalanceReport, TheRunWithoutAReportKeepsNoTally) {
  SimOptions o;
  o.matches = 4;
  o.jobs = 2;
  const SimSummary s = runSimulation(o);
  EXPECT_EQ(s.errors, 0) << s.firstError;
  EXPECT_EQ(s.tally.matches, 0);
  EXPECT_TRUE(s.tally.cards[0].empty());
}

TEST(BalanceReport, GivenDecksAreTheOnesDealt) {
  MatchSetup setup;
  const auto a = catalogueLines(12), b = catalogueLines(24);
  setup.deckA = joinLines(a);
  setup.deckB = joinLines(std::vector<std::string>(b.begin() + 12, b.end()));
  const json r = reportOf(12, 3, 2, setup);
  const int64_t counted = r["run"]["counted"];
  ASSERT_EQ(counted, 12) << r["run"].dump();
  for (const auto& [side, lines] :
       {std::pair{"A", a}, {"B", std::vector<std::string>(b.begin() + 12, b.end())}}) {
    SCOPED_TRACE(side);
    std::set<std::string> names;
    for (const auto& l : lines) names.insert(parseCardLine(l, 0).value().cardName);
    std::set<std::string> seen;
    for (const auto& c : r["cards"][side]) {
      seen.insert(c["card"]);
      EXPECT_EQ(c["inDeck"]["n"], counted) << c["card"] << ": a given deck is dealt in every match";
    }
    EXPECT_EQ(seen, names);
  }
}

TEST(BalanceReport, BadDeckFilesAreRefusedWithTheReason) {
  TempFolder dir;
  const auto good = catalogueLines(12);
  auto withLine = [&](size_t i, const std::string& line) {
    auto l = good;
    l[i] = line;
    return joinLines(l);
  };
  struct Case {
    std::string name, text, reason;
  };
  const std::vector<Case> cases{
      {"short", joinLines(catalogueLines(11)), "holds 11 lines"},
      {"blank", joinLines(good) + "\n\n", "13 lines"},
      {"field", withLine(3, good[3].substr(0, good[3].rfind(' '))), "line 4"},
      {"health",
       withLine(0, "X Unit x 1 lots 1 Sleep None None BasicDmg 0 Normal Normal None a b 1 c 1"),
       "health"},
      {"empty", "", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir.path / (c.name + ".deck");
    writeFile(p, c.text);
    auto read = readDeckFile(p.string());
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().message.find(c.reason), std::string::npos) << read.error().message;
    EXPECT_NE(read.error().message.find(p.string()), std::string::npos) << read.error().message;
  }
  EXPECT_FALSE(readDeckFile((dir.path / "missing.deck").string()).ok());
  // One closing line break, as editors write files, is fine, and is not part of the deck.
  writeFile(dir.path / "ok.deck", joinLines(good) + "\n");
  auto ok = readDeckFile((dir.path / "ok.deck").string());
  ASSERT_TRUE(ok.ok()) << ok.error().message;
  EXPECT_EQ(ok.value(), joinLines(good));

  // The program says why and stops before playing.
  const SimRun r = sim("--matches 2 --deck-b " + (dir.path / "short.deck").string() + " --report " +
                       (dir.path / "out").string());
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("holds 11 lines"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir.path / "out"));
  // A folder that cannot be made is found before the matches are played.
  writeFile(dir.path / "file", "not a folder");
  const SimRun f = sim("--matches 100000 --report " + (dir.path / "file").string());
  EXPECT_EQ(f.status, 2) << f.output;
  EXPECT_NE(f.output.find("cannot make the report folder"), std::string::npos) << f.output;
  EXPECT_EQ(f.output.find("matchesPerSecond"), std::string::npos) << "it played first";
  const SimRun p = sim("--matches 2 --policy-b nobody");
  EXPECT_NE(p.status, 0);
  EXPECT_NE(p.output.find("nobody"), std::string::npos) << p.output;
}

TEST(BalanceReport, ThePageOpensInChromiumWithItsPlotsAndNoConsoleErrors) {
  const char* chromium = "/usr/bin/chromium";
  if (!fs::exists(chromium)) GTEST_SKIP() << "no " << chromium;
  TempFolder dir;
  // A card name with markup in it shows as text.
  writeFile(dir.path / "b.deck", joinLines(catalogueLines(12, "<b>Odd</b>")));
  const fs::path out = dir.path / "report";
  const SimRun run = sim("--matches 40 --seed 5 --jobs 2 --deck-b " +
                         (dir.path / "b.deck").string() + " --report " + out.string());
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(fs::exists(out / "report.json"));
  const std::string page = readFile(out / "report.html");
  // Self-contained: no address of anything outside the page.
  EXPECT_EQ(page.find("src="), std::string::npos);
  EXPECT_EQ(page.find("href="), std::string::npos);
  std::string outside = page;
  for (size_t at; (at = outside.find("http://www.w3.org/2000/svg")) != std::string::npos;)
    outside.erase(at, 26);  // the name of SVG's elements, not an address the page loads
  EXPECT_EQ(outside.find("http"), std::string::npos);
  EXPECT_EQ(page.find("<b>Odd</b>"), std::string::npos) << "the name sits in the page as markup";

  const std::string url = "file://" + (out / "report.html").string();
  const std::string base =
      std::string(chromium) +
      " --headless --no-sandbox --disable-gpu --disable-dev-shm-usage "
      "--no-first-run --enable-logging=stderr --v=0 --virtual-time-budget=5000 ";
  const fs::path log = dir.path / "chromium.log";
  std::string dom;
  if (std::FILE* p =
          ::popen((base + "--dump-dom '" + url + "' 2>'" + log.string() + "'").c_str(), "r")) {
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) dom.append(buf, n);
    ::pclose(p);
  }
  ASSERT_FALSE(dom.empty()) << "chromium printed nothing";
  EXPECT_NE(dom.find("data-ready=\"yes\""), std::string::npos) << "the drawing did not finish";
  std::smatch failed;
  EXPECT_FALSE(std::regex_search(dom, failed, std::regex("<html[^>]*data-error=\"[^\"]*\"")))
      << failed.str();
  // Console messages come on Chromium's log as CONSOLE lines; the page writes none.
  const std::string consoleLines = readFile(log);
  std::smatch m;
  EXPECT_FALSE(std::regex_search(consoleLines, m, std::regex("CONSOLE[^\n]*"))) << m.str();

  // The plots: both sides' win rates, the two distributions, the mana curves and unused mana of
  // both sides, three per side's cards.
  auto count = [&](const std::string& pattern) {
    const std::regex re(pattern);
    return std::distance(std::sregex_iterator(dom.begin(), dom.end(), re), std::sregex_iterator());
  };
  const std::smatch plots = [&] {
    std::smatch s;
    std::regex_search(dom, s, std::regex("data-plots=\"(\\d+)\""));
    return s;
  }();
  ASSERT_EQ(plots.size(), 2u);
  EXPECT_EQ(std::stoi(plots[1]), 13);
  EXPECT_EQ(count("<svg[^>]*class=\"plot\""), 13);
  EXPECT_EQ(count("data-plot=\"histogram\""), 6);
  EXPECT_GE(count("class=\"bar\""), 10);
  EXPECT_GE(count("class=\"whisker\""), 2 + 2 + 3 * 12);
  EXPECT_NE(dom.find("&lt;b&gt;Odd&lt;/b&gt;"), std::string::npos);

  // A picture of the page for a person to look at.
  fs::create_directories(EMBERKIN_SCREENS_DIR);
  const std::string shot = (fs::path(EMBERKIN_SCREENS_DIR) / "report_page.png").string();
  fs::remove(shot);
  const int st = std::system(
      (base + "--window-size=1100,1500 --screenshot='" + shot + "' '" + url + "' >/dev/null 2>&1")
          .c_str());
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(fs::exists(shot));
}
