/*
 * Opens and closes the menu's screens by name, whether or not they are active at the time. Both
 * openers go through showScreen, which refuses when the screen is missing or the board is active,
 * and then refresh content that a start step has already set up once.
 */
#include "shell/menuScreens.hpp"

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "shell/Leaderboard.hpp"
#include "shell/infoPageNavigation.hpp"

namespace emberkin {

namespace {
ek::GameObject* showScreen(ek::Scene& scene, const char* name) {
  ek::GameObject* screen = scene.findIncludingInactive(name);
  if (!screen) {
    scene.ctx().log.error(std::string("the scene has no ") + name);
    return nullptr;
  }
  if (ek::GameObject* board = scene.findIncludingInactive("Board"); board && board->activeSelf()) {
    scene.ctx().log.warning(std::string(name) + " does not open while a match is on the board");
    return nullptr;
  }
  // The parent is switched on too, since a screen under an inactive parent stays invisible.
  if (ek::GameObject* menu = screen->parent()) menu->setActive(true);
  screen->setActive(true);
  return screen;
}
}  // namespace

bool openLeaderboard(ek::Scene& scene) {
  ek::GameObject* screen = showScreen(scene, "LeaderboardScreen");
  if (!screen) return false;
  // The first opening's start step sends the request; every later one asks again.
  if (auto* board = screen->get<Leaderboard>(); board && board->started()) board->getLeaderbaord();
  return true;
}

bool openInfoPages(ek::Scene& scene) {
  ek::GameObject* screen = showScreen(scene, "InfoScreen");
  if (!screen) return false;
  // On a first opening the start step picks the tab; a reopened screen would otherwise keep the
  // last one used.
  if (auto* tabs = screen->get<infoPageNavigation>(); tabs && tabs->started()) tabs->aboutUS();
  return true;
}

void closeMenuScreen(ek::Scene& scene, const char* name) {
  if (ek::GameObject* screen = scene.findIncludingInactive(name)) screen->setActive(false);
}

}  // namespace emberkin
