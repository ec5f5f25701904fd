// The game client: a window, or --headless with the automation interface on standard input.
#include <cstdio>
#include <iostream>

#include "apps/common/automation.hpp"
#include "apps/common/game.hpp"
#include "apps/common/stateCommand.hpp"
#include "engine/prefs.hpp"

int main(int argc, char** argv) {
  int code = 0;
  auto opts = emberkin::parseOptions(argc, argv, code);
  if (!opts) return code;
  std::unique_ptr<ek::Client> client;
  try {
    client = emberkin::makeClient(*opts);
  } catch (const ek::PrefsError& e) {
    std::fprintf(stderr, "emberkin: %s\n", e.what());
    return 2;
  }
  client->load();
  emberkin::applyStartOptions(*client, *opts);
  if (!opts->headless) {
    std::fprintf(stderr, "emberkin: this build runs --headless only for now\n");
    return 1;
  }
  std::ios::sync_with_stdio(false);
  emberkin::Automation automation(*client);
  emberkin::addStateCommand(automation, *client);
  automation.run(std::cin, std::cout);
  return 0;
}
