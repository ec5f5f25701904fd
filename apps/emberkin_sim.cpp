// emberkin-sim: bot matches in bulk at virtual time, the autopilot for side A against the bot,
// summarised as one JSON line and, when asked, as a balance report; `emberkin-sim merge` makes
// one report of the tallies of a run spread over machines (--shard K/N).
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "apps/common/balanceReport.hpp"
#include "apps/common/commandLine.hpp"
#include "apps/common/deckFile.hpp"
#include "apps/common/replay.hpp"
#include "apps/common/simProgress.hpp"
#include "apps/common/simulation.hpp"
#ifdef EMBERKIN_WITH_PYTHON
#include "apps/python/pythonPolicy.hpp"
#endif
#include "cards/cardKeywords.hpp"
#include "cards/catalogue.hpp"

namespace {

using Json = nlohmann::json;
// Written into each tally file and demanded by merge, which refuses a file that carries another
// format.
constexpr const char* kTallyFileFormat = "emberkin-sim-tally";

// A run that cannot start exits 2; one that fails once its matches are played (a report or a
// tally it cannot write) exits 1.
int fail(const std::string& why, int status = 2) {
  std::fprintf(stderr, "emberkin-sim: %s\n", why.c_str());
  return status;
}

bool readText(const std::string& path, std::string& text) {
  // Binary mode keeps the bytes as they are in the file; the fingerprint of a --compare catalogue
  // is taken from this text. When the file does not open, text is left as it was.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

bool writeText(const std::string& path, const std::string& text, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a write that fails only then still shows in the test below. A
  // file that did not open ends in the same test, because the stream stays failed.
  out.close();
  if (!out) error = "cannot write " + path;
  return static_cast<bool>(out);
}

// "K/N" with 1 <= K <= N.
bool parseShard(const std::string& text, int& k, int& n) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  try {
    size_t used = 0;
    // stoi stops at the first character it cannot use and reports how many it read. For "2x/4" it
    // reads 1 while the slash is at 2, so the text is refused.
    k = std::stoi(text.substr(0, slash), &used);
    if (used != slash) return false;
    n = std::stoi(text.substr(slash + 1), &used);
    if (used != text.size() - slash - 1) return false;
  } catch (const std::exception&) {
    // stoi throws when there is no number, as in "/4", and when the number does not fit an int.
    return false;
  }
  // k and n may already be overwritten when this is false, so a caller must not go on with them.
  return n >= 1 && n <= 100000 && k >= 1 && k <= n;
}

// Joins the tally files of the shards of one run into its report.
int merge(const std::vector<std::string>& files, const std::string& reportDir) {
  // The first file sets the context, the compared catalogue and the number of shards; every later
  // file must agree with it. The report is written only after all files have passed and the set of
  // shards is complete, so a refused file leaves no partial report.
  emberkin::BalanceTally all, allCompared;
  Json context, compareCatalogue;
  std::set<int> shardsSeen;
  int shards = 0;
  for (const auto& file : files) {
    std::string text;
    if (!readText(file, text)) return fail("cannot read " + file);
    // With exceptions off, text that is not JSON gives a discarded value. That is not an object,
    // so it gets the same refusal as a file of another kind.
    const Json j = Json::parse(text, nullptr, false);
    if (!j.is_object() || j.value("format", "") != kTallyFileFormat)
      return fail(file + " is not a tally of emberkin-sim --tally");
    try {
      // A null context marks the first file.
      if (context.is_null()) {
        context = j.at("context");
        // Null stands for a run without --compare, so files with and without a comparison do not
        // mix.
        compareCatalogue = j.value("compareCatalogue", Json());
        shards = j.at("shard").at(1).get<int>();
      } else if (j.at("context") != context || j.value("compareCatalogue", Json()) != compareCatalogue) {
        return fail(file + " is of another run (its seeds, decks, policies, level, catalogue or "
                           "version differ)");
      }
      const int k = j.at("shard").at(0).get<int>();
      if (j.at("shard").at(1).get<int>() != shards) return fail(file + " splits the run another way");
      // insert reports false for a shard number already seen; merging it again would count its
      // matches twice.
      if (!shardsSeen.insert(k).second) return fail(file + ": shard " + std::to_string(k) + " twice");
      all.merge(emberkin::tallyFromJson(j.at("tally")));
      // "compared" is required once the run has a compared catalogue: at() throws when it is
      // absent, and the catch names the file.
      if (!compareCatalogue.is_null()) allCompared.merge(emberkin::tallyFromJson(j.at("compared")));
    } catch (const std::exception& e) {
      return fail(file + ": " + e.what());
    }
  }
  // Duplicates are refused above, so the size of the set is the number of different shards: files
  // for 1/3 and 3/3 alone stop here with 2 of 3.
  if (static_cast<int>(shardsSeen.size()) != shards)
    return fail("the tallies hold " + std::to_string(shardsSeen.size()) + " of the run's " +
                std::to_string(shards) + " shards");
  const auto c = emberkin::ReportContext::fromJson(context);
  Json report = emberkin::reportJson(all, c);
  if (!compareCatalogue.is_null())
    emberkin::addComparison(report, all, allCompared, compareCatalogue.get<std::string>());
  std::string error;
  if (!emberkin::writeReport(reportDir, report, error)) return fail(error);
  std::printf("%s\n", Json{{"matches", all.matches}, {"winsA", all.winsA}, {"winsB", all.winsB},
                           {"errors", all.errors}, {"shards", shards}}.dump().c_str());
  return 0;
}

}  // namespace

