// emberkin-relay: the room relay of human matches. Settings come from flags, EMBERKIN_RELAY_*
// environment variables or a config file (--config), in that order of precedence.
// Exit status: 0 after a stop, 2 when the relay cannot start (a bad setting, a port it cannot
// bind, Redis unreachable), 1 for a failure while it runs.
// Signals: SIGTERM drains (no new players; the matches under way end, up to
// --drain-timeout-ms), SIGINT or a second SIGTERM stops at once, SIGHUP reopens the log file.
#include <httplib.h>
#include <sys/resource.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/signal_set.hpp>
#include <fstream>
#include <functional>
#include <thread>

#include "protocol/ticket.hpp"
#include "servers/relay/json_log.hpp"
#include "servers/relay/relay_server.hpp"

namespace {

constexpr int kStartFailed = 2;
constexpr int kFailedWhileRunning = 1;

struct Options {
  relay::Settings s;
  std::string logLevel = "info";
  std::string logFile;
};

// A "host:port" with a port of 1 to 65535 (empty means none).
std::string hostPortProblem(const std::string& v) {
  if (v.empty()) return {};
  // The last colon splits host from port, so redis:6379 gives the port 6379, while :6379 has no
  // host and is refused.
  const auto colon = v.rfind(':');
  if (colon == std::string::npos || colon == 0) return "must be HOST:PORT, not \"" + v + "\"";
  const std::string port = v.substr(colon + 1);
  // Length and digits are tested before stoi, so it neither throws nor overflows: the largest text
  // left is 99999, which the range check then refuses.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(port) < 1 || std::stoi(port) > 65535)
    return "must end in a port of 1 to 65535, not \"" + v + "\"";
  return {};
}

CLI::Validator hostPort() {
  return CLI::Validator([](std::string& v) { return hostPortProblem(v); }, "HOST:PORT");
}

CLI::Validator ipAddress() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        // Literal addresses only: make_address does no name lookup, so localhost is refused. This
        // overload reports through ec instead of throwing, and an empty string tells CLI11 that
        // the value is good.
        asio::error_code ec;
        asio::ip::make_address(v, ec);
        return ec ? "must be an IP address, not \"" + v + "\"" : std::string();
      },
      "ADDRESS");
}

