/*
 * Assembles a card as a tree of sprites and labels, with a cardStats record on the root that keeps
 * references to nearly all of its parts. buildCardFace makes the tree and the record, and
 * buildCardTemplate adds the match handlers to that result. Parts that only some cards or moments
 * need are created here too, switched off, so they can be shown later through their references.
 * Depths decide what covers what: 58 to 66 for the card itself, 80 and 81 for the lock, 90 and 91
 * for event numbers.
 */
#include "scene/cardTemplate.hpp"

#include "cards/cardKeywords.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/textFit.hpp"
#include "scene/cardHandlers.hpp"
#include "scene/sceneParts.hpp"

namespace emberkin {

namespace sp = sceneparts;

namespace {
constexpr ek::Vec2 kCardSize{100, 140};
constexpr ek::Vec2 kBadgeSize{28, 28};
const std::string kPlaceholder(kw::statPlaceholder);

// A badge with its number label as its only child.
ek::GameObject& badge(ek::GameObject& parent, const char* name, ek::Vec2 pos, const char* picture,
                      const char* labelName, const std::string& text, int depth, bool shown,
                      ek::Ref<ek::GameObject>& badgeRef, ek::Ref<ek::GameObject>& labelRef) {
  // The shown flag goes to the badge alone; the number is its child, one depth higher, so it
  // appears and vanishes with the badge and is drawn over it.
  ek::GameObject& b = sp::sprite(parent, name, pos, picture, kBadgeSize, depth, shown);
  ek::GameObject& l = sp::label(b, labelName, {0, 0}, text, 16, depth + 1);
  badgeRef = b.ref();
  labelRef = l.ref();
  return b;
}
}  // namespace

ek::GameObject& buildCardTemplate(ek::Scene& scene) {
  ek::GameObject& card = buildCardFace(scene, kCardTemplateName);
  // The handlers go on last because they expect the cardStats record to be on the card already.
  attachCardHandlers(card);
  return card;
}

ek::GameObject& buildCardFace(ek::Scene& scene, const char* name) {
  ek::GameObject& card = scene.create(name, &scene.prefabs());
  card.touch.emplace();
  card.touch->size = kCardSize;
  // Above the slots' touch depth of 5, so a press on an occupied slot finds the card.
  card.touch->depth = 60;
  cardStats& cs = card.add<cardStats>();

  // Creation order sets the child index, so a part created on the card before these two would
  // shift the face from 0 and the back from 1.
  ek::GameObject& face = sp::node(card, "Front", {0, 0});  // child 0
  ek::GameObject& back =
      sp::sprite(card, "Back", {0, 0}, "card_back", kCardSize, 60, false);  // child 1
  (void)back;
  cs.cardFront = face.ref();
  cs.cardBase = sp::sprite(face, "CardBase", {0, 0}, "card_frame_unit", kCardSize, 60).ref();
  cs.cardAvatar =
      sp::sprite(face, "Avatar", {0, -26}, std::string(kw::portraitPrefix), {84, 64}, 59).ref();
  cs.cardSpellAvatar =
      sp::sprite(face, "SpellAvatar", {0, -26}, "spell_portrait", {84, 64}, 59, false).ref();
  // Sizes that stay readable on a hand card, which is drawn smaller than the card itself; a
  // long name is drawn smaller still to stay on its plate.
  ek::GameObject& nameLabel = sp::label(face, "NameLabel", {0, 14}, "", 13, 65);
  if (scene.ctx().settings.looks) ek::fitToWidth(nameLabel, 90, 9).mayCut = false;
  cs.name = nameLabel.ref();
  cs.cardTypeLabel = sp::label(face, "TypeLabel", {0, 28}, "", 11, 65).ref();
  cs.desc = sp::label(face, "DescLabel", {0, 44}, "", 12, 64).ref();
  // Takes the same place as the description above and starts off; with both on, the texts would
  // print over each other.
  cs.oneWordDescription = sp::label(face, "OneWordDescription", {0, 44}, "", 12, 64, false).ref();
  cs.refToCardTypeIcon =
      sp::sprite(face, "TypeIcon", {36, -56}, "icon_none", {20, 20}, 61, false).ref();

  ek::GameObject& stats = sp::node(face, "Stats", {0, 0});
  cs.refMyStats = stats.ref();
  badge(stats, "ManaBadge", {-38, -58}, "badge_mana", "ManaLabel", "0", 61, true, cs.manaSprite,
        cs.manaLabel);
  // Health and damage sit at 63, above the grow and reduce marks at 62. The damage badge spans x
  // -52 to -24 and its mark -28 to -12, so the badge covers the 4 pixels they share.
  badge(stats, "HealthBadge", {38, 58}, "badge_health", "HealthLabel", kPlaceholder, 63, true,
        cs.healthSprite, cs.healthLabel);
  badge(stats, "DamageBadge", {-38, 58}, "badge_damage", "DamageLabel", kPlaceholder, 63, true,
        cs.damageSprite, cs.damageLabel);
  badge(stats, "ShieldBadge", {38, 28}, "badge_shield", "ShieldLabel", "0", 61, false,
        cs.shieldSprite, cs.shieldLabel);
  badge(stats, "SpellBadge", {0, 58}, "badge_spell", "SpellLabel", kPlaceholder, 61, false,
        cs.spellSprite, cs.spellLabel);
  cs.refSpellIcon =
      sp::sprite(face, "SpellIcon", {0, -26}, "icon_spell_cast", {30, 30}, 62, false).ref();

  ek::GameObject& state = sp::node(face, "State", {0, 0}, false);
  cs.state = state.ref();
  // At 108x148 behind a 100x140 frame, only a rim of 4 pixels on each side shows around the card.
  cs.stateSprite = sp::sprite(state, "StateSprite", {0, 0}, "card_state", {108, 148}, 58).ref();
  cs.deathIcon = sp::sprite(face, "DeathIcon", {0, -10}, "mark_death", {40, 40}, 66, false).ref();
  cs.tauntIcon = sp::sprite(face, "TauntIcon", {0, -10}, "mark_taunt", {40, 40}, 66, false).ref();

  ek::GameObject& side = sp::label(face, "PlayerSide", {0, 0}, "", 10, 0);
  side.label->enabled = false;  // read by the rules, never drawn
  cs.playerSide = side.ref();

  cs.refGrowDamageIcon =
      sp::sprite(face, "GrowDamageIcon", {-20, 58}, "mark_grow_damage", {16, 16}, 62, false).ref();
  cs.refSwordArt = sp::sprite(face, "SwordArt", {-38, 40}, "art_sword", {20, 20}, 62, false).ref();
  cs.refReduceDamageIcon =
      sp::sprite(face, "ReduceDamageIcon", {-20, 58}, "mark_reduce_damage", {16, 16}, 62, false)
          .ref();
  cs.refGrowHealthIcon =
      sp::sprite(face, "GrowHealthIcon", {20, 58}, "mark_grow_health", {16, 16}, 62, false).ref();
  cs.refHealthArt =
      sp::sprite(face, "HealthArt", {38, 40}, "art_health", {20, 20}, 62, false).ref();
  cs.refReduceHealthIcon =
      sp::sprite(face, "ReduceHealthIcon", {20, 58}, "mark_reduce_health", {16, 16}, 62, false)
          .ref();

  badge(face, "EventBadge", {0, -10}, "badge_hit", "EventLabel", "", 90, false, cs.eventSprite,
        cs.eventLabel);
  badge(face, "HpEventBadge", {30, 20}, "badge_health_event", "HpEventLabel", "", 90, false,
        cs.hpeventSprite, cs.hpeventLabel);
  badge(face, "DmgEventBadge", {-30, 20}, "badge_damage_event", "DmgEventLabel", "", 90, false,
        cs.dmgeventSprite, cs.dmgeventLabel);
  badge(face, "ShieldEventBadge", {30, -10}, "badge_shield_event", "ShieldEventLabel", "", 90,
        false, cs.shieldeventSprite, cs.shieldeventLabel);
  cs.addStatLabel = sp::label(face, "AddStatLabel", {0, -40}, "", 14, 91, false).ref();

  // Covers the face, badges and marks, whose depths end at 66, but not the event badges; the level
  // label is a child and so hides with the cover.
  ek::GameObject& lock = sp::sprite(face, "LockCover", {0, 0}, "card_lock", kCardSize, 80, false);
  cs.lockScreen = lock.ref();
  cs.lockLevel = sp::label(lock, "LockLevel", {0, 20}, "", 12, 81).ref();
  return card;
}

}  // namespace emberkin
