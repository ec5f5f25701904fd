// Every program of the game keeps one rule for its exit status: 0 after --help (which only
// prints the help: a benchmark asked for its help runs nothing), 2 when it cannot start (a bad
// flag or value, an unknown policy), 1 for a failure while it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/game_process.hpp"

namespace {

namespace fs = std::filesystem;

// The programs sit in the build folder next to the game.
std::string program(const std::string& name) {
  return (fs::path(EMBERKIN_BINARY).parent_path() / name).string();
}

TEST(ExitStatus, HelpIsZeroAndACommandLineThatCannotStartIsTwo) {
  struct Case {
    const char* program;
    const char* args;
    int status;
    const char* says;  // a part of what it prints
  };
  const Case cases[] = {
      {"emberkin", "--help", 0, "--quick-match"},
      {"emberkin", "--no-such-flag", 2, "no-such-flag"},
      {"emberkin", "--quick-match nowhere", 2, "nowhere"},
      {"emberkin-sim", "--help", 0, "--policy-a"},
      {"emberkin-sim", "--policy-a nobody", 2, "nobody"},
      {"emberkin-sim", "--matches many", 2, "many"},
      {"servers/relay/emberkin-relay", "--help", 0, "--max-rooms"},
      {"servers/relay/emberkin-relay", "--no-such-flag", 2, "no-such-flag"},
      {"emberkin-server", "--help", 0, "--sqlite"},
      {"emberkin-server", "--no-such-flag", 2, "no-such-flag"},
      // The benchmarks are built with everything, but a narrowed test build may leave them out.
      {"bench_relay_load", "--help", 0, "--rooms"},
      {"bench_relay_load", "--rooms 10,ten", 2, "ten"},
      {"bench_relay_load", "--no-such-flag", 2, "no-such-flag"},
      {"bench_human_match", "--help", 0, "--relay"},
      {"bench_human_match", "--relay nowhere", 2, "nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const std::string path = program(c.program);
    if (!fs::exists(path)) {
      std::printf("not built, not checked: %s\n", path.c_str());
      continue;
    }
    // A benchmark that ran instead of printing its help would be stopped here.
    const auto r = gametest::runCommand("timeout 60 " + path + " " + c.args + " 2>&1 </dev/null");
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

}  // namespace
