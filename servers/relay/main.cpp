// emberkin-relay: the room relay of human matches. Settings come from flags, EMBERKIN_RELAY_*
// environment variables or a config file (--config), in that order of precedence.
#include <httplib.h>
#include <sys/resource.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <fstream>
#include <thread>

#include "servers/relay/relay_server.hpp"

namespace {

void addSettings(CLI::App& app, relay::Settings& s, std::string& logLevel) {
  auto opt = [&app](const char* flag, auto& value, const char* env, const char* help) {
    app.add_option(flag, value, help)->envname(env)->capture_default_str();
  };
  opt("--host", s.host, "EMBERKIN_RELAY_HOST", "address to listen on");
  opt("--port", s.port, "EMBERKIN_RELAY_PORT", "TCP port of the protocol (0 = any free port)");
  opt("--http-port", s.httpPort, "EMBERKIN_RELAY_HTTP_PORT",
      "port of /health and /metrics (0 = off, -1 = any free port)");
  opt("--threads", s.threads, "EMBERKIN_RELAY_THREADS", "io threads (0 = one per core)");
  opt("--port-file", s.portFile, "EMBERKIN_RELAY_PORT_FILE",
      "write \"port=N\" and \"http=M\" lines here once listening");
  opt("--node-name", s.nodeName, "EMBERKIN_RELAY_NODE_NAME", "this node's name in logs and metrics");
  opt("--max-frame-bytes", s.maxFrameBytes, "EMBERKIN_RELAY_MAX_FRAME_BYTES",
      "largest frame body a client may send");
  opt("--max-calls-per-second", s.maxCallsPerSecond, "EMBERKIN_RELAY_MAX_CALLS_PER_SECOND",
      "sustained calls a second per client (0 = no limit)");
  opt("--call-burst", s.callBurst, "EMBERKIN_RELAY_CALL_BURST",
      "calls a client may send at once before the rate applies");
  opt("--max-rooms", s.maxRooms, "EMBERKIN_RELAY_MAX_ROOMS", "rooms on this node");
  opt("--max-players-per-room", s.maxPlayersPerRoom, "EMBERKIN_RELAY_MAX_PLAYERS_PER_ROOM",
      "the largest player limit a room may ask for");
  opt("--max-name-bytes", s.maxNameBytes, "EMBERKIN_RELAY_MAX_NAME_BYTES",
      "room, client and method names and the game version");
  opt("--max-text-bytes", s.maxTextBytes, "EMBERKIN_RELAY_MAX_TEXT_BYTES",
      "one text argument of a call");
  opt("--max-args", s.maxArgs, "EMBERKIN_RELAY_MAX_ARGS", "arguments of one call");
  opt("--max-buffered-calls", s.maxBufferedCalls, "EMBERKIN_RELAY_MAX_BUFFERED_CALLS",
      "calls a room keeps for late joiners");
  opt("--max-queued-bytes", s.maxQueuedBytes, "EMBERKIN_RELAY_MAX_QUEUED_BYTES",
      "unsent bytes to one client before it is dropped as stuck");
  opt("--handshake-timeout-ms", s.handshakeTimeoutMs, "EMBERKIN_RELAY_HANDSHAKE_TIMEOUT_MS",
      "time from connecting to Hello");
  opt("--idle-timeout-ms", s.idleTimeoutMs, "EMBERKIN_RELAY_IDLE_TIMEOUT_MS",
      "time a client may stay silent (clients ping)");
  opt("--shutdown-grace-ms", s.shutdownGraceMs, "EMBERKIN_RELAY_SHUTDOWN_GRACE_MS",
      "time to send \"room lost\" before stopping");
  opt("--redis", s.redis, "EMBERKIN_RELAY_REDIS", "host:port of a shared lobby (empty = alone)");
  opt("--advertise-host", s.advertiseHost, "EMBERKIN_RELAY_ADVERTISE_HOST",
      "the address other nodes send clients to (default: --host)");
  opt("--log-level", logLevel, "EMBERKIN_RELAY_LOG_LEVEL", "trace, debug, info, warn, error");
}

// Refuses settings that would make the relay unsafe or useless, with the reason.
std::string checkSettings(const relay::Settings& s) {
  if (s.maxFrameBytes < 64) return "--max-frame-bytes must be at least 64";
  if (s.maxPlayersPerRoom < 1) return "--max-players-per-room must be at least 1";
  if (s.maxRooms < 1) return "--max-rooms must be at least 1";
  if (s.maxNameBytes < 1 || s.maxTextBytes < 0 || s.maxArgs < 0 || s.maxBufferedCalls < 0)
    return "the name, text, argument and buffer limits must not be negative";
  if (s.handshakeTimeoutMs < 1 || s.idleTimeoutMs < 1) return "the timeouts must be positive";
  if (s.callBurst < 1 && s.maxCallsPerSecond > 0) return "--call-burst must be at least 1";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"emberkin-relay: the room relay of Emberkin's human matches"};
  relay::Settings settings;
  std::string logLevel = "info";
  app.set_config("--config", "", "read settings from this TOML/INI file");
  addSettings(app, settings, logLevel);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help exits 0; a bad flag or value is a failure to start, 2 as for every program.
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (auto problem = checkSettings(settings); !problem.empty()) {
    std::fprintf(stderr, "emberkin-relay: %s\n", problem.c_str());
    return 2;
  }
  spdlog::set_level(spdlog::level::from_str(logLevel));
  // One descriptor per client: take every descriptor the system allows this process.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  spdlog::set_pattern("%Y-%m-%dT%H:%M:%S.%e %l %v");

