// emberkin-server: the profile server. Stops cleanly on SIGTERM or SIGINT: it answers the
// requests in progress, closes the database and exits with status 0.
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "servers/profile/log.hpp"
#include "servers/profile/server.hpp"

using namespace emberkin::server;

int main(int argc, char** argv) {
  int exitCode = 0;
  auto settings = parseSettings(argc, argv, exitCode);
  if (!settings) return exitCode;
  setupLogging(settings->logLevel);

  // The stop signals are taken by one thread with sigwait, so nothing runs in a signal handler;
  // every thread started later inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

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
    return 2;
  }
  const std::string where = settings->postgres.empty() ? settings->sqlitePath : "postgres";
  const int schema = store->version();

  ProfileServer server(*settings, std::move(store));
  const int port = server.bind();
  if (port < 0) {
    logEvent(spdlog::level::critical, "cannot_listen",
             {{"host", settings->host}, {"port", settings->port}});
    std::fprintf(stderr, "emberkin-server: cannot listen on %s:%d\n", settings->host.c_str(),
                 settings->port);
    return 2;
  }
  if (!settings->portFile.empty()) {
    // Written to a side file and renamed, so a reader never sees half a number.
    const std::string tmp = settings->portFile + ".tmp";
    std::ofstream(tmp) << port << "\n";
    std::rename(tmp.c_str(), settings->portFile.c_str());
  }
  logEvent(spdlog::level::info, "listening",
           {{"host", settings->host}, {"port", port}, {"database", where}, {"schema", schema}});

  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    logEvent(spdlog::level::info, "stopping", {{"signal", sig}});
    server.stop();
  });
  const bool ok = server.run();
  if (!ok) {
    // run() returned by itself: wake the stopper thread so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
  }
  stopper.join();
  logEvent(spdlog::level::info, "stopped");
  return ok ? 0 : 1;
}
