#pragma once
// The command line of the game client, shared by the window and the headless runs.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/web.hpp"

namespace emberkin {

struct Options {
  bool headless = false;    // no window; commands on standard input
  bool automation = false;  // a window driven by commands on standard input
  std::string prefsPath;    // empty = the XDG data directory
  std::optional<uint64_t> seed;
  std::string quickMatch;  // "bot", "tutorial", or "human": straight into a search
  std::string autopilot;   // "A": the local player plays itself
  std::string screen;      // "deck", "leaderboard", "info", "tutorial": open it at start
  std::string browser;     // the program that opens links (default xdg-open)
  bool noAds = false;      // show no advertisement
  std::string assetsDir;
  std::string profileHost;  // e.g. http://127.0.0.1:8095; "" = stored or default
  std::string pictureHost;  // "" = the profile host
  std::string relay;  // "HOST:PORT" of the relay; empty = EMBERKIN_RELAY, the stored one, local
  bool verbose = false;  // echo the log to stderr
  std::string saveReplay;  // write the run as a replay to this file when it ends
  std::string replay;      // play this replay instead of a new run
  // The most bytes one reply of the profile or picture server may hold once decompressed.
  uint64_t webReplyLimit = ek::kDefaultMaxReplyBytes;
};

/// Parses argv; on --help or an error prints to stdout/stderr and returns the exit code in
/// `exitCode`.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace emberkin