// The merge subcommand, the Python policies and --trace each return early. What is left plays
// either the deck table or a single simulation, prints its JSON line, and only then writes the
// tally and the report. Bad input leaves through fail with 2, matches with errors give 1.
int main(int argc, char** argv) {
  emberkin::SimOptions o;
  CLI::App app{"Emberkin match simulator: the autopilot (side A) against the bot"};
  emberkin::addVersionFlag(app, "emberkin-sim");
  app.add_option("--matches", o.matches, "number of matches (with --decks: of each pairing)")
      ->check(CLI::Range(0, 10000000));
  app.add_option("--seed", o.seed, "seed of the first match; match i uses seed + i");
  app.add_option("--jobs", o.jobs, "threads; 0 uses every core")->check(CLI::Range(0, 256));
  bool slow = false;
  app.add_flag("--every-frame", slow, "run every 1/60 s frame instead of skipping idle ones");
  app.add_option("--limit", o.limitSeconds,
                 "virtual seconds after which a match counts as never ending")
      ->check(CLI::Range(1.0, 1e9));
  // -1 means no trace was asked for; the option refuses negative numbers, so seed 0 can still be
  // traced.
  int64_t trace = -1;
  app.add_option("--trace", trace,
                 "play only the match of this seed and print its log, one line each")
      ->check(CLI::NonNegativeNumber);
  std::string reportDir, deckFileA, deckFileB, shardText, tallyFile, compareFile, decksDir;
  app.add_option("--report", reportDir,
                 "write the balance report of the run into this folder: report.json and "
                 "report.html");
  app.add_option("--policy-a", o.setup.policyA, "who plays side A")
      ->check(CLI::IsMember(emberkin::policiesA()))
      ->capture_default_str();
  app.add_option("--policy-b", o.setup.policyB, "who plays side B")
      ->check(CLI::IsMember(emberkin::policiesB()))
      ->capture_default_str();
  app.add_option("--deck-a", deckFileA,
                 "side A's deck: a file of twelve card lines (default: a random deck, as a new "
                 "player gets)");
  app.add_option("--deck-b", deckFileB,
                 "side B's deck: a file of twelve card lines (default: the bot draws its deck "
                 "from the catalogue)");
  app.add_option("--decks", decksDir,
                 "a folder of deck files: play every deck against every deck (side A's against "
                 "side B's), --matches matches a pairing, for the deck-against-deck table");
  app.add_option("--level", o.setup.level,
                 "the player's level: both decks are dealt from the cards unlocked at it "
                 "(default 1, a new player's)")
      ->check(CLI::Range(1, 1000));
  app.add_option("--compare", compareFile,
                 "a second card catalogue (a file of the AllCards form): the same matches are "
                 "played on it too, and the report shows what changed");
  app.add_option("--shard", shardText,
                 "K/N: play only the K-th of N parts of the run (matches i with i % N == K-1); "
                 "save each part's --tally and join them with `emberkin-sim merge`");
  app.add_option("--tally", tallyFile,
                 "write the run's counts to this file, for `emberkin-sim merge`");
  std::string pythonA, pythonB;
  app.add_option("--python-a", pythonA,
                 "side A played by choose(observation, actions, side) of this Python file, one "
                 "numbered action at a time (the Python environment's numbering)");
  app.add_option("--python-b", pythonB,
                 "side B played so, in a human match of two clients in this process (side A "
                 "then plays by --python-a or, without it, the autopilot)");
  app.add_option("--save-replays", o.replayDir,
                 "save every match as a replay in this folder, one file a match named by its "
                 "seed (SEED.replay), for `emberkin --replay`");
  CLI::App* mergeCommand =
      app.add_subcommand("merge", "join the --tally files of a run's shards into its report");
  std::vector<std::string> mergeFiles;
  std::string mergeReport;
  mergeCommand->add_option("tallies", mergeFiles, "the tally files, one of each shard")->required();
  mergeCommand->add_option("--report", mergeReport, "the report folder")->required();
  if (auto code = emberkin::parseCommandLine(app, argc, argv)) return *code;
  // Comes before the checks and folders below, which concern only runs that play matches.
  if (*mergeCommand) return merge(mergeFiles, mergeReport);
  if (!o.replayDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.replayDir, ec);
    if (ec || !std::filesystem::is_directory(o.replayDir))
      return fail("cannot make the replay folder " + o.replayDir + ": " +
                  (ec ? ec.message() : "not a folder"));
  }
  // The pairs hold pointers so that one loop can fill both sides. A side without a file keeps its
  // empty deck string, which asks for the default deck.
  for (auto [file, deck] : {std::pair{&deckFileA, &o.setup.deckA}, {&deckFileB, &o.setup.deckB}}) {
    if (file->empty()) continue;
    auto read = emberkin::readDeckFile(*file);
    if (!read) return fail(read.error().message);
    *deck = read.value();
  }
  if (!pythonA.empty() || !pythonB.empty()) {
    // These options belong to the code further down, which a Python run never reaches: it returns
    // from this block, before the catalogue is pinned.
    if (!reportDir.empty() || !tallyFile.empty() || !shardText.empty() || !compareFile.empty() ||
        !decksDir.empty() || !o.replayDir.empty() || trace >= 0)
      return fail("--python-a and --python-b play their matches alone: they take no --report, "
                  "--tally, --shard, --compare, --decks, --save-replays or --trace");
    if (!pythonB.empty() && o.setup.policyA != "autopilot")
      return fail("beside --python-b, side A plays by --python-a or the autopilot");
#ifdef EMBERKIN_WITH_PYTHON
    try {
      const Json line = emberkin::runPythonPolicies(o, pythonA, pythonB);
      std::printf("%s\n", line.dump().c_str());
      return line["errors"].get<int>() == 0 ? 0 : 1;
    } catch (const std::exception& e) {
      return fail(e.what());
    }
#else
    return fail("this emberkin-sim was built without Python (pybind11 was not found)");
#endif
  }
  // Without --shard the run stays 1 of 1, and i % 1 == 0 holds for every match.
  if (!shardText.empty() && !parseShard(shardText, o.shard, o.shards))
    return fail("--shard " + shardText + " is not K/N with 1 <= K <= N");
  // The decks of the table, by file name.
  std::vector<std::pair<std::string, std::string>> tableDecks;
  if (!decksDir.empty()) {
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    // A folder that cannot be opened gives an empty loop and sets ec, which is tested after it.
    for (const auto& e : std::filesystem::directory_iterator(decksDir, ec))
      if (e.is_regular_file()) paths.push_back(e.path());
    if (ec) return fail("cannot read the deck folder " + decksDir + ": " + ec.message());
    // A directory is listed in no fixed order; sorting keeps the pairings and the table in the
    // same order from run to run.
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
      auto read = emberkin::readDeckFile(p.string());
      if (!read) return fail(read.error().message);
      tableDecks.emplace_back(p.filename().string(), read.value());
    }
    if (tableDecks.empty()) return fail("the deck folder " + decksDir + " holds no deck file");
    if (!deckFileA.empty() || !deckFileB.empty() || o.shards > 1 || !compareFile.empty())
      return fail("--decks plays its own decks, whole: it takes no --deck-a, --deck-b, --shard "
                  "or --compare");
  }
  // The catalogues the run deals from, pinned for all its matches.
  std::string mainText;
  const auto mainCatalogue = emberkin::sharedCatalogue();
  // The text serves only for the fingerprint in the report's context; the matches deal from the
  // parsed catalogue.
  if (auto t = emberkin::loadTextAsset(emberkin::kw::catalogueAsset)) mainText = t.value();
  if (mainCatalogue) o.setup.catalogue = mainCatalogue.value();
  std::shared_ptr<const emberkin::Catalogue> compared;
  std::string comparedText;
  if (!compareFile.empty()) {
    if (!readText(compareFile, comparedText)) return fail("cannot read " + compareFile);
    auto parsed = emberkin::parseCatalogue(comparedText, compareFile);
    if (!parsed) return fail(parsed.error().message);
    compared = std::make_shared<const emberkin::Catalogue>(std::move(parsed.value()));
  }
  // Placed after the catalogue is pinned, so a traced match deals from it, and before any report
  // folder is made. The level, decks and policies given on the command line apply here too.
  if (trace >= 0) {
    const auto m =
        emberkin::runSimMatch(static_cast<uint64_t>(trace), !slow, o.limitSeconds, true, o.setup);
    for (auto& line : m.log) std::printf("%s\n", line.c_str());
    std::printf("ended=%d winner=%s rounds=%d seconds=%.3f frames=%llu errors=%zu\n", m.ended,
                m.winner.c_str(), m.rounds, m.matchSeconds,
                static_cast<unsigned long long>(m.frames), m.errors);
    return m.error() ? 1 : 0;
  }
  o.fast = !slow;
  // The counts are kept only when a report or a tally file will use them.
  o.tally = !reportDir.empty() || !tallyFile.empty();
  // Made before the matches, so that a folder that cannot be made stops the run at once and not
  // after all the playing.
  if (std::string error; !reportDir.empty() && !emberkin::makeReportFolder(reportDir, error))
    return fail(error);
  // A bar on standard error for runs long enough to wait for, and only on a terminal, so that
  // logs and pipes get the JSON line alone.
  bool barShown = false;
  if (isatty(STDERR_FILENO))
    o.onProgress = [&barShown](int done, int total, double seconds) {
      // A run shorter than a second draws nothing and leaves barShown false, so there is no bar to
      // erase later.
      if (seconds < 1.0) return;
      barShown = true;
      // The carriage return draws each bar over the last one. As no line end follows, the flush
      // pushes it out.
      std::fprintf(stderr, "\r%s", emberkin::progressBar(done, total, seconds).c_str());
      std::fflush(stderr);
    };
  // merge compares the stored context as a whole, so it must be equal for all shards of a run.
  // What differs between them, the shard number, is kept beside it in the tally file.
  emberkin::ReportContext c;
  c.firstSeed = o.seed;
  c.matches = o.matches;
  c.policyA = o.setup.policyA;
  c.policyB = o.setup.policyB;
  // A deck goes in under the path given on the command line, not by its cards.
  c.deckA = deckFileA.empty() ? "random" : deckFileA;
  c.deckB = deckFileB.empty() ? "from the catalogue" : deckFileB;
  c.catalogue = emberkin::fingerprintOf(mainText);
  // A level that was not given is 0 and is recorded as 1, so it reads the same as --level 1.
  c.level = std::max(1, o.setup.level);

  emberkin::SimSummary summary;
  std::vector<emberkin::DeckPairing> pairings;
  if (!tableDecks.empty()) {
    c.deckA = c.deckB = "each deck of " + decksDir;
    for (const auto& [nameA, deckA] : tableDecks)
      for (const auto& [nameB, deckB] : tableDecks) {
        // Each pairing starts from a fresh copy of o and so plays the same seeds. Three decks make
        // nine pairings, each deck against itself included; with --matches 100 that is 900
        // matches.
        emberkin::SimOptions po = o;
        po.setup.deckA = deckA;
        po.setup.deckB = deckB;
        const auto s = emberkin::runSimulation(po);
        pairings.push_back({nameA, nameB, s.tally});
        summary.tally.merge(s.tally);
        summary.matches += s.matches;
        summary.winsA += s.winsA;
        summary.winsB += s.winsB;
        summary.errors += s.errors;
        if (summary.firstError.empty()) summary.firstError = s.firstError;
        // The means over the pairings, weighted by the matches each counted.
        const int counted = s.winsA + s.winsB;
        // Sums for now, divided after the loops. Means of 6 rounds over 10 matches and 10 rounds
        // over 30 give (60 + 300) / 40 = 9, where a plain average would give 8.
        summary.meanRounds += s.meanRounds * counted;
        summary.meanMatchSeconds += s.meanMatchSeconds * counted;
        // The pairings run one after another, so their times add up.
        summary.wallSeconds += s.wallSeconds;
      }
    // When no match was won the sums are 0 and stay so, which avoids a division by zero.
    if (const int counted = summary.winsA + summary.winsB; counted > 0) {
      summary.meanRounds /= counted;
      summary.meanMatchSeconds /= counted;
    }
    // Worked out from the totals, because the rates of the pairings cannot simply be added.
    summary.matchesPerSecond = summary.wallSeconds > 0 ? summary.matches / summary.wallSeconds : 0;
  } else {
    summary = emberkin::runSimulation(o);
  }
  // Returns to the start of the line and clears it, so the JSON line does not land behind the bar
  // on a terminal.
  if (barShown) std::fprintf(stderr, "\r\033[K");
  emberkin::SimSummary comparedSummary;
  if (compared) {
    // Copies the seeds, decks, policies and shard, so the catalogue is the only rule of play that
    // differs between the two runs.
    emberkin::SimOptions co = o;
    co.setup.catalogue = compared;
    // The bar has just been erased; without this the second run would draw it again.
    co.onProgress = nullptr;
    comparedSummary = emberkin::runSimulation(co);
  }
  Json line = Json::parse(emberkin::toJson(summary));
  if (!pairings.empty()) line["pairings"] = pairings.size();
  if (compared)
    line["compared"] = {{"winsA", comparedSummary.winsA}, {"winsB", comparedSummary.winsB},
                        {"errors", comparedSummary.errors}};
  // Printed before the files are written, so the result is out even when a write fails.
  std::printf("%s\n", line.dump().c_str());
  const std::string comparedPrint = compared ? emberkin::fingerprintOf(comparedText) : "";
  if (!tallyFile.empty()) {
    // "shard" holds K and then N, the order merge reads them in. A run without --shard writes 1
    // and 1, which merge accepts as a complete run.
    Json t{{"format", kTallyFileFormat},
           {"context", c.toJson()},
           {"shard", {o.shard, o.shards}},
           {"tally", emberkin::tallyToJson(summary.tally)}};
    // Both keys are written together, since merge takes a present compareCatalogue as the sign
    // that "compared" must be there.
    if (compared) {
      t["compareCatalogue"] = comparedPrint;
      t["compared"] = emberkin::tallyToJson(comparedSummary.tally);
    }
    if (std::string error; !writeText(tallyFile, t.dump() + "\n", error)) return fail(error, 1);
  }
  if (!reportDir.empty()) {
    Json report = emberkin::reportJson(summary.tally, c);
    // Marks the report as covering one part of the run only.
    if (o.shards > 1) report["run"]["shard"] = {o.shard, o.shards};
    if (compared) emberkin::addComparison(report, summary.tally, comparedSummary.tally, comparedPrint);
    // The names follow the order of tableDecks, and so do the pairings: side A's deck changes
    // slowest, side B's fastest.
    if (!pairings.empty()) {
      std::vector<std::string> names;
      for (const auto& d : tableDecks) names.push_back(d.first);
      emberkin::addDeckTable(report, names, pairings, o.matches);
    }
    if (std::string error; !emberkin::writeReport(reportDir, report, error)) return fail(error, 1);
  }
  // Without --compare, comparedSummary keeps its 0 errors and does not affect the exit code.
  return summary.errors == 0 && comparedSummary.errors == 0 ? 0 : 1;
}
