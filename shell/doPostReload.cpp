/*
 * Raises the reload flag on request and, in a separate delayed sequence, opens the play menu and
 * hides its own object.
 */
#include "shell/doPostReload.hpp"

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "shell/MainMenuManager.hpp"

namespace emberkin {

void doPostReload::doLaunch() {
  log().info("You wrote it?");
  isNotFirstLaunch = true;
}

ek::Task doPostReload::delayLaunch() {
  co_await ek::wait(1.0);
  ek::GameObject* menu = scene().find("MainMenu");
  MainMenuManager* mm = menu ? menu->getInChildren<MainMenuManager>() : nullptr;
  if (!mm) {
    log().error("doPostReload: the main menu is gone");
    co_return;
  }
  m3 = menu->getRef<MainMenuManager>();
  // The manager may sit on a child of "MainMenu", where getRef finds nothing; the reference is
  // then made from mm itself.
  if (!m3) m3 = ek::Ref<MainMenuManager>(std::static_pointer_cast<MainMenuManager>(mm->shared_from_this()));
  mm->OpenPlayGameMenu();
  gameObject().setActive(false);
}

}  // namespace emberkin
