#pragma once
// Everything an operator can set, with safe defaults, and the command line, environment and
// configuration file that set it.

#include <optional>
#include <string>

#include "servers/profile/accounts.hpp"
#include "servers/profile/form.hpp"
#include "servers/profile/player.hpp"

namespace emberkin::server {

struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 8095;            // 0 = any free port (see portFile)
  std::string portFile;       // when set, the bound port is written there once listening
  int threads = 0;            // request threads; 0 = one per core, at least 8
  std::string sqlitePath = "emberkin-profiles.sqlite";
  bool sqliteFullSync = true;  // every commit waits for the disk
  std::string postgres;        // a libpq connection string; when set, SQLite is not used
  size_t maxBody = 16 * 1024;  // bytes of a request body
  FormLimits form;
  NameRules names;
  SignInRules signIn;
  double ratePerSecond = 50;  // requests per second per client address; 0 = no limit
  double rateBurst = 100;
  std::string trustedProxies;  // addresses or networks whose X-Forwarded-For is believed
  size_t maxConnections = 50'000;      // open connections in all
  size_t connectionsPerAddress = 256;  // open connections of one peer address; 0 = no cap
  double headerSeconds = 10;   // from a request's first byte to its last header
  double bodySeconds = 10;     // for a request's body
  double idleSeconds = 120;    // a kept-alive connection between requests
  std::string logLevel = "info";
  std::string logFile;  // when set, logs go there (reopened on SIGHUP) instead of stderr
};

// Reads argv, the EMBERKIN_SERVER_* environment and the file of --config into settings. On
// --help or a bad value it prints the text and leaves the exit status in `exitCode`.
std::optional<ServerSettings> parseSettings(int argc, char** argv, int& exitCode);

}  // namespace emberkin::server