  relay::Server server(settings);
  try {
    server.start();
  } catch (const std::exception& e) {
    spdlog::error("event=start_failed host={} port={} what=\"{}\"", settings.host, settings.port,
                  e.what());
    return 1;
  }

  httplib::Server http;
  std::thread httpThread;
  int httpPort = 0;
  if (settings.httpPort != 0) {
    http.Get("/health", [&server](const httplib::Request&, httplib::Response& res) {
      res.status = server.healthy() ? 200 : 503;
      res.set_content(server.healthy() ? "ok\n" : "stopping\n", "text/plain");
    });
    http.Get("/metrics", [&server](const httplib::Request&, httplib::Response& res) {
      res.set_content(server.metrics(), "text/plain; version=0.0.4");
    });
    httpPort = settings.httpPort > 0 ? settings.httpPort : http.bind_to_any_port(settings.host);
    if (settings.httpPort > 0 && !http.bind_to_port(settings.host, settings.httpPort)) httpPort = 0;
    if (httpPort <= 0) {
      spdlog::error("event=start_failed reason=\"cannot bind the HTTP port\" port={}",
                    settings.httpPort);
      server.stop("the relay could not start");
      server.wait();
      return 1;
    }
    httpThread = std::thread([&http] { http.listen_after_bind(); });
    spdlog::info("event=http_listening port={}", httpPort);
  }

  if (!settings.portFile.empty()) {
    // Written whole to a temporary name first, so a reader never sees half a file.
    const std::string tmp = settings.portFile + ".tmp";
    {
      std::ofstream f(tmp);
      f << "port=" << server.port() << "\nhttp=" << httpPort << "\n";
    }
    std::rename(tmp.c_str(), settings.portFile.c_str());
  }

  asio::io_context signals_io;
  asio::signal_set signals(signals_io, SIGTERM, SIGINT);
  signals.async_wait([&](const asio::error_code& ec, int sig) {
    if (ec) return;
    spdlog::info("event=signal signal={}", sig);
    server.stop("the relay is stopping");
  });
  std::thread signalThread([&signals_io] { signals_io.run(); });

  server.wait();
  signals_io.stop();
  signalThread.join();
  if (httpThread.joinable()) {
    http.stop();
    httpThread.join();
  }
  spdlog::info("event=stopped node={}", settings.nodeName);
  return 0;
}
