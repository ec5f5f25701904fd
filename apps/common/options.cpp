/*
 * Turns the command line into an Options value, then fills the servers it left open from the
 * settings files. A server address is taken from its flag first, then from its environment
 * variable, then from a file, and the blocks below depend on running in that order. CLI11 checks
 * the values of the flags, while the relay variable and the files are checked by hand after the
 * parse. When no Options come back, exitCode says how the process should end.
 */
#include "apps/common/options.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>

#include "apps/common/commandLine.hpp"
#include "apps/common/settingsFile.hpp"

namespace emberkin {

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  CLI::App app{"Emberkin, a two-player card battle game"};
  addVersionFlag(app, "emberkin");
  app.add_flag("--headless", o.headless,
               "run without a window, driven by JSON commands on standard input");
  app.add_flag("--automation", o.automation,
               "open the window and take JSON commands on standard input");
  app.add_option("--prefs", o.prefsPath,
                 "the stored-preferences file (default: XDG data directory)");
  // Parsed into a local, since o.seed has to stay empty when the flag is absent; the option's own
  // state, tested after the parse, tells a given 0 from no seed at all.
  uint64_t seed = 0;
  auto* seedOpt = app.add_option("--seed", seed, "seed of the random source (default: the time)");
  app.add_option("--quick-match", o.quickMatch,
                 "start a match at once: bot, tutorial (the guided first match), or human "
                 "(search the relay for another player; after 25 s alone, a bot match presented "
                 "as a human opponent)")
      ->check(CLI::IsMember({"bot", "tutorial", "human"}));
  app.add_option("--autopilot", o.autopilot,
                 "let the local player play itself: A (side A in a bot match; in a human match "
                 "whichever side this client plays)")
      ->check(CLI::IsMember({"A"}));
  app.add_option("--screen", o.screen,
                 "open a screen at start: deck (the deck builder), leaderboard, info, tutorial "
                 "(the offer of the guided first match)")
      ->check(CLI::IsMember({"deck", "leaderboard", "info", "tutorial"}));
  app.add_flag("--no-ads", o.noAds, "show no advertisement (banner, interstitial or video)");
  app.add_option("--browser", o.browser,
                 "the program that opens links, given the address as its one argument "
                 "(default: xdg-open)");
  app.add_option("--assets", o.assetsDir,
                 "the folder with the game's text resources (default: $EMBERKIN_ASSETS, else "
                 "share/emberkin of the installation, else the source tree's assets/)")
      ->check(CLI::ExistingDirectory);
  // envname makes CLI11 read the variable when the flag is absent and run the same URL check on
  // it, so a value from either place is already in o.profileHost after the parse.
  app.add_option("--profile-host", o.profileHost,
                 "the profile server, e.g. http://127.0.0.1:8095 (default: the stored "
                 "\"ProfileHost\", else the local server)")
      ->envname("EMBERKIN_PROFILE_HOST")
      ->check(serverUrl());
  app.add_option("--picture-host", o.pictureHost,
                 "where profile pictures come from (default: the stored \"PictureHost\", else "
                 "the profile server)")
      ->envname("EMBERKIN_PICTURE_HOST")
      ->check(serverUrl());
  app.add_option("--relay", o.relay,
                 "the relay of human matches, HOST:PORT (default: $EMBERKIN_RELAY, the stored "
                 "\"RelayAddress\", else 127.0.0.1:8096, the one make play starts)")
      ->check(relayAddress());
  std::string settingsPath;
  app.add_option("--settings", settingsPath,
                 "read the servers from this settings file only (default: "
                 "/etc/emberkin/emberkin.conf, then ~/.config/emberkin/emberkin.conf)")
      ->check(CLI::ExistingFile);
  app.add_flag("--verbose", o.verbose, "echo the game's log to standard error");
  app.add_option("--save-replay", o.saveReplay,
                 "when the run ends, save it to this file as a replay (its seed, start, input "
                 "and how it ended)");
  // excludes() looks the other option up by name and throws when it does not exist, so
  // --save-replay has to be added before this one.
  app.add_option("--replay", o.replay,
                 "play a saved replay (in the window, or with --headless as fast as possible), "
                 "print whether it reached the recorded end, and exit")
      ->excludes("--save-replay")
      ->check(CLI::ExistingFile);
  // The transform runs before the range check, which therefore sees bytes: 4MiB arrives as 4194304
  // and 500KiB as 512000. Zero is refused, and so is a size above 4294967296.
  app.add_option("--web-reply-limit", o.webReplyLimit,
                 "the most a reply of the profile or picture server may hold once decompressed, "
                 "e.g. 4MiB or 500KiB; larger replies are refused and logged")
      ->transform(CLI::AsSizeValue(false))
      ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 32))
      ->capture_default_str();
  if (auto code = parseCommandLine(app, argc, argv)) {
    exitCode = *code;
    return std::nullopt;
  }
  if (*seedOpt) o.seed = seed;
  // Set ahead of the checks so that each early return below reports it; it goes back to 0 only
  // once everything has been read.
  exitCode = kExitCannotStart;
  // The relay's variable is read here, not by CLI11, so that a bad one is named as such.
  const char* relayEnv = std::getenv("EMBERKIN_RELAY");
  const std::string relayFromEnv = relayEnv ? relayEnv : "";
  // A relay given by flag wins, and the variable is then not even checked, so a bad one cannot
  // stop such a run.
  if (o.relay.empty() && !relayFromEnv.empty()) {
    if (std::string why = checkRelayAddress(relayFromEnv); !why.empty()) {
      std::fprintf(stderr, "emberkin: EMBERKIN_RELAY: %s\n", why.c_str());
      return std::nullopt;
    }
  }
  // What neither a flag nor its variable named comes from the settings files.
  ServerSettings fromFile;
  std::string error;
  const auto files =
      settingsPath.empty() ? settingsFiles() : std::vector<std::filesystem::path>{settingsPath};
  for (const auto& file : files) {
    if (!readSettingsFile(file, fromFile, error)) {
      std::fprintf(stderr, "emberkin: %s\n", error.c_str());
      return std::nullopt;
    }
  }
  // A good variable is not copied into o.relay: the field stays empty, which Options defines as
  // leaving the variable to be used, and the file's relay is passed over so that it cannot take
  // precedence.
  if (o.relay.empty() && relayFromEnv.empty()) o.relay = fromFile.relay;
  if (o.profileHost.empty()) o.profileHost = fromFile.profileHost;
  if (o.pictureHost.empty()) o.pictureHost = fromFile.pictureHost;
  exitCode = 0;
  return o;
}

}  // namespace emberkin
