// emberkin-sim: bot matches in bulk at virtual time, the autopilot for side A against the bot,
// summarised as one JSON line.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdio>

#include "apps/common/simProgress.hpp"
#include "apps/common/simulation.hpp"

int main(int argc, char** argv) {
  emberkin::SimOptions o;
  CLI::App app{"Emberkin match simulator: the autopilot (side A) against the bot"};
  app.add_option("--matches", o.matches, "number of matches")->check(CLI::Range(0, 10000000));
  app.add_option("--seed", o.seed, "seed of the first match; match i uses seed + i");
  app.add_option("--jobs", o.jobs, "threads; 0 uses every core")->check(CLI::Range(0, 256));
  bool slow = false;
  app.add_flag("--every-frame", slow, "run every 1/60 s frame instead of skipping idle ones");
  app.add_option("--limit", o.limitSeconds,
                 "virtual seconds after which a match counts as never ending");
  int64_t trace = -1;
  app.add_option("--trace", trace,
                 "play only the match of this seed and print its log, one line each");
  CLI11_PARSE(app, argc, argv);
  if (trace >= 0) {
    const auto m = emberkin::runSimMatch(static_cast<uint64_t>(trace), !slow, o.limitSeconds, true);
    for (auto& line : m.log) std::printf("%s\n", line.c_str());
    std::printf("ended=%d winner=%s rounds=%d seconds=%.3f frames=%llu errors=%zu\n", m.ended,
                m.winner.c_str(), m.rounds, m.matchSeconds,
                static_cast<unsigned long long>(m.frames), m.errors);
    return m.error() ? 1 : 0;
  }
  o.fast = !slow;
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
  return summary.errors == 0 ? 0 : 1;
}
