// emberkin-server: the profile server. Exit status 0 after SIGTERM or SIGINT (it answers the
// requests in progress and closes the database), 2 when it cannot start (a bad setting, the
// database, the port), 1 when it fails while running. SIGHUP reopens the --log-file.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <thread>

#include "servers/profile/log.hpp"
#include "servers/profile/server.hpp"

using namespace emberkin::server;

namespace {
constexpr int kCannotStart = 2;
constexpr int kFailedWhileRunning = 1;
}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  auto settings = parseSettings(argc, argv, exitCode);
  if (!settings) return exitCode == 0 ? 0 : kCannotStart;
  if (!setupLogging(settings->logLevel, settings->logFile)) {
    std::fprintf(stderr, "emberkin-server: cannot write the log file %s\n",
                 settings->logFile.c_str());
    return kCannotStart;
  }

  // The signals are taken by one thread with sigwait, so nothing runs in a signal handler;
  // every thread started later inherits the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // Every connection is a descriptor: take all the system allows this process (the soft limit
  // is often 1024, far below --max-connections).
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }

  std::unique_ptr<ProfileStore> store;
  try {
    const size_t connections = settings->threads > 0 ? settings->threads : 16;
    if (!settings->postgres.empty())
      store = openPostgresStore(settings->postgres, connections);
    else
      store = openSqliteStore(settings->sqlitePath, connections, settings->sqliteFullSync);
  } catch (const std::exception& e) {
    logEvent(spdlog::level::critical, "database_unusable", {{"what", e.what()}});
    std::fprintf(stderr, "emberkin-server: %s\n", e.what());
    return kCannotStart;
  }
  const std::string where = settings->postgres.empty() ? settings->sqlitePath : "postgres";
  const int schema = store->version();

  ProfileServer server(*settings, std::move(store));
  std::string why;
  const int port = server.bind(why);
  if (port < 0) {
    logEvent(spdlog::level::critical, "cannot_listen",
             {{"host", settings->host}, {"port", settings->port}, {"why", why}});
    std::fprintf(stderr, "emberkin-server: cannot listen on %s:%d: %s\n", settings->host.c_str(),
                 settings->port, why.c_str());
    return kCannotStart;
  }
  if (!settings->portFile.empty()) {
    // Written to a side file and renamed, so a reader never sees half a number.
    const std::string tmp = settings->portFile + ".tmp";
    std::ofstream(tmp) << port << "\n";
    std::rename(tmp.c_str(), settings->portFile.c_str());
  }
  logEvent(spdlog::level::info, "listening",
           {{"host", settings->host},
            {"port", port},
            {"database", where},
            {"schema", schema},
            {"version", EMBERKIN_VERSION}});

  std::thread signalThread([&] {
    for (;;) {
      int sig = 0;
      sigwait(&signals, &sig);
      if (sig == SIGHUP) {
        const bool ok = reopenLog();
        logEvent(ok ? spdlog::level::info : spdlog::level::err, "log_reopened", {{"ok", ok}});
        continue;
      }
      if (sig != 0) logEvent(spdlog::level::info, "stopping", {{"signal", sig}});
      server.stop();
      return;
    }
  });
  bool failed = false;
  try {
    server.run();
  } catch (const std::exception& e) {
    failed = true;
    logEvent(spdlog::level::critical, "failed", {{"what", e.what()}});
    pthread_kill(signalThread.native_handle(), SIGTERM);  // wake it so it can be joined
  }
  signalThread.join();
  logEvent(spdlog::level::info, "stopped");
  return failed ? kFailedWhileRunning : 0;
}
