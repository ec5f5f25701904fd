// emberkin-sim: bot matches in bulk at virtual time, the autopilot for side A against the bot,
// summarised as one JSON line.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "apps/common/simulation.hpp"

int main(int argc, char** argv) {
  emberkin::SimOptions o;
  CLI::App app{"Emberkin match simulator: the autopilot (side A) against the bot"};
  app.add_option("--matches", o.matches, "number of matches")->check(CLI::Range(0, 10000000));
  app.add_option("--seed", o.seed, "seed of the first match; match i uses seed + i");
  app.add_option("--jobs", o.jobs, "threads")->check(CLI::Range(1, 256));
  bool slow = false;
  app.add_flag("--every-frame", slow, "run every 1/60 s frame instead of skipping idle ones");
  app.add_option("--limit", o.limitSeconds, "virtual seconds after which a match counts as never ending");
  CLI11_PARSE(app, argc, argv);
  o.fast = !slow;
  const auto summary = emberkin::runSimulation(o);
  std::printf("%s\n", emberkin::toJson(summary).c_str());
  return summary.errors == 0 ? 0 : 1;
}
