#pragma once
// The exit status of a command line the programs could not take, by the rule every program of
// the game keeps: 0 after printing --help, 2 (a failure to start) for a bad flag or value.
#include <CLI/CLI.hpp>

namespace emberkin {

/// Prints the help or the parse error as CLI11 words it, and returns the status to exit with.
inline int commandLineExit(const CLI::App& app, const CLI::ParseError& e) {
  return app.exit(e) == static_cast<int>(CLI::ExitCodes::Success) ? 0 : 2;
}

}  // namespace emberkin
