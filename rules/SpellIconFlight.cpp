/*
 * Shows a cast as an icon that flies from its caster's rest position to the target and fades out,
 * and keeps the board glow that goes with carrying a spell. Both public cast calls end in one
 * shared routine, which fetches the side's icon, stops that side's earlier flight and starts a
 * timed sequence. The sequence takes its colour, sound and effect from the card identifier. Icons
 * and glow are built on first use, then hidden and shown again instead of being rebuilt.
 */
#include "rules/SpellIconFlight.hpp"

#include "cards/cardKeywords.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/matchNames.hpp"
#include "match/ruleTerms.hpp"
#include "rules/ruleSeams.hpp"
#include "rules/spellNames.hpp"

namespace emberkin {

namespace sn = spellnames;

SpellCastLook spellCastLookOf(int32_t cardID) {
  switch (cardID) {
    case 16: return {ek::colors::blue, sn::sndAddShield, true};
    case 17: return {ek::colors::blue, sn::sndAddShield, false};
    case 18: return {ek::colors::red, sn::sndSpellCard1, false};
    case 19: return {ek::colors::red, sn::sndSpellCard3, true};
    case 20: return {ek::colors::red, sn::sndSpellCard2, true};
    case 21: return {ek::colors::red, sn::sndSpellCard4, true};
    case 34: return {ek::colors::red, sn::sndCardSheep, true};
    default: return {std::nullopt, {}, true};
  }
}

SpellIconFlight* SpellIconFlight::of(ek::Scene& scene) {
  ek::GameObject* nm = terms::boardObject(scene, names::networkManager);
  if (!nm) return nullptr;
  if (auto* f = nm->get<SpellIconFlight>()) return f;
  return &nm->add<SpellIconFlight>();
}

void SpellIconFlight::remap(const ek::CloneMap& m) {
  m(ownIcon);
  m(enemyIcon);
  m(glow);
}

// Returns the side's existing icon, or builds a new one when there is none yet or the old one was
// destroyed. The depths stack the parts: glow 119, portrait 120, cast effect 121. A new icon
// starts hidden and has no portrait until a flight sets one.
ek::GameObject& SpellIconFlight::icon(bool own) {
  ek::Ref<ek::GameObject>& ref = own ? ownIcon : enemyIcon;
  if (ek::GameObject* i = ref.get(); i && !i->destroyed()) return *i;
  ek::GameObject& i =
      gameObject().addChild(std::string(own ? sn::ownSpellIcon : sn::enemySpellIcon));
  i.position = own ? ownRest : enemyRest;
  i.sprite.emplace();
  i.sprite->size = {90, 90};
  i.sprite->depth = 120;
  ek::GameObject& g = i.addChild("Glow");
  g.sprite.emplace();
  g.sprite->picture = "god_glow";
  g.sprite->size = {130, 130};
  g.sprite->depth = 119;
  ek::GameObject& fx = i.addChild(std::string(sn::spellAnimEffect));
  fx.sprite.emplace();
  fx.sprite->picture = "icon_spell_cast";
  fx.sprite->size = {110, 110};
  fx.sprite->depth = 121;
  fx.setActive(false);
  i.setActive(false);
  ref = i.ref();
  return i;
}

void SpellIconFlight::dospellAttackIcon(const std::string& portrait, ek::GameObject& target,
                                        int32_t cardID) {
  fly(true, portrait, target, cardID);
}

void SpellIconFlight::doenemyspellAttackIcon(const std::string& portrait, ek::GameObject& target,
                                             int32_t cardID) {
  fly(false, portrait, target, cardID);
}

void SpellIconFlight::fly(bool own, const std::string& portrait, ek::GameObject& target,
                          int32_t cardID) {
  ek::GameObject& i = icon(own);
  auto& running = own ? ownFlight_ : enemyFlight_;
  // A new cast takes the icon over from a flight still under way.
  if (running) stopSequence(running);
  // Each side keeps its own handle, so a cast by one player does not stop the other's flight.
  running =
      startSequence(spellMove(i.ref(), own ? ownRest : enemyRest, portrait, target.ref(), cardID),
                    std::string(sn::seqSpellMove));
}

void SpellIconFlight::showSpellGlow() {
  if (!glow || glow->destroyed()) {
    ek::GameObject& g = gameObject().addChild(std::string(sn::spellGlow));
    g.position = {640, 360};
    g.sprite.emplace();
    g.sprite->picture = "white";
    g.sprite->color = ek::Color{0.55f, 0.7f, 1.f, 0.18f};  // a faint cold light over the board
    g.sprite->size = {1280, 720};
    g.sprite->depth = 3;
    glow = g.ref();
  }
  glow->setActive(true);
}

void SpellIconFlight::disableSpellGlow() {
  // Before the first showing there is no glow object, and the call does nothing.
  if (ek::GameObject* g = glow.get()) g->setActive(false);
}

ek::Task SpellIconFlight::spellMove(ek::Ref<ek::GameObject> icon, ek::Vec2 rest,
                                    std::string portrait, ek::Ref<ek::GameObject> target,
                                    int32_t cardID) {
  ek::GameObject& i = *icon;
  i.position = rest;
  i.sprite->picture = std::string(kw::portraitPrefix) + portrait;
  i.setActive(true);
  // The previous flight faded the icon to 0, so without this a reused icon would stay invisible.
  ek::setAlpha(i, 1.f, true);
  const SpellCastLook look = spellCastLookOf(cardID);
  // The colour stays on the reused icon: an identifier without one, cast after 16, still glows
  // blue.
  if (ek::GameObject* g = i.childNamed("Glow"); g && g->sprite && look.glow)
    g->sprite->color = *look.glow;
  if (!look.sound.empty()) seams::ruleSound(scene(), look.sound);
  // The target's place is read once, here, so the icon does not follow a target that moves later.
  // With the target already gone, the icon fades at its rest position.
  if (ek::GameObject* t = target.get(); t && !t->destroyed()) {
    const ek::Vec2 saved = i.position;
    // Placing the icon on the target for a moment turns the world position into the icon's own
    // coordinates, which the move needs.
    i.setWorldPosition(t->worldPosition());
    const ek::Vec2 to = i.position;
    i.position = saved;
    scene().tweens().moveTo(i, to, kFlySeconds);
  }
  if (ek::GameObject* fx = i.childNamed(std::string(spellnames::spellAnimEffect)))
    fx->setActive(look.animEffect);
  // The fade starts halfway through the 1 s flight and ends at 1.5 s, just as the second wait
  // does.
  co_await ek::wait(0.5);
  scene().tweens().fadeTo(*icon, 0.f, kFadeSeconds);
  co_await ek::wait(1.0);
  // Tweens are stopped before the reset so that none can move the icon off its rest position
  // again.
  scene().tweens().stopAll(*icon);
  icon->position = rest;
  icon->setActive(false);
}

}  // namespace emberkin