void addSettings(CLI::App& app, Options& o) {
  relay::Settings& s = o.s;
  // Ties a flag and its environment variable to one variable by reference and returns the option,
  // so that a check can be chained. capture_default_str reads the variable at once, so the help
  // shows the value the struct started with.
  auto opt = [&app](const char* flag, auto& value, const char* env, const char* help) {
    return app.add_option(flag, value, help)->envname(env)->capture_default_str();
  };
  using CLI::Range;
  opt("--host", s.host, "EMBERKIN_RELAY_HOST", "address to listen on")->check(ipAddress());
  opt("--port", s.port, "EMBERKIN_RELAY_PORT", "TCP port of the protocol (0 = any free port)")
      ->check(Range(0, 65535));
  opt("--http-port", s.httpPort, "EMBERKIN_RELAY_HTTP_PORT",
      "port of /health, /ready and /metrics (0 = off, -1 = any free port)")
      ->check(Range(-1, 65535));
  opt("--threads", s.threads, "EMBERKIN_RELAY_THREADS", "io threads (0 = one per core)")
      ->check(Range(0, 1024));
  opt("--port-file", s.portFile, "EMBERKIN_RELAY_PORT_FILE",
      "write \"port=N\" and \"http=M\" lines here once listening");
  // main logs the name unquoted as node={}, so it may hold no space: that would end the value in
  // jsonFields and turn the whole line into a plain msg.
  opt("--node-name", s.nodeName, "EMBERKIN_RELAY_NODE_NAME", "this node's name in logs and metrics")
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            if (v.empty() || v.size() > 64) return "must be 1 to 64 characters";
            for (char c : v)
              if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
                return "may hold letters, digits, '-', '_' and '.' only";
            return {};
          },
          "NAME"));
  opt("--max-frame-bytes", s.maxFrameBytes, "EMBERKIN_RELAY_MAX_FRAME_BYTES",
      "largest frame body a client may send")
      ->check(Range(64u, 16u << 20));
  opt("--max-calls-per-second", s.maxCallsPerSecond, "EMBERKIN_RELAY_MAX_CALLS_PER_SECOND",
      "sustained calls a second per client (0 = no limit)")
      ->check(Range(0.0, 1e6));
  opt("--call-burst", s.callBurst, "EMBERKIN_RELAY_CALL_BURST",
      "calls a client may send at once before the rate applies")
      ->check(Range(1.0, 1e6));
  opt("--max-rooms", s.maxRooms, "EMBERKIN_RELAY_MAX_ROOMS", "rooms on this node")
      ->check(Range(1, 10'000'000));
  opt("--max-players-per-room", s.maxPlayersPerRoom, "EMBERKIN_RELAY_MAX_PLAYERS_PER_ROOM",
      "the largest player limit a room may ask for")
      ->check(Range(1, 1000));
  opt("--max-name-bytes", s.maxNameBytes, "EMBERKIN_RELAY_MAX_NAME_BYTES",
      "room, client and method names and the game version")
      ->check(Range(1, 4096));
  opt("--max-text-bytes", s.maxTextBytes, "EMBERKIN_RELAY_MAX_TEXT_BYTES",
      "one text argument of a call")
      ->check(Range(0, 16 << 20));
  opt("--max-args", s.maxArgs, "EMBERKIN_RELAY_MAX_ARGS", "arguments of one call")
      ->check(Range(0, 4096));
  opt("--max-buffered-calls", s.maxBufferedCalls, "EMBERKIN_RELAY_MAX_BUFFERED_CALLS",
      "calls a room keeps for late joiners")
      ->check(Range(0, 1'000'000));
  opt("--max-queued-bytes", s.maxQueuedBytes, "EMBERKIN_RELAY_MAX_QUEUED_BYTES",
      "unsent bytes to one client before it is dropped as stuck")
      ->check(Range(1024u, 1u << 30));
  opt("--max-room-buffered-bytes", s.maxRoomBufferedBytes, "EMBERKIN_RELAY_MAX_ROOM_BUFFERED_BYTES",
      "bytes of calls a room keeps for late joiners (at most half of --max-queued-bytes)")
      ->check(Range(0u, 1u << 29));
  opt("--max-connections-per-address", s.maxConnectionsPerAddress,
      "EMBERKIN_RELAY_MAX_CONNECTIONS_PER_ADDRESS", "open connections from one address (0 = no cap)")
      ->check(Range(0, 10'000'000));
  // The bounds are built as int64_t because 1 << 40 does not fit a 32-bit int; the top here is 1
  // TiB, and the node's below is 16 TiB.
  opt("--address-budget-bytes", s.addressBudgetBytes, "EMBERKIN_RELAY_ADDRESS_BUDGET_BYTES",
      "bytes queued to and buffered for the clients of one address")
      ->check(Range(int64_t{4096}, int64_t{1} << 40));
  opt("--memory-budget-bytes", s.memoryBudgetBytes, "EMBERKIN_RELAY_MEMORY_BUDGET_BYTES",
      "bytes queued to and buffered for all clients of the node")
      ->check(Range(int64_t{4096}, int64_t{1} << 44));
  opt("--handshake-timeout-ms", s.handshakeTimeoutMs, "EMBERKIN_RELAY_HANDSHAKE_TIMEOUT_MS",
      "time from connecting to Hello")
      ->check(Range(1, 3'600'000));
  opt("--idle-timeout-ms", s.idleTimeoutMs, "EMBERKIN_RELAY_IDLE_TIMEOUT_MS",
      "time a client may stay silent (clients ping)")
      ->check(Range(1, 3'600'000));
  opt("--resume-window-ms", s.resumeWindowMs, "EMBERKIN_RELAY_RESUME_WINDOW_MS",
      "time a resumable client's seat is kept after its link broke")
      ->check(Range(1, 3'600'000));
  opt("--frame-timeout-ms", s.frameTimeoutMs, "EMBERKIN_RELAY_FRAME_TIMEOUT_MS",
      "time from a frame's first byte to its last")
      ->check(Range(1, 3'600'000));
  // 0 is allowed and makes the first SIGTERM stop the node at once, since the signal handler
  // drains only for a positive time. The top is 24 hours.
  opt("--drain-timeout-ms", s.drainTimeoutMs, "EMBERKIN_RELAY_DRAIN_TIMEOUT_MS",
      "on SIGTERM, time the matches under way have to end before the node stops")
      ->check(Range(0, 86'400'000));
  opt("--shutdown-grace-ms", s.shutdownGraceMs, "EMBERKIN_RELAY_SHUTDOWN_GRACE_MS",
      "time to send \"room lost\" before stopping")
      ->check(Range(0, 60'000));
  opt("--redis", s.redis, "EMBERKIN_RELAY_REDIS", "HOST:PORT of a shared lobby (empty = alone)")
      ->check(hostPort());
  opt("--advertise-host", s.advertiseHost, "EMBERKIN_RELAY_ADVERTISE_HOST",
      "the address other nodes send clients to (default: --host)");
  opt("--ticket-public-key", s.ticketPublicKey, "EMBERKIN_RELAY_TICKET_PUBLIC_KEY",
      "the profile server's ticket key (base64url); when set, players are named by their ticket")
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            return v.empty() || ek::proto::isTicketPublicKey(v) ? std::string()
                                                                 : "is not a ticket public key";
          },
          "KEY"));
  // The fixed list matters because spdlog's from_str turns an unknown name into off, so a
  // misspelled level would silence the log.
  opt("--log-level", o.logLevel, "EMBERKIN_RELAY_LOG_LEVEL", "trace, debug, info, warn, error, off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
  opt("--log-file", o.logFile, "EMBERKIN_RELAY_LOG_FILE",
      "write the log (JSON lines) here instead of stderr; SIGHUP reopens it");
}

