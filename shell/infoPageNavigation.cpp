/*
 * Switches the information dialog between its two tabs, opens the web pages named in the settings,
 * and slides the account panel. The three behaviours share no state, and an object reference that
 * is empty is skipped.
 */
#include "shell/infoPageNavigation.hpp"

#include "engine/context.hpp"
#include "engine/device.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"

namespace emberkin {

void infoPageNavigation::remap(const ek::CloneMap& m) {
  for (auto* r : {&AboutusDialog, &AboutgameDialog, &aboutusButton, &aboutgameButton}) m(*r);
}

void infoPageNavigation::choose(bool aboutUs) {
  if (AboutusDialog) AboutusDialog->setActive(aboutUs);
  if (AboutgameDialog) AboutgameDialog->setActive(!aboutUs);
  if (aboutusButton && aboutusButton->sprite)
    aboutusButton->sprite->color = aboutUs ? selected : unselected;
  if (aboutgameButton && aboutgameButton->sprite)
    aboutgameButton->sprite->color = aboutUs ? unselected : selected;
}

void AboutUSNavigator::RedirectToWebsite() { open(ctx().settings.websiteUrl); }

void AboutUSNavigator::RedirectToFBPage() { open(ctx().settings.socialPageUrl); }

void AboutUSNavigator::open(const std::string& url) {
  const bool ok = ctx().device().openUrl(url);
  // A page that opens also clears and hides the message left by an earlier failure.
  if (auto* n = notice.get(); n && n->label) {
    n->label->text = ok ? std::string() : "No browser could open " + url;
    n->setActive(!ok);
  }
  if (!ok) log().warning("the page " + url + " could not be opened");
}

void AccountViewManager::accountNavigate() {
  // Flipped first because it picks the anchor: from false, a tap heads for accountDialogIn, the
  // next for accountDialogOut. It flips even when nothing can move.
  isAccountDialogOpen = !isAccountDialogOpen;
  ek::GameObject* panel = gameObject().parent();
  ek::GameObject* to = (isAccountDialogOpen ? accountDialogIn : accountDialogOut).get();
  if (panel && to) scene().tweens().moveTo(*panel, to->position, 1.f);
}

}  // namespace emberkin
