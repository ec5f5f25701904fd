// The game client: a window; --automation, a window driven by the automation interface on
// standard input; --headless, the same interface with no window.
#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "apps/common/automation.hpp"
#include "apps/common/automationSession.hpp"
#include "apps/common/boardSetup.hpp"
#include "apps/common/commandLine.hpp"
#include "apps/common/game.hpp"
#include "apps/common/legalMoves.hpp"
#include "apps/common/replay.hpp"
#include "apps/common/snapshot.hpp"
#include "apps/common/stateCommand.hpp"
#include "apps/window/run_window.hpp"
#include "apps/window/window_client.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/sdl/window.hpp"

namespace {

// Plays a saved replay headless or in the window and prints one JSON line: whether it reached
// the recorded end, and where it ended. Exit 0 when it did, 1 when not, 2 when it cannot play.
int playReplay(const emberkin::Options& o) {
  std::unique_ptr<emberkin::ReplayPlayer> player;
  try {
    player = std::make_unique<emberkin::ReplayPlayer>(emberkin::readReplay(o.replay, o.assetsDir),
                                                      o.assetsDir);
  } catch (const emberkin::ReplayError& e) {
    std::fprintf(stderr, "emberkin: cannot play the replay %s: %s\n", o.replay.c_str(), e.what());
    return 2;
  }
  try {
    if (o.headless) {
      player->runToEnd();
    } else if (const int code = emberkin::runWindowReplay(*player); code != 0) {
      return code;
    }
  } catch (const emberkin::ReplayError& e) {
    std::fprintf(stderr, "emberkin: the replay %s stopped: %s\n", o.replay.c_str(), e.what());
    return 2;
  }
  const auto verdict = player->verdict();
  std::printf("%s\n", verdict.dump().c_str());
  return verdict["same"].get<bool>() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  auto opts = emberkin::parseOptions(argc, argv, code);
  if (!opts) return code;
  if (!opts->headless) {
    // Before anything else starts (sound, the store), so a player over SSH gets one clear line.
    if (const std::string why = ek::sdl::noDisplayReason(); !why.empty()) {
      std::fprintf(stderr,
                   "emberkin: cannot show the window: %s; run `emberkin --headless` to play "
                   "through the automation interface instead\n",
                   why.c_str());
      SDL_Quit();  // the display probe started SDL; leave nothing of it running
      return emberkin::kExitCannotStart;
    }
  }
  if (!opts->replay.empty()) return playReplay(*opts);
  // A run to be saved needs a seed it can name: one is drawn when none is given. So does an
  // automation run, whose snapshots hold its replay.
  const bool driven = opts->headless || opts->automation;
  if ((!opts->saveReplay.empty() || driven) && !opts->seed) opts->seed = ek::Random().next();
  std::unique_ptr<ek::Client> client;
  try {
    client = opts->headless ? emberkin::makeClient(*opts) : emberkin::makeWindowClient(*opts);
  } catch (const ek::PrefsError& e) {
    std::fprintf(stderr, "emberkin: %s\n", e.what());
    return 2;
  }
  std::unique_ptr<emberkin::ReplayRecorder> recorder;
  if (!opts->saveReplay.empty() || driven)
    recorder = std::make_unique<emberkin::ReplayRecorder>(*client, *opts, *opts->seed);
  client->load();
  emberkin::applyStartOptions(*client, *opts);
  if (recorder) recorder->start();
  // The run's end: the replay is saved whatever way the run ended.
  auto finish = [&](emberkin::ReplayRecorder* rec, int exitCode) {
    if (!rec || opts->saveReplay.empty()) return exitCode;
    try {
      rec->save(opts->saveReplay);
    } catch (const emberkin::ReplayError& e) {
      std::fprintf(stderr, "emberkin: the replay was not saved: %s\n", e.what());
      return exitCode ? exitCode : 2;
    }
    return exitCode;
  };
  if (!driven) return finish(recorder.get(), emberkin::runWindow(*client));
  std::ios::sync_with_stdio(false);
  auto wire = [](emberkin::Automation& automation, ek::Client& c) {
    emberkin::addStateCommand(automation, c);
    emberkin::addOpenCommand(automation, c);
    emberkin::addMovesCommand(automation, c);
    emberkin::addSetupCommand(automation, c);
  };
  if (opts->automation) {
    // The window draws one client: its match can be snapshot, not replaced.
    emberkin::Automation automation(*client);
    wire(automation, *client);
    emberkin::addSnapshotCommand(automation, *client, *recorder);
    automation.add("restore", [](const nlohmann::json&) -> nlohmann::json {
      throw std::runtime_error("restore: only `emberkin --headless` can replace its match");
    });
    recorder->watch(automation);
    return finish(recorder.get(),
                  emberkin::runWindowedAutomation(*client, automation, std::cin, std::cout));
  }
  emberkin::AutomationSession session(std::move(client), std::move(recorder), opts->assetsDir, wire);
  session.run(std::cin, std::cout);
  return finish(&session.recorder(), 0);
}
