/*
 * Carries out the player's choices on the tutorial offer, in the dialogs and on the end screen. A
 * click enters through onClick, which picks one operation by the control's way. Skip and start go
 * to the free functions skipTutorial and startTutorial, while the dialogs' steps go to a
 * controller looked up in the scene at each click.
 */
#include "shell/TutorialScreenManager.hpp"

#include <string>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/matchNames.hpp"
#include "profile/prefsKeys.hpp"
#include "shell/TutorialManager.hpp"
#include "shell/TutorialMatchManager.hpp"
#include "shell/tutorialNames.hpp"

namespace emberkin {

namespace {
constexpr const char* kOff = "Off";

void setTouch(const ek::Ref<ek::GameObject>& r, bool on) {
  if (auto* o = r.get(); o && o->touch) o->touch->enabled = on;
}
}  // namespace

// Switches off the opposite control, so a skip cannot be followed by a start.
void TutorialScreenManager::skipTut() {
  setTouch(startT, false);
  if (auto* b = loginScreenBackDrop.get()) b->setActive(true);
  prefkeys::set(ctx().prefs(), prefkeys::Tutorial, kOff);
}

void TutorialScreenManager::startTut() {
  setTouch(skipT, false);
  if (auto* b = loginScreenBackDrop.get()) b->setActive(false);
}

TutorialScreenManager* TutorialScreenManager::of(ek::Scene& scene) {
  ek::GameObject* s = scene.findIncludingInactive(std::string(tutnames::tutorialScreen));
  return s ? s->get<TutorialScreenManager>() : nullptr;
}

// "Off" is stored before the match manager is looked up, so the choice holds even when the lookup
// throws.
void endTutorial(ek::Scene& scene) {
  prefkeys::set(scene.ctx().prefs(), prefkeys::Tutorial, kOff);
  ek::GameObject* nmObj = scene.findIncludingInactive(std::string(names::networkManager));
  NetworkManager1* nm = nmObj ? nmObj->get<NetworkManager1>() : nullptr;
  if (!nm) throw ek::MissingObject("the tutorial's end has no match manager to leave by");
  nm->RestartGame();
}

void TutorialControl::onClick() {
  // Called only by the three dialog ways, so the others work without a controller.
  auto controller = [this]() -> TutorialManager& {
    ek::GameObject* t = scene().findIncludingInactive(std::string(tutnames::tutorialRoot));
    TutorialManager* tm = t ? t->get<TutorialManager>() : nullptr;
    if (!tm) throw ek::MissingObject("the scene has no tutorial controller");
    return *tm;
  };
  switch (way) {
    case Way::Skip: skipTutorial(scene()); break;
    case Way::Start: startTutorial(scene()); break;
    case Way::Dialog1Next: controller().dialog1Next(); break;
    case Way::Dialog2Next: controller().dialog2Next(); break;
    case Way::Dialog3Next: controller().dialog3Next(); break;
    case Way::EndTutorial: endTutorial(scene()); break;
  }
}

}  // namespace emberkin
