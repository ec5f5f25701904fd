/*
 * Builds two fixed display scenes from a small card table, with no match behind them, and keeps
 * the first one moving. Both are put together from the same helpers: sprite and label make one
 * object each, and card combines them into a whole card. buildLookSampler returns pointers to the
 * cards, labels, rope and banner it made, and stirLookSampler takes these to start new movement.
 * The pointers refer to objects the scene holds, so the result is of use only while those objects
 * exist.
 */
#include "apps/window/look_sampler.hpp"

#include <cmath>
#include <string>

#include "engine/scene.hpp"

namespace emberkin {

namespace {

// The type picks the frame, and word completes the avatar's picture name. Zero health or damage
// means no such badge. An icon of "" means none; it must not be null, because card reads its first
// character.
struct CardLook {
  const char* name;
  const char* type;
  const char* word;
  int mana, health, damage;
  const char* icon;
  const char* desc;
};

// The builders index this table with a literal 14, so a row added at the end is not shown until
// those change. The close-up picks rows by number, so reordering changes what it shows.
const CardLook kCards[] = {
    {"Ember Whelp", "Unit", "whelp", 1, 2, 1, "", "Hatchling"},
    {"Moss Warden", "Unit", "warden", 2, 4, 1, "icon_taunt", "Guardian"},
    {"Kindled Wolf", "Unit", "wolf", 2, 2, 2, "", "Hunter"},
    {"Smoulder Knight", "Unit", "knight", 4, 4, 4, "icon_hero", "Champion"},
    {"Spark Bolt", "Spell", "bolt", 1, 0, 0, "icon_spell", "Burn"},
    {"Charcoal Golem", "Unit", "golem", 5, 7, 3, "", "Bulwark"},
    {"Soot Raven", "Unit", "raven", 3, 2, 3, "icon_hero", "Swift"},
    {"Choking Smoke", "SpellDeploy", "smoke", 3, 0, 0, "icon_special", "Block"},
    {"Ember Leech", "Periodic", "leech", 2, 3, 0, "", "Drain"},
    {"Glade Archer", "Unit", "archer", 3, 2, 3, "", "Marksman"},
    {"Mirror Wisp", "Unit", "wisp", 3, 1, 1, "icon_special", "Cloner"},
    {"Ashwing Drake", "Unit", "drake", 6, 5, 5, "", "Flyer"},
    {"Bramble Boar", "Unit", "boar", 2, 3, 2, "", "Charger"},
    {"Cedar Sentinel", "Unit", "sentinel", 4, 6, 2, "icon_taunt", "Guardian"},
};

// A type not named here gets the unit frame, "Unit" itself included.
const char* frameFor(const std::string& type) {
  if (type == "Spell") return "card_frame_spell";
  if (type == "SpellDeploy") return "card_frame_spelldeploy";
  if (type == "Periodic") return "card_frame_periodic";
  return "card_frame_unit";
}

// Positions are relative to the parent, with y growing downwards, and a higher depth is drawn in
// front. The new object is returned so that callers can tint or turn it, or hang children on it.
ek::GameObject& sprite(ek::GameObject& parent, const std::string& name, ek::Vec2 pos,
                       const std::string& pic, ek::Vec2 size, int depth) {
  ek::GameObject& o = parent.addChild(name);
  o.position = pos;
  o.sprite.emplace();
  o.sprite->picture = pic;
  o.sprite->size = size;
  o.sprite->depth = depth;
  return o;
}

// Also records the object in b.labels, so text made here is in the returned list, while a label
// built by hand would be missing from it.
ek::GameObject& label(LookSampler& b, ek::GameObject& parent, const std::string& name, ek::Vec2 pos,
                      const std::string& text, int size, int depth,
                      ek::Color colour = ek::colors::white) {
  ek::GameObject& o = parent.addChild(name);
  o.position = pos;
  o.label.emplace();
  o.label->text = text;
  o.label->fontSize = size;
  o.label->depth = depth;
  o.label->color = colour;
  b.labels.push_back(&o);
  return o;
}

// A card laid out as the game's card template lays it out (100 by 140).
ek::GameObject& card(LookSampler& b, ek::GameObject& slot, const CardLook& c, bool faceUp,
                     const char* mark, ek::Color markColour) {
  // Depths within a card run from the state glow at 58 through avatar 59, frame 60, badges 61,
  // their numbers 62 and texts 64 and 65 to the mark at 66. A new part has to fit into this order
  // or it hides another.
  ek::GameObject& card = slot.addChild(c.name);
  card.touch = ek::TouchArea{{100, 140}, true, 60};
  ek::GameObject& front = card.addChild("Front");
  // Both faces are built whatever faceUp says, and one is switched off. The labels of a face-down
  // card are therefore in b.labels too.
  front.setActive(faceUp);
  // Any mark brings the tinted glow. It measures 108 by 148 behind a card of 100 by 140, so 4
  // units show on each side. A mark other than "card_state" also gets its own picture in front,
  // further down.
  if (mark) {
    ek::GameObject& st = sprite(front, "StateSprite", {0, 0}, "card_state", {108, 148}, 58);
    st.sprite->color = markColour;
  }
  sprite(front, "CardBase", {0, 0}, frameFor(c.type), {100, 140}, 60);
  sprite(front, "Avatar", {0, -26}, std::string("Avatar/") + c.word, {84, 64}, 59);
  label(b, front, "NameLabel", {0, 14}, c.name, 11, 65);
  label(b, front, "TypeLabel", {0, 28}, c.type, 9, 65, ek::Color::rgb(0xd8c8a8));
  label(b, front, "DescLabel", {0, 44}, c.desc, 10, 64);
  if (*c.icon) sprite(front, "TypeIcon", {36, -56}, c.icon, {20, 20}, 61);
  // The number is a child of its badge, at the centre and one depth higher, so it stays with the
  // badge.
  auto badge = [&](const char* name, ek::Vec2 pos, const char* pic, int value) {
    ek::GameObject& bd = sprite(front, name, pos, pic, {28, 28}, 61);
    label(b, bd, "Label", {0, 0}, std::to_string(value), 16, 62);
  };
  badge("ManaBadge", {-38, -58}, "badge_mana", c.mana);
  if (c.health) badge("HealthBadge", {38, 58}, "badge_health", c.health);
  if (c.damage) badge("DamageBadge", {-38, 58}, "badge_damage", c.damage);
  // Only for "Spell", not "SpellDeploy". The number is made up from the mana: Spark Bolt costs 1
  // and shows 2.
  if (std::string(c.type) == "Spell") badge("SpellBadge", {0, 58}, "badge_spell", c.mana + 1);
  if (mark && std::string(mark) != "card_state")
    sprite(front, "Mark", {0, -10}, mark, {40, 40}, 66);
  // Same size and depth as the frame, which works because the front and back are never active
  // together.
  ek::GameObject& back = sprite(card, "Back", {0, 0}, "card_back", {100, 140}, 60);
  back.setActive(!faceUp);
  return card;
}

}  // namespace

LookSampler buildLookSampler(ek::Scene& scene) {
  LookSampler b;
  ek::GameObject& root = scene.create("UI Root");
  sprite(root, "Background", {640, 360}, "board_background", {1280, 720}, 0);
  sprite(root, "BattlefieldStripB", {640, 262}, "battlefield", {930, 160}, 1);
  sprite(root, "BattlefieldStripA", {640, 458}, "battlefield", {930, 160}, 1);
  sprite(root, "HandTray", {700, 660}, "hand_tray", {700, 130}, 1);

  const ek::Color red = ek::Color::rgb(0xff3a2a), green = ek::Color::rgb(0x3aff5a),
                  blue = ek::Color::rgb(0x3aa0ff);
  // Battlefields: 8 slots each, all taken.
  for (int side = 0; side < 2; ++side) {
    // Side 0 is the opponent's row at the top, side 1 the player's below it.
    ek::GameObject& holder = root.addChild(side ? "BattlefieldA" : "Battlefield_RemoteA");
    holder.position = {640, side ? 458.f : 262.f};
    for (int i = 0; i < 8; ++i) {
      // Centres the eight slots on the holder: x runs from -392 to 392 in steps of 112, which
      // leaves 6 between slots 106 wide.
      ek::GameObject& slot =
          sprite(holder, "Slot" + std::to_string(i), {(i - 3.5f) * 112, 0}, "slot", {106, 146}, 2);
      // A step of 3 shares no factor with 14, so no card repeats within a row. Side 0 shows rows
      // 0, 3, 6, 9, 12, 1, 4, 7 and side 1 starts from row 5.
      const CardLook& c = kCards[(i * 3 + side * 5) % 14];
      const char* mark = nullptr;
      ek::Color mc = ek::colors::white;
      // Leaves the player's slots 2 and 5 without a glow, so both looks appear in the row.
      if (side == 1 && i % 3 != 2) {
        mark = "card_state";
        mc = green;
      }
      if (side == 0) {
        // Slot 2 shows the death mark and slot 5 the taunt mark, each over the red glow that the
        // other slots have alone.
        mark = i == 2 ? "mark_death" : i == 5 ? "mark_taunt" : "card_state";
        mc = red;
      }
      b.cards.push_back(&card(b, slot, c, true, mark, mc));
    }
  }
  // Hands: the opponent's face down at the top, the player's face up at the bottom.
  ek::GameObject& remoteHand = root.addChild("PlayerDeck_RemoteA");
  remoteHand.position = {760, 40};
  remoteHand.scale = {0.7f, 0.7f};
  ek::GameObject& hand = root.addChild("PlayerDeckA");
  hand.position = {700, 648};
  for (int i = 0; i < 6; ++i) {
    ek::GameObject& rs = remoteHand.addChild("Slot" + std::to_string(i));
    rs.position = {(i - 2.5f) * 108, 0};
    b.cards.push_back(&card(b, rs, kCards[(i + 7) % 14], false, nullptr, ek::colors::white));
  }
  for (int i = 0; i < 6; ++i) {
    ek::GameObject& hs =
        sprite(hand, "Slot" + std::to_string(i), {(i - 2.5f) * 110, 0}, "hand_slot", {104, 144}, 2);
    // Shows rows 1, 6, 11, 2, 7 and 12. The first four glow blue; the last two pass no mark, so
    // their colour goes unused.
    b.cards.push_back(
        &card(b, hs, kCards[(i * 5 + 1) % 14], true, i < 4 ? "card_state" : nullptr, blue));
  }
  // Gods with their glow, health and mana.
  for (int side = 0; side < 2; ++side) {
    ek::GameObject& god = root.addChild(side ? "GodA" : "God_RemoteA");
    god.position = {110, side ? 560.f : 150.f};
    if (side)
      sprite(god, "Glow", {0, 0}, "god_glow", {200, 200}, 3).sprite->color =
          ek::Color::rgb(0xffc040);
    sprite(god, "Picture", {0, 0}, side ? "god1" : "god2", {150, 150}, 4);
    ek::GameObject& hp = sprite(god, "HealthPlate", {55, 55}, "god_health", {46, 50}, 5);
    label(b, hp, "Health", {0, 4}, side ? "24" : "17", 20, 6);
    // Hangs on the root rather than on the god, so these are board coordinates.
    ek::GameObject& mana = sprite(root, side ? "ManaA" : "Mana_RemoteA", {200, side ? 640.f : 70.f},
                                  "mana_crystal", {46, 46}, 5);
    label(b, mana, "Value", {0, 0}, side ? "7" : "3", 20, 6);
  }
  // The turn controls.
  b.rope = &sprite(root, "Rope", {1170, 318}, "rope", {180, 14}, 5);
  b.rope->sprite->fill = 0.62f;
  ek::GameObject& endTurn = sprite(root, "EndTurn", {1170, 360}, "end_turn", {150, 54}, 5);
  endTurn.touch = ek::TouchArea{{150, 54}, true, 5};
  label(b, endTurn, "Text", {0, 0}, "End Turn", 20, 6);
  ek::GameObject& round = sprite(root, "roundHolder", {1170, 410}, "round_plate", {90, 30}, 5);
  label(b, round, "Text", {0, 0}, "Round 7", 14, 6, ek::Color::rgb(0xf0d8a0));
  // An attack under way: from a player unit to the enemy god, over the taunt-marked enemy.
  const ek::Vec2 from{640 + 0.5f * 112, 458}, to{110 + 10, 150 + 10};
  // The attack starts at the player's slot 4, (696, 458), and ends at (120, 160). That makes d
  // (-576, -298), len about 648 and ang about -153 degrees; atan2 keeps the signs, so the line
  // points up and to the left.
  const ek::Vec2 d = to - from;
  const float len = std::hypot(d.x, d.y), ang = std::atan2(d.y, d.x) * 180.f / 3.14159265f;
  // Placed by its middle and made 30 shorter than the distance, so it stops 15 short of both ends.
  ek::GameObject& line = sprite(root, "AttackLine", {(from.x + to.x) / 2, (from.y + to.y) / 2},
                                "attack_line", {len - 30, 22}, 95);
  line.rotation = ang;
  // Set back 20 from the target along the line, half the picture's width of 40, so its front edge
  // meets the target point.
  ek::GameObject& head = sprite(root, "AttackArrow", {to.x - d.x / len * 20, to.y - d.y / len * 20},
                                "attack_arrow", {40, 34}, 96);
  head.rotation = ang;
  sprite(root, "AttackTarget", to, "attack_target", {70, 70}, 94);
  // The turn banner.
  b.banner = &sprite(root, "TurnBanner", {640, 360}, "turn_banner", {420, 90}, 120);
  label(b, *b.banner, "Text", {0, -6}, "Your Turn", 34, 121, ek::Color::rgb(0xfff0c0));
  return b;
}

void buildLookCloseUp(ek::Scene& scene) {
  // Needed because card and label record what they make in it. It is dropped on return, so this
  // scene has nothing to hand to stirLookSampler.
  LookSampler b;
  ek::GameObject& root = scene.create("UI Root");
  sprite(root, "Background", {640, 360}, "board_background", {1280, 720}, 0);
  // One card for each frame: unit, spell, spell deploy and periodic.
  const int picks[] = {3, 4, 7, 8};
  const ek::Color marks[] = {ek::Color::rgb(0x3aff5a), ek::Color::rgb(0x3aa0ff),
                             ek::Color::rgb(0xff3a2a), ek::colors::white};
  for (int i = 0; i < 4; ++i) {
    ek::GameObject& slot = root.addChild("Slot" + std::to_string(i));
    // At double scale a card is 200 wide, so steps of 240 leave 40 between cards.
    slot.position = {140 + i * 240.f, 200};
    slot.scale = {2, 2};
    card(b, slot, kCards[picks[i]], true, i < 3 ? "card_state" : nullptr, marks[i]);
  }
  ek::GameObject& backSlot = root.addChild("BackSlot");
  backSlot.position = {1120, 200};
  backSlot.scale = {1.6f, 1.6f};
  card(b, backSlot, kCards[0], false, nullptr, ek::colors::white);
  const char* row[] = {
      "badge_mana",         "badge_health",       "badge_damage",       "badge_shield",
      "badge_spell",        "badge_hit",          "badge_health_event", "badge_damage_event",
      "badge_shield_event", "icon_taunt",         "icon_spell",         "icon_hero",
      "icon_special",       "mark_death",         "mark_taunt",         "mark_sleep",
      "mark_grow_damage",   "mark_reduce_damage", "mark_grow_health",   "mark_reduce_health",
      "art_sword",          "art_health",         "mana_crystal",       "god_health"};
  // The count has to match row, whose entries serve as both object name and picture. They fill two
  // lines of 12: i = 13 lands at x 102, y 536.
  for (int i = 0; i < 24; ++i) {
    const float x = 40 + (i % 12) * 62.f, y = 470 + (i / 12) * 66.f;
    sprite(root, row[i], {x, y}, row[i], {52, 52}, 5);
  }
  ek::GameObject& arrow = sprite(root, "Arrow", {800, 470}, "mark_arrow", {30, 40}, 5);
  arrow.sprite->color = ek::Color::rgb(0x3aff5a);
  sprite(root, "God1", {930, 560}, "god1", {200, 200}, 5);
  sprite(root, "God2", {1150, 560}, "god2", {200, 200}, 5);
  ek::GameObject& line = sprite(root, "AttackLine", {420, 650}, "attack_line", {560, 26}, 6);
  // Set by hand rather than worked out: turned by -8 degrees, the line's right end comes to about
  // (697, 611), where the arrow head is placed with the same turn.
  line.rotation = -8;
  sprite(root, "AttackArrow", {712, 609}, "attack_arrow", {44, 38}, 7).rotation = -8;
  sprite(root, "AttackTarget", {760, 600}, "attack_target", {70, 70}, 6);
  ek::GameObject& rope = sprite(root, "Rope", {860, 400}, "rope", {200, 16}, 5);
  rope.sprite->fill = 0.7f;
  ek::GameObject& et = sprite(root, "EndTurn", {1100, 400}, "end_turn", {160, 56}, 5);
  label(b, et, "Text", {0, 0}, "End Turn", 20, 6);
}

void stirLookSampler(ek::Scene& scene, const LookSampler& board) {
  auto& tw = scene.tweens();
  for (size_t i = 0; i < board.cards.size(); ++i) {
    ek::GameObject* c = board.cards[i];
    // A card still moving is left to finish; otherwise frequent calls would keep restarting its
    // tween.
    if (tw.isTweening(*c)) continue;
    // Every third card rises and settles, as lifted and dealt cards do.
    if (i % 3 == 0) {
      // The card's own position serves as the state: resting at 0 it goes up to -12 and grows to
      // 1.08, and found at -12 it returns to 0 and scale 1. No separate flag is kept.
      const float up = c->position.y < -1 ? 0.f : -12.f;
      tw.moveTo(*c, {0, up}, 0.6f);
      tw.scaleTo(*c, {up < 0 ? 1.08f : 1.f, up < 0 ? 1.08f : 1.f}, 0.6f);
    }
  }
  // The rope burns down by 0.01 each time it is found at rest, and the shake begun here delays the
  // next step. Once below 0.05 it starts again full.
  if (board.rope && !tw.isTweening(*board.rope)) {
    board.rope->sprite->fill =
        board.rope->sprite->fill < 0.05f ? 1.f : board.rope->sprite->fill - 0.01f;
    tw.shake(*board.rope, {1, 1}, 0.5f);
  }
}

}  // namespace emberkin
