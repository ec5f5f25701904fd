// The profile server as an operator meets it: --version, exit statuses, SIGHUP, the metrics'
// names, readiness while the database is down, counts kept in the database, and a PostgreSQL
// restart under a running server.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "servers/profile/store.hpp"
#include "servers/profile/tests/database_args.hpp"
#include "servers/profile/tests/profile_api.hpp"

namespace servertest {
namespace {

using namespace std::chrono_literals;

// Runs the server binary with `args` to its end; its exit status and what it printed.
std::pair<int, std::string> runServer(const std::string& args) {
  // The arguments go through the shell unquoted, so one string can hold several of them, split at
  // spaces. Standard error is merged into the captured output.
  const std::string cmd = std::string(EMBERKIN_SERVER_BINARY) + " " + args + " 2>&1";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose gives a wait status, not an exit code: an exit with 2 has to be unpacked by
  // WEXITSTATUS. The -1 for any other ending lies outside 0 to 255, so it cannot match an expected
  // status.
  const int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ProfileServerOperations, VersionAndExitStatuses) {
  const auto [versionStatus, version] = runServer("--version");
  EXPECT_EQ(versionStatus, 0);
  // Compares the whole output, standard error included, so even one extra line fails.
  EXPECT_EQ(version, std::string("emberkin-server ") + EMBERKIN_VERSION + "\n");
  TempDir dir;
  struct Case {
    std::string args;
    const char* why;
  };
  // Each case must make the server exit by itself, because runServer reads until the output closes
  // and would wait on a server that kept running. The numbers lie just outside what is valid:
  // ports end at 65535 and an IPv4 prefix at 32.
  const std::vector<Case> cannotStart = {
      {"--port 99999", "a port out of range"},
      {"--threads -5", "a negative thread count"},
      {"--log-level bogus", "an unknown log level"},
      {"--trusted-proxies 10.0.0.0/40", "a network that is none"},
      {"--no-such-flag", "an unknown flag"},
      {"--sqlite " + dir.path().string() + "/missing/p.sqlite", "a database it cannot open"},
      {"--log-file " + dir.path().string() + "/missing/log", "a log it cannot write"},
      {"--sqlite " + dir.path().string() + "/p.sqlite --host 203.0.113.77",
       "an address that is not this machine's"},
  };
  for (const auto& c : cannotStart) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(runServer(c.args).first, 2);
  }
}

TEST(ProfileServerOperations, SighupReopensTheLogFileAndTheServerGoesOn) {
  TempDir dir;
  const auto log = dir.path() / "server.log";
  ServerProcess server({"--sqlite", (dir.path() / "p.sqlite").string(), "--log-file",
                        log.string()});
  ProfileApi api(server);
  ASSERT_EQ(api.getLeaderboard().status, 200);
  // As logrotate does: move the file away, then signal.
  std::filesystem::rename(log, dir.path() / "server.log.1");
  // A rename does not affect a file that is already open, so the server keeps writing to the moved
  // file until the signal makes it open the old path again.
  ASSERT_EQ(::kill(server.pid(), SIGHUP), 0);
  const auto until = std::chrono::steady_clock::now() + 10s;
  std::string fresh;
  // The signal is handled at some later moment, so the new file is polled every 20 ms for up to 10
  // s. Each pass reads it from the start, and a file not yet created simply reads as empty.
  while (fresh.find("log_reopened") == std::string::npos &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(20ms);
    std::ifstream in(log);
    fresh.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(fresh.find("\"event\":\"log_reopened\""), std::string::npos) << fresh;
  EXPECT_EQ(api.getLeaderboard().status, 200);
  std::ifstream old(dir.path() / "server.log.1");
  const std::string before((std::istreambuf_iterator<char>(old)), {});
  // The line from the start of the run must be in the moved file, which shows that the rotation
  // kept the earlier log.
  EXPECT_NE(before.find("\"event\":\"listening\""), std::string::npos);
  EXPECT_EQ(server.stop(SIGTERM), 0);
}

TEST(ProfileServerOperations, MetricsHaveOnePrefixTheBuildAndTheProcess) {
  TempDir dir;
  ServerProcess server({"--sqlite", (dir.path() / "p.sqlite").string()});
  ProfileApi api(server);
  api.getLeaderboard();
  auto m = api.http().Get("/metrics");
  ASSERT_TRUE(m);
  const std::string& text = m->body;
  EXPECT_NE(text.find("emberkin_build_info{program=\"emberkin-server\",version=\"" +
                      std::string(EMBERKIN_VERSION) + "\"} 1\n"),
            std::string::npos);
  // The newline put in front and the space at the end pin the whole name at the start of a line,
  // so a "# HELP" line or a longer name does not count.
  for (const char* name : {"process_cpu_seconds_total ", "process_resident_memory_bytes ",
                           "process_open_fds ", "process_max_fds ", "process_start_time_seconds ",
                           "emberkin_open_connections "})
    EXPECT_NE(text.find(std::string("\n") + name), std::string::npos) << name;
  // Every sample is emberkin_* or process_* and a number.
  std::istringstream lines(text);
  // Names may hold only lower-case letters and underscores, and the label block is optional.
  // emberkin_counted_total{command="updateGuestLogin"} 4 matches; a digit in the name, or a value
  // such as NaN, does not.
  const std::regex sample(R"((emberkin|process)_[a-z_]+(\{[^}]*\})? [0-9.e+-]+)");
  for (std::string line; std::getline(lines, line);) {
    // Blank lines and those starting with # carry no sample.
    if (!line.empty() && line[0] != '#') {
      EXPECT_TRUE(std::regex_match(line, sample)) << line;
    }
  }
}

TEST(ProfileServerOperations, CountedCommandsOutliveTheServer) {
  TempDir dir;
  const std::vector<std::string> args{"--sqlite", (dir.path() / "p.sqlite").string()};
  {
    ServerProcess server(args);
    ProfileApi api(server);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(api.post({{"command", "updateGuestLogin"}}).status, 200);
    EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);  // acknowledged counts are on disk
  }
  ServerProcess server(args);
  ProfileApi api(server);
  ASSERT_EQ(api.post({{"command", "updateGuestLogin"}}).status, 200);
  ASSERT_EQ(api.post({{"command", "updateOutofTime"}}).status, 200);
  auto m = api.http().Get("/metrics");
  ASSERT_TRUE(m);
  // Three counts from before the kill plus one after it make 4; a counter held only in memory
  // would show 1 here.
  EXPECT_NE(m->body.find("emberkin_counted_total{command=\"updateGuestLogin\"} 4"),
            std::string::npos)
      << m->body;
  // First counted after the restart, so it stands at 1 and shows that the commands are counted
  // apart.
  EXPECT_NE(m->body.find("emberkin_counted_total{command=\"updateOutofTime\"} 1"),
            std::string::npos);
}

TEST(ProfileServerOperations, TwoServersOnOnePostgresShareTheirCounts) {
  TempDir dir;
  std::string why;
  // Called once for both servers, because every call for "postgres" creates another database and
  // two calls would leave them nothing to share.
  auto args = databaseArgs("postgres", dir, why);
  if (!args) GTEST_SKIP() << why;
  ServerProcess a(*args), b(*args);
  ProfileApi apiA(a), apiB(b);
  ASSERT_EQ(apiA.post({{"command", "updateRandomDeck"}}).status, 200);
  ASSERT_EQ(apiB.post({{"command", "updateRandomDeck"}}).status, 200);
  // One count was posted through each server, and both must report 2, so neither may show only
  // what it counted itself.
  for (auto* api : {&apiA, &apiB}) {
    auto m = api->http().Get("/metrics");
    ASSERT_TRUE(m);
    EXPECT_NE(m->body.find("emberkin_counted_total{command=\"updateRandomDeck\"} 2"),
              std::string::npos);
  }
}

TEST(ProfileServerOperations, APostgresRestartCostsNoRequestAndReadinessFollowsIt) {
  // The test's own instance, since stopping the shared one would take the database from other
  // tests in this process. Declared before the server, it is also destroyed after it.
  PostgresInstance pg;
  std::string why;
  if (!pg.start(why)) GTEST_SKIP() << why;
  ServerProcess server({"--postgres", pg.freshDatabase(), "--threads", "2"});
  ProfileApi api(server);
  const Answer in = api.signIn("Survivor", "correct horse");
  ASSERT_EQ(in.status, 200);
  const std::string id = in.json()["id"], token = in.json()["token"];
  ASSERT_EQ(api.post(profileForm("Survivor", id, {5}), token).status, 200);
  // Gives 0 when no HTTP reply came, which keeps an unreachable server apart from one that answers
  // 503.
  auto ready = [&] {
    auto r = api.http().Get("/ready");
    return r ? r->status : 0;
  };
  EXPECT_EQ(ready(), 200);

  ASSERT_TRUE(pg.stop());
  EXPECT_EQ(ready(), 503);
  auto health = api.http().Get("/health");  // liveness: the process itself is fine
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  // A read that needs the database gets a 503 reply; it must not hang or drop the connection.
  EXPECT_EQ(api.getPlayer(id).status, 503);

  // The port stays the same, so the connection string the server was started with is still valid.
  ASSERT_TRUE(pg.startAgain());
  // Every pooled connection is stale now; each is reconnected on its first use.
  for (int i = 0; i < 6; ++i) {
    // Nothing is retried here, so a stale connection that reached the client as an error would
    // fail the test.
    const Answer a = api.getPlayer(id);
    EXPECT_EQ(a.status, 200) << a.body;
    // The level uploaded before the stop, so the acknowledged write also has to survive the
    // database's immediate shutdown.
    EXPECT_EQ(firstPlayer(a)["level"], "5");
  }
  EXPECT_EQ(ready(), 200);
  // The token dates from before the restart, so this checks that both the session and writing
  // still work.
  EXPECT_EQ(api.post(profileForm("Survivor", id, {6}), token).status, 200);
}

}  // namespace
}  // namespace servertest
