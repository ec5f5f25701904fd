// The relay as an operator meets it: --version, settings refused with exit status 2, the log as
// JSON lines that SIGHUP moves to a fresh file, and the build and process figures on /metrics.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>

#include "servers/relay/json_log.hpp"
#include "servers/relay/tests/relay_harness.hpp"

namespace {

using namespace relaytest;
using namespace std::chrono_literals;

/// Runs the relay with `args` to its end; its exit status and what it wrote.
/// `env`: variables set for it ("NAME=value ...").
std::pair<int, std::string> runRelay(const std::string& args, const std::string& env = "") {
  // Bounded: a relay that starts where it should not is ended (status 124) instead of waited for.
  const std::string cmd = env + " timeout 10 " + EMBERKIN_RELAY_BINARY + " " + args + " 2>&1";
  // popen hands the line to a shell, which is why env can stand before the command as plain
  // assignments and why a case may quote an argument with a space in it.
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  // The pipe is read to its end before pclose, so a relay that writes a lot cannot block on a full
  // pipe while the test waits for it.
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  // pclose returns a wait status, not an exit status: a relay that ends with 2 shows as 2 only
  // after WEXITSTATUS. A shell that did not exit normally gives -1, which no test here expects.
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The whole output is compared, with stderr merged in, so a single log line beside the version
// fails the test.
TEST(RelayOperations, VersionPrintsTheReleaseAndExitsZero) {
  const auto [status, out] = runRelay("--version");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, std::string("emberkin-relay ") + EMBERKIN_VERSION + "\n");
}

TEST(RelayOperations, BadSettingsAreRefusedWithTheReasonAndStatusTwo) {
  struct Case {
    const char* args;
    const char* says;
  };
  // Each row pairs the arguments with a piece of the reason that must be printed. The quotes in 'a
  // b' are for the shell, so that the relay gets the space as part of one value.
  const Case cases[] = {
      {"--port 99999", "--port"},
      {"--threads -5", "--threads"},
      {"--log-level bogus", "--log-level"},
      {"--host nothost", "must be an IP address"},
      {"--redis localhost", "must be HOST:PORT"},
      {"--redis 127.0.0.1:0", "port of 1 to 65535"},
      {"--idle-timeout-ms 0", "--idle-timeout-ms"},
      {"--max-queued-bytes 65536", "at most half of --max-queued-bytes"},
      {"--node-name 'a b'", "letters, digits"},
      {"--no-such-flag", "no-such-flag"},
      {"--ticket-public-key abc", "not a ticket public key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Port 0 lets the system pick a free port, so a refusal comes from the setting under test and
    // not from a port that is taken.
    const auto [status, out] = runRelay(std::string("--port 0 ") + c.args);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  // The same check for a variable.
  const auto [status, out] = runRelay("--threads 1", "EMBERKIN_RELAY_PORT=abc");
  EXPECT_EQ(status, 2);
  // The value came from EMBERKIN_RELAY_PORT, yet the reason names the flag that sets the same
  // thing.
  EXPECT_NE(out.find("--port"), std::string::npos) << out;
}

TEST(RelayOperations, APortInUseIsAFailureToStart) {
  RelayProcess first({}, true);
  // The first round collides on the relay port. The second takes any free relay port and collides
  // on the HTTP port alone, so both listeners are covered.
  for (const std::string& args : {"--port " + std::to_string(first.port()),
                                  "--port 0 --http-port " + std::to_string(first.httpPort())}) {
    SCOPED_TRACE(args);
    const auto [status, out] = runRelay(args);
    EXPECT_EQ(status, 2);
    // Bad settings also end with status 2; the start_failed event is what shows that the relay got
    // as far as starting.
    EXPECT_NE(out.find("\"event\":\"start_failed\""), std::string::npos) << out;
  }
}

TEST(RelayOperations, LogFieldsBecomeJsonMembers) {
  struct Case {
    const char* message;
    const char* json;
  };
  const Case cases[] = {
      {"event=hello client=3 name=\"Ann\"", R"("event":"hello","client":3,"name":"Ann")"},
      {"event=x name=\"a\\\"b\\\\c\"", R"("event":"x","name":"a\"b\\c")"},
      {"event=x name=\"\\x01\\x7f\"", R"("event":"x","name":"\u0001\u007f")"},
      {"event=x n=-3 f=1.5 zero=0 padded=007 dot=1.", R"("event":"x","n":-3,"f":1.5,"zero":0,"padded":"007","dot":"1.")"},
      {"event=x peer=127.0.0.1:5000", R"("event":"x","peer":"127.0.0.1:5000")"},
      {"free text, not fields", R"("msg":"free text, not fields")"},
      {"event=x name=\"unterminated", R"("msg":"event=x name=\"unterminated")"},
  };
  for (const Case& c : cases) EXPECT_EQ(relay::jsonFields(c.message), c.json) << c.message;
}

TEST(RelayOperations, LogLinesAreJsonInUtcAndSighupReopensTheFile) {
  // mkdtemp writes the name it made over the X's, so this must be a writable array, and dir is
  // copied from it only afterwards.
  char tmpl[] = "/tmp/relay-log-XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  const std::string dir = tmpl, file = dir + "/relay.log";
  {
    // The inner block ends the relay's life before its log directory is removed.
    RelayProcess relay({"--log-file", file});
    auto a = Client::hello(relay.port(), "before");
    std::ifstream f(file);
    std::string line;
    ASSERT_TRUE(std::getline(f, line));
    // rfind with position 0 can match only at the start of the line, which makes this a prefix
    // test.
    EXPECT_EQ(line.rfind("{\"time\":\"20", 0), 0u) << line;
    EXPECT_NE(line.find("Z\",\"level\":\"info\",\"program\":\"emberkin-relay\""), std::string::npos)
        << line;
    EXPECT_EQ(line.back(), '}');
    // Rotated away: SIGHUP starts a new file of that name, and the relay goes on serving.
    ASSERT_EQ(std::rename(file.c_str(), (file + ".1").c_str()), 0);
    // After the rename the relay's open file is still the old one under its new name; a file at
    // the old path appears only when the relay opens it again.
    relay.signal(SIGHUP);
    struct stat st {};
    // The signal is handled in the relay's own time, so the file is polled for, up to 300 times 10
    // ms, about 3 seconds.
    for (int i = 0; i < 300 && stat(file.c_str(), &st) != 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(stat(file.c_str(), &st), 0) << "no new log file after SIGHUP";
    auto b = Client::hello(relay.port(), "after");
    EXPECT_TRUE(relay.alive());
    bool found = false;
    // A file that exists may not hold the line yet, so it is opened and read afresh each round.
    // Finding "after" in it proves that logging moved to the new file.
    for (int i = 0; i < 300 && !found; ++i) {
      std::ifstream g(file);
      std::stringstream s;
      s << g.rdbuf();
      found = s.str().find("\"name\":\"after\"") != std::string::npos;
      if (!found) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(found);
  }
  std::system(("rm -rf " + dir).c_str());
}

TEST(RelayOperations, MetricsCarryTheBuildAndProcessFigures) {
  RelayProcess relay({}, true);
  const std::string page = httpGet(relay.httpPort(), "/metrics");
  EXPECT_NE(page.find(std::string("emberkin_build_info{program=\"emberkin-relay\",version=\"") +
                      EMBERKIN_VERSION + "\"} 1"),
            std::string::npos);
  // The newline put before each name and the space after it pin the match to a whole metric name
  // at the start of a line, so neither a HELP line nor a longer name can pass.
  for (const char* name : {"process_resident_memory_bytes ", "process_cpu_seconds_total ",
                           "process_open_fds ", "process_max_fds ", "process_start_time_seconds "})
    EXPECT_NE(page.find(std::string("\n") + name), std::string::npos) << name;
  EXPECT_EQ(page.find("\nrelay_"), std::string::npos) << "every metric is under emberkin_";
  const auto at = page.find("\nprocess_resident_memory_bytes ");
  ASSERT_NE(at, std::string::npos);
  // 31 is the length of the searched text, its newline and trailing space included, so stod starts
  // at the first digit of the value.
  EXPECT_GT(std::stod(page.substr(at + 31)), 1e6);
}

}  // namespace