// Refuses settings that do not fit together, with the reason.
std::string checkSettings(const relay::Settings& s) {
  if (s.maxRoomBufferedBytes > s.maxQueuedBytes / 2)
    return "--max-room-buffered-bytes must be at most half of --max-queued-bytes, so a joiner "
           "can take a room's buffered calls";
  if (s.addressBudgetBytes > s.memoryBudgetBytes)
    return "--address-budget-bytes must not exceed --memory-budget-bytes";
  // Only a fixed HTTP port can clash; 0 (off) and -1 (any free port) are left out, so --port 0
  // with HTTP off passes.
  if (s.httpPort > 0 && s.httpPort == s.port) return "--http-port must differ from --port";
  return {};
}

// One descriptor per client: take every descriptor the system allows this process.
void raiseDescriptorLimit() {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return;
  // Kept so that the log line tells the limit in force when setrlimit fails. Raising the soft
  // limit up to the hard one needs no privilege.
  const auto before = files.rlim_cur;
  if (files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &files) != 0) files.rlim_cur = before;
  }
  spdlog::info("event=descriptor_limit soft={} was={}", files.rlim_cur, before);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"emberkin-relay: the room relay of Emberkin's human matches"};
  Options o;
  app.set_config("--config", "", "read settings from this TOML/INI file");
  app.set_version_flag("--version", std::string("emberkin-relay ") + EMBERKIN_VERSION);
  addSettings(app, o);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // The help and version requests derive from ParseError too, so their handlers come first;
    // app.exit prints the text and returns 0.
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "emberkin-relay: %s\n", e.what());
    return kStartFailed;
  }
  const relay::Settings& settings = o.s;
  if (auto problem = checkSettings(settings); !problem.empty()) {
    std::fprintf(stderr, "emberkin-relay: %s\n", problem.c_str());
    return kStartFailed;
  }
  // Must come before startJsonLog, which copies the default logger's level to the new one.
  spdlog::set_level(spdlog::level::from_str(o.logLevel));
  if (std::string error; !relay::startJsonLog(o.logFile, error)) {
    std::fprintf(stderr, "emberkin-relay: %s\n", error.c_str());
    return kStartFailed;
  }
  spdlog::info("event=starting program=emberkin-relay version=\"{}\"", EMBERKIN_VERSION);
  raiseDescriptorLimit();

  std::unique_ptr<relay::Server> server;
  try {
    server = std::make_unique<relay::Server>(settings);
    server->start();
  } catch (const std::exception& e) {
    spdlog::error("event=start_failed host={} port={} what=\"{}\"", settings.host, settings.port,
                  e.what());
    return kStartFailed;
  }

  httplib::Server http;
  std::thread httpThread;
  std::atomic<bool> httpFailed{false};
  int httpPort = 0;
  if (settings.httpPort != 0) {
    // cpp-httplib's default is SO_REUSEPORT, which lets a second relay bind the same HTTP port
    // and share its /health and /metrics without a word: reuse the address only.
    http.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Handlers run on httplib's own threads and capture the pointer by reference, so main must
    // stop and join the HTTP side before it resets server.
    http.Get("/health", [&server](const httplib::Request&, httplib::Response& res) {
      const bool up = server->healthy();
      res.status = up ? 200 : 503;
      res.set_content(up ? "ok\n" : "stopping\n", "text/plain");
    });
    // Ready: the node takes new rooms (not draining, its Redis reachable). A load balancer
    // sends new players only to ready nodes; /health says only whether the process serves.
    http.Get("/ready", [&server](const httplib::Request&, httplib::Response& res) {
      // Read once, so status and body come from the same answer; the body then names the first
      // reason that holds, draining before a lost lobby.
      const bool ready = server->ready();
      res.status = ready ? 200 : 503;
      res.set_content(ready                ? "ready\n"
                      : server->draining() ? "draining\n"
                      : server->healthy()  ? "lobby unavailable\n"
                                           : "stopping\n",
                      "text/plain");
    });
    http.Get("/metrics", [&server](const httplib::Request&, httplib::Response& res) {
      res.set_content(server->metrics(), "text/plain; version=0.0.4");
    });
    // The port is bound here on the main thread, so a taken port still ends the start with status
    // 2 and the real number is known for the port file. bind_to_any_port gives a negative value on
    // failure and the next line sets 0, so one test covers both.
    httpPort = settings.httpPort > 0 ? settings.httpPort : http.bind_to_any_port(settings.host);
    if (settings.httpPort > 0 && !http.bind_to_port(settings.host, settings.httpPort)) httpPort = 0;
    if (httpPort <= 0) {
      spdlog::error("event=start_failed reason=\"cannot bind the HTTP port\" port={}",
                    settings.httpPort);
      // The relay has already been started, so it is stopped and waited for before returning; no
      // HTTP thread runs yet that would need a join.
      server->stop("the relay could not start");
      server->wait();
      return kStartFailed;
    }
    httpThread = std::thread([&] {
      // listen_after_bind blocks until http.stop. A false result while the server is still healthy
      // is a failure of its own: the flag makes the exit status 1, and stopping the server lets
      // main's wait return.
      if (!http.listen_after_bind() && server->healthy()) {
        spdlog::error("event=http_failed port={}", httpPort);
        httpFailed = true;
        server->stop("the relay failed");
      }
    });
    spdlog::info("event=http_listening port={}", httpPort);
  }

  // Comes after both ports are bound, so a reader that finds a fresh file can connect; http=0
  // means HTTP is off.
  if (!settings.portFile.empty()) {
    // Written whole to a temporary name first, so a reader never sees half a file.
    const std::string tmp = settings.portFile + ".tmp";
    {
      // The inner block closes the stream, and so flushes it, before the rename.
      std::ofstream f(tmp);
      f << "port=" << server->port() << "\nhttp=" << httpPort << "\n";
    }
    std::rename(tmp.c_str(), settings.portFile.c_str());
  }

  // Signals get an io_context and a thread of their own, because main blocks in server->wait().
  asio::io_context signals_io;
  asio::signal_set signals(signals_io, SIGTERM, SIGINT, SIGHUP);
  // Held by name so that the handler can pass itself to async_wait again; it captures locals by
  // reference, so the signal thread must be joined before they go.
  std::function<void(const asio::error_code&, int)> onSignal = [&](const asio::error_code& ec,
                                                                   int sig) {
    if (ec) return;
    spdlog::info("event=signal signal={}", sig);
    if (sig == SIGHUP) {
      if (!relay::reopenJsonLog()) spdlog::error("event=log_reopen_failed file=\"{}\"", o.logFile);
    } else if (sig == SIGTERM && !server->draining() && settings.drainTimeoutMs > 0) {
      // The first SIGTERM drains. A second finds draining() true and falls to the stop below, as
      // do SIGINT and any SIGTERM with a drain timeout of 0.
      server->drain(std::chrono::milliseconds(settings.drainTimeoutMs));
    } else {
      server->stop("the relay is stopping");
    }
    // async_wait delivers one signal, so it is armed again each time; without this a second
    // SIGTERM or a SIGHUP during a drain would go unheard.
    signals.async_wait(onSignal);
  };
  // Armed before the thread starts, as run() returns at once when there is no work.
  signals.async_wait(onSignal);
  std::thread signalThread([&signals_io] { signals_io.run(); });

  server->wait();
  // The pending async_wait would keep run() going, so the context is stopped before the join.
  signals_io.stop();
  signalThread.join();
  // Not joinable when HTTP is off. The join comes before server.reset(), since a handler may still
  // be calling the server.
  if (httpThread.joinable()) {
    http.stop();
    httpThread.join();
  }
  spdlog::info("event=stopped node={}", settings.nodeName);
  // Destroyed before the log shuts down, so lines logged during its teardown still have a logger.
  server.reset();
  spdlog::shutdown();
  return httpFailed ? kFailedWhileRunning : 0;
}
