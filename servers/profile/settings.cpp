/*
 * Builds a ServerSettings by binding a CLI11 option to each member, so that one declaration gives
 * the flag, its environment name, its permitted range and its help text. Parsing writes straight
 * into the struct; the two values whose stored form differs from what the operator types go
 * through local variables and are converted after a successful parse. Range and format mistakes
 * are therefore reported before a server is constructed.
 */
#include "servers/profile/settings.hpp"

#include <CLI/CLI.hpp>

#include "servers/profile/client_address.hpp"

namespace emberkin::server {

// An empty result means the program should end with `exitCode`, which is 0 after --help, so
// callers have to test the optional and not the code.
std::optional<ServerSettings> parseSettings(int argc, char** argv, int& exitCode) {
  ServerSettings s;
  CLI::App app{
      "emberkin-server: the profile server of Emberkin (profiles, random opponents, the "
      "leaderboard, sign-in and pictures).\nEvery option can also be given in the environment "
      "as EMBERKIN_SERVER_<NAME> (upper case, \"-\" as \"_\") or in the --config file (TOML or "
      "INI, name = value)."};
  app.set_config("--config", "", "read settings from this file");
  // Prepends the common prefix: "PORT" becomes EMBERKIN_SERVER_PORT. The name is written out for
  // each option, so a renamed flag needs its variable renamed as well.
  auto env = [](const char* name) { return std::string("EMBERKIN_SERVER_") + name; };
  // The option keeps a reference to s.host, and capture_default_str() shows its present value in
  // --help. The defaults therefore live in ServerSettings alone, and changing them there updates
  // the help text.
  app.add_option("--host", s.host, "address to listen on")->envname(env("HOST"))
      ->capture_default_str();
  app.add_option("--port", s.port, "port to listen on; 0 picks a free one")
      ->envname(env("PORT"))->check(CLI::Range(0, 65535))->capture_default_str();
  app.add_option("--port-file", s.portFile, "write the port here once listening")
      ->envname(env("PORT_FILE"));
  // The 0 is stored as it is; the ProfileServer constructor replaces it with the real count.
  app.add_option("--threads", s.threads, "request threads; 0 = one per core, at least 8")
      ->envname(env("THREADS"))->check(CLI::Range(0, 1024))->capture_default_str();
  app.add_option("--sqlite", s.sqlitePath, "the SQLite database file")
      ->envname(env("SQLITE"))->capture_default_str();
  // Held as text for the option and turned into a bool after parsing. It has to be declared
  // outside the call because app.parse() writes to it later.
  std::string sync = "full";
  app.add_option("--sqlite-sync", sync,
                 "full: each write waits for the disk; normal: it survives a crash of the "
                 "server but maybe not of the machine")
      ->envname(env("SQLITE_SYNC"))->check(CLI::IsMember({"full", "normal"}))
      ->capture_default_str();
  app.add_option("--postgres", s.postgres,
                 "a PostgreSQL connection string (libpq); used instead of SQLite when given")
      ->envname(env("POSTGRES"));
  // The upper bound 1 << 24 is 16,777,216 bytes, or 16 MiB.
  app.add_option("--max-body", s.maxBody, "largest request body in bytes")
      ->envname(env("MAX_BODY"))->check(CLI::Range(256, 1 << 24))->capture_default_str();
  app.add_option("--max-fields", s.form.maxFields, "most fields in a form or query")
      ->envname(env("MAX_FIELDS"))->check(CLI::Range(16, 1024))->capture_default_str();
  app.add_option("--max-field-length", s.form.maxFieldLength,
                 "longest field name or value in bytes")
      ->envname(env("MAX_FIELD_LENGTH"))->check(CLI::Range(160, 65536))->capture_default_str();
  app.add_option("--max-name-length", s.names.maxNameLength,
                 "longest display name in characters")
      ->envname(env("MAX_NAME_LENGTH"))->check(CLI::Range(1, 64))->capture_default_str();
  app.add_option("--max-id-length", s.names.maxIdLength, "longest identifier in bytes")
      ->envname(env("MAX_ID_LENGTH"))->check(CLI::Range(16, 128))->capture_default_str();
  app.add_option("--min-password-length", s.signIn.minPasswordLength,
                 "shortest password in bytes")
      ->envname(env("MIN_PASSWORD_LENGTH"))->check(CLI::Range(1, 128))->capture_default_str();
  // Operators give days while SignInRules holds seconds, hence the local variable.
  int sessionDays = 30;
  app.add_option("--session-days", sessionDays, "days a sign-in stays valid")
      ->envname(env("SESSION_DAYS"))->check(CLI::Range(1, 365))->capture_default_str();
  // Works together with --burst: at 50 and 100, an address that has been quiet may send 100
  // requests at once and then 50 a second.
  app.add_option("--rate", s.ratePerSecond, "requests per second per address; 0 = no limit")
      ->envname(env("RATE"))->check(CLI::Range(0.0, 1e6))->capture_default_str();
  // The minimum is 1 because a request takes a whole token; a bucket that held less could never
  // let one through.
  app.add_option("--burst", s.rateBurst, "requests an address may send at once")
      ->envname(env("BURST"))->check(CLI::Range(1.0, 1e6))->capture_default_str();
  app.add_option("--trusted-proxies", s.trustedProxies,
                 "addresses or networks (a.b.c.d/n) of load balancers whose X-Forwarded-For "
                 "names the player's address; separated by commas")
      ->envname(env("TRUSTED_PROXIES"))
      ->check([](const std::string& v) {
        // A CLI11 check returns an empty string for a good value and the message for a bad one.
        // The list is parsed here only to see whether it throws, and the result is discarded;
        // ProfileServer parses the same text again for use.
        try {
          TrustedProxies{v};
          return std::string();
        } catch (const std::invalid_argument& e) {
          return std::string(e.what());
        }
      });
  app.add_option("--max-connections", s.maxConnections, "open connections in all")
      ->envname(env("MAX_CONNECTIONS"))->check(CLI::Range(16, 1'000'000))->capture_default_str();
  app.add_option("--max-connections-per-address", s.connectionsPerAddress,
                 "open connections of one address (a trusted proxy has no cap); 0 = no cap")
      ->envname(env("MAX_CONNECTIONS_PER_ADDRESS"))->check(CLI::Range(0, 1'000'000))
      ->capture_default_str();
  // The three timeouts accept fractions of a second. Their minimum of 0.1 still comes to 100 when
  // the server converts it to whole milliseconds, so none of them is rounded down to zero.
  app.add_option("--header-timeout", s.headerSeconds,
                 "seconds from a request's first byte to its last header")
      ->envname(env("HEADER_TIMEOUT"))->check(CLI::Range(0.1, 600.0))->capture_default_str();
  app.add_option("--body-timeout", s.bodySeconds, "seconds to receive a request's body")
      ->envname(env("BODY_TIMEOUT"))->check(CLI::Range(0.1, 600.0))->capture_default_str();
  app.add_option("--idle-timeout", s.idleSeconds,
                 "seconds a kept-alive connection may wait for its next request")
      ->envname(env("IDLE_TIMEOUT"))->check(CLI::Range(0.1, 86400.0))->capture_default_str();
  app.add_option("--log-file", s.logFile,
                 "write the log to this file instead of standard error; reopened on SIGHUP")
      ->envname(env("LOG_FILE"));
  // CLI11 reports --version by throwing, as it does for --help, so it also ends in the catch below
  // with exit status 0.
  app.set_version_flag("--version", std::string("emberkin-server ") + EMBERKIN_VERSION);
  app.add_option("--log-level", s.logLevel, "trace, debug, info, warn, error or off")
      ->envname(env("LOG_LEVEL"))
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
      ->capture_default_str();
  // Nothing but ParseError is caught; app.exit() prints the help or error text and returns CLI11's
  // own code, whose various nonzero values are folded into 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help exits 0; a bad flag or value is a failure to start, 2 as for every program.
    exitCode = app.exit(e) == 0 ? 0 : 2;
    return std::nullopt;
  }
  // The IsMember check has already limited the text to two words, so anything other than "full" is
  // "normal" here.
  s.sqliteFullSync = sync == "full";
  // Widened to 64 bits before multiplying; the default of 30 days gives 30 * 24 * 3600 = 2,592,000
  // seconds.
  s.signIn.sessionSeconds = int64_t{sessionDays} * 24 * 3600;
  exitCode = 0;
  return s;
}

}  // namespace emberkin::server
