// emberkin-sim: bot matches in bulk at virtual time, the autopilot for side A against the bot,
// summarised as one JSON line and, when asked, as a balance report.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "apps/common/balanceReport.hpp"
#include "apps/common/commandLine.hpp"
#include "apps/common/deckFile.hpp"
#include "apps/common/simProgress.hpp"
#include "apps/common/simulation.hpp"

int main(int argc, char** argv) {
  emberkin::SimOptions o;
  CLI::App app{"Emberkin match simulator: the autopilot (side A) against the bot"};
  emberkin::addVersionFlag(app, "emberkin-sim");
  app.add_option("--matches", o.matches, "number of matches")->check(CLI::Range(0, 10000000));
  app.add_option("--seed", o.seed, "seed of the first match; match i uses seed + i");
  app.add_option("--jobs", o.jobs, "threads; 0 uses every core")->check(CLI::Range(0, 256));
  bool slow = false;
  app.add_flag("--every-frame", slow, "run every 1/60 s frame instead of skipping idle ones");
  app.add_option("--limit", o.limitSeconds,
                 "virtual seconds after which a match counts as never ending")
      ->check(CLI::Range(1.0, 1e9));
  int64_t trace = -1;
  app.add_option("--trace", trace,
                 "play only the match of this seed and print its log, one line each")
      ->check(CLI::NonNegativeNumber);
  std::string reportDir, deckFileA, deckFileB;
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
  app.add_option("--save-replays", o.replayDir,
                 "save every match as a replay in this folder, one file a match named by its "
                 "seed (SEED.replay), for `emberkin --replay`");
  if (auto code = emberkin::parseCommandLine(app, argc, argv)) return *code;
  if (!o.replayDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.replayDir, ec);
    if (ec || !std::filesystem::is_directory(o.replayDir)) {
      std::fprintf(stderr, "emberkin-sim: cannot make the replay folder %s: %s\n",
                   o.replayDir.c_str(), ec ? ec.message().c_str() : "not a folder");
      return 2;
    }
  }
  for (auto [file, deck] : {std::pair{&deckFileA, &o.setup.deckA}, {&deckFileB, &o.setup.deckB}}) {
    if (file->empty()) continue;
    auto read = emberkin::readDeckFile(*file);
    if (!read) {
      std::fprintf(stderr, "emberkin-sim: %s\n", read.error().message.c_str());
      return 2;
    }
    *deck = read.value();
  }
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
  o.tally = !reportDir.empty();
  if (std::string error; o.tally && !emberkin::makeReportFolder(reportDir, error)) {
    std::fprintf(stderr, "emberkin-sim: %s\n", error.c_str());
    return 2;
  }
  // A bar on standard error for runs long enough to wait for, and only on a terminal, so that
  // logs and pipes get the JSON line alone.
  bool barShown = false;
  if (isatty(STDERR_FILENO))
    o.onProgress = [&barShown](int done, int total, double seconds) {
      if (seconds < 1.0) return;
      barShown = true;
      std::fprintf(stderr, "\r%s", emberkin::progressBar(done, total, seconds).c_str());
      std::fflush(stderr);
    };
  const auto summary = emberkin::runSimulation(o);
  if (barShown) std::fprintf(stderr, "\r\033[K");
  std::printf("%s\n", emberkin::toJson(summary).c_str());
  if (o.tally) {
    emberkin::ReportContext c;
    c.firstSeed = o.seed;
    c.matches = o.matches;
    c.policyA = o.setup.policyA;
    c.policyB = o.setup.policyB;
    c.deckA = deckFileA.empty() ? "random" : deckFileA;
    c.deckB = deckFileB.empty() ? "from the catalogue" : deckFileB;
    std::string error;
    if (!emberkin::writeReport(reportDir, emberkin::reportJson(summary.tally, c), error)) {
      std::fprintf(stderr, "emberkin-sim: %s\n", error.c_str());
      return 2;
    }
  }
  return summary.errors == 0 ? 0 : 1;
}
