/*
 * Turns presses on a card into a filled or hidden zoom panel. A press runs doZoom and then zoomer,
 * which checks the card's place and the turn before showIn copies the texts and picture from the
 * card's cardStats into the panel's zoomReferences. The release, or update seeing the card lifted,
 * ends in removeZoom. The panel is found through refPos, so awake has to settle that reference
 * before a press can show anything.
 */
#include "presentation/zoomManager.hpp"

#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "engine/log.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/matchNames.hpp"
#include "match/ruleTerms.hpp"

namespace emberkin {

namespace {

void setText(const ek::Ref<ek::GameObject>& to, const std::string& text) {
  if (auto* o = to.get(); o && o->label) o->label->text = text;
}

std::string textOf(const ek::Ref<ek::GameObject>& from) {
  const ek::GameObject* o = from.get();
  return o && o->label ? o->label->text.str() : std::string();
}

void setShown(const ek::Ref<ek::GameObject>& r, bool on) {
  if (auto* o = r.get()) o->setActive(on);
}

bool onBattlefield(const ek::GameObject& card) {
  const ek::GameObject* p = card.parent();
  return p && (p->tag == names::tagOwnBattlefieldSlot || p->tag == names::tagEnemyBattlefieldSlot);
}

}  // namespace

void zoomReferences::remap(const ek::CloneMap& m) {
  // A reference added to the class must join this list, or a cloned panel would keep pointing at
  // the original's part.
  for (auto* r : {&manaLabel, &damageLabel, &healthLabel, &nameLabel, &fullDesc, &cardAvatar,
                  &damageObject, &healthObject, &spellObject, &spellLabel, &cardNameLabel})
    m(*r);
}

void zoomManager::awake() {
  // A reference set beforehand wins. The lookup includes inactive objects because removeZoom
  // leaves the panel inactive.
  if (!refPos)
    if (ek::GameObject* panel = scene().findIncludingInactive(std::string(kZoomPanelName)))
      refPos = panel->ref();
}

bool zoomManager::isMyRound() const { return terms::isLocalPlayersTurn(ctx()); }

void zoomManager::onPress(bool down) {
  // Only the first mouse button and fingers, as every other touch of a card.
  const int touch = scene().input().touchId();
  // Releases are filtered as well, so letting go of one of these buttons does not close an open
  // zoom.
  if (touch == -2 || touch == -3) return;
  if (down)
    doZoom();
  else
    removeZoom();
}

void zoomManager::update() {
  const ek::GameObject& card = gameObject();
  const ek::GameObject* slot = card.parent();
  if (slot && slot->tag == names::tagOwnBattlefieldSlot) return;
  // The board's y grows downward: a card carried up out of its slot has a negative y.
  if (card.position.y < 0 && (isPressed || (refPos && refPos->activeSelf()))) removeZoom();
}

void zoomManager::doZoom() {
  isPressed = true;
  zoomer();
}

void zoomManager::removeZoom() {
  // Cleared before the panel check, so the flag resets even without a panel.
  isPressed = false;
  ek::GameObject* panel = refPos.get();
  if (!panel) return;
  scene().tweens().fadeTo(*panel, 0.f, kFadeSeconds);
  panel->setActive(false);
}

void zoomManager::zoomer() {
  const ek::GameObject& card = gameObject();
  // Tested before the turn, so a press on a battlefield card leaves the panel as it is, while a
  // hand card out of turn hides it.
  if (onBattlefield(card)) return;
  if (!isMyRound()) {
    removeZoom();
    return;
  }
  ek::GameObject* panel = refPos.get();
  const auto* cs = card.get<cardStats>();
  if (!panel || !cs) {
    if (!warned_)
      log().warning("zoomManager on '" + card.name +
                    "': no zoom panel or card record; nothing zoomed");
    warned_ = true;
    return;
  }
  showIn(*panel);
}

void zoomManager::showIn(ek::GameObject& panel) {
  const auto* cs = gameObject().get<cardStats>();
  if (!cs) return;
  panel.setActive(true);
  scene().tweens().fadeTo(panel, 1.f, kFadeSeconds);
  auto* z = panel.get<zoomReferences>();
  if (!z) return;
  setText(z->manaLabel, textOf(cs->manaLabel));
  const bool damage = partShown(cs->damageSprite), health = partShown(cs->healthSprite),
             spell = partShown(cs->spellSprite);
  setShown(z->damageObject, damage);
  if (damage) setText(z->damageLabel, textOf(cs->damageLabel));
  setShown(z->healthObject, health);
  if (health) setText(z->healthLabel, textOf(cs->healthLabel));
  setShown(z->spellObject, spell);
  if (spell) setText(z->spellLabel, textOf(cs->spellLabel));
  // The label called nameLabel takes the one-word description; the card's name goes to
  // cardNameLabel below.
  setText(z->nameLabel, cs->onewordDesc);
  setText(z->fullDesc, cs->fullDesc);
  setText(z->cardNameLabel, textOf(cs->name));
  if (auto* avatar = z->cardAvatar.get()) {
    // An existing sprite is kept and only its picture replaced, so its other settings survive.
    if (!avatar->sprite) avatar->sprite.emplace();
    if (const ek::GameObject* portrait = cs->cardAvatar.get(); portrait && portrait->sprite)
      avatar->sprite->picture = portrait->sprite->picture;
  }
}

zoomManager& zoomManager::attachTo(ek::GameObject& cardTemplate) {
  return cardTemplate.add<zoomManager>();
}

}  // namespace emberkin
