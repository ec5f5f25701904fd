#pragma once
// What every program of the game shares on its command line: --version, the checks of a
// server's address, and one exit status for each way a run ends:
//   0  the run did what was asked (also --help and --version);
//   1  it failed while running (a match with an error, a replay that went elsewhere);
//   2  it could not start: a bad flag or value, a file it cannot read, no display.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace emberkin {

inline constexpr int kExitFailedWhileRunning = 1;
inline constexpr int kExitCannotStart = 2;

/// Adds --version, which prints "PROGRAM VERSION" and exits 0.
void addVersionFlag(CLI::App& app, const std::string& program);

/// Parses argv. Returns nothing when the program goes on, else its exit status: 0 after --help
/// or --version (printed on standard output), 2 after any error, its message on standard error.
std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv);

/// "" when `url` is an http:// or https:// address with a host, an optional port from 1 to 65535
/// and an optional path, without spaces or control characters; else why not.
std::string checkServerUrl(const std::string& url);
/// "" when `address` is HOST:PORT with a host free of spaces and control characters and a port
/// from 1 to 65535 ("[::1]:8096" for an IPv6 host); else why not.
std::string checkRelayAddress(const std::string& address);

/// The two checks as CLI11 validators, so a flag and its environment variable get them alike.
CLI::Validator serverUrl();
CLI::Validator relayAddress();

/// For a program that parses by itself: prints the help or the parse error as CLI11 words it,
/// and returns the status to exit with (0 after --help, 2 for a bad flag or value).
inline int commandLineExit(const CLI::App& app, const CLI::ParseError& e) {
  return app.exit(e) == static_cast<int>(CLI::ExitCodes::Success) ? 0 : kExitCannotStart;
}

}  // namespace emberkin
