// The game client: a window; --automation, a window driven by the automation interface on
// standard input; --headless, the same interface with no window.
#include <SDL.h>

#include <cstdio>
#include <iostream>

#include "apps/common/automation.hpp"
#include "apps/common/boardSetup.hpp"
#include "apps/common/game.hpp"
#include "apps/common/legalMoves.hpp"
#include "apps/common/stateCommand.hpp"
#include "apps/window/run_window.hpp"
#include "apps/window/window_client.hpp"
#include "engine/prefs.hpp"
#include "engine/sdl/window.hpp"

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
      return 1;
    }
  }
  std::unique_ptr<ek::Client> client;
  try {
    client = opts->headless ? emberkin::makeClient(*opts) : emberkin::makeWindowClient(*opts);
  } catch (const ek::PrefsError& e) {
    std::fprintf(stderr, "emberkin: %s\n", e.what());
    return 2;
  }
  client->load();
  emberkin::applyStartOptions(*client, *opts);
  if (!opts->headless && !opts->automation) return emberkin::runWindow(*client);
  std::ios::sync_with_stdio(false);
  emberkin::Automation automation(*client);
  emberkin::addStateCommand(automation, *client);
  emberkin::addOpenCommand(automation, *client);
  emberkin::addMovesCommand(automation, *client);
  emberkin::addSetupCommand(automation, *client);
  if (opts->automation)
    return emberkin::runWindowedAutomation(*client, automation, std::cin, std::cout);
  automation.run(std::cin, std::cout);
  return 0;
}
