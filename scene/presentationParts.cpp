/*
 * Adds the presentation and sound objects to a scene whose board is already built. The builders
 * create objects through the sceneparts helpers, then store refs to them in the components that
 * use them at run time. The hand-decoration and hit-badge functions create no objects: they look
 * up what other builders made and skip what they don't find. Hence hideDecorationBehindHands has
 * to run after buildMatchEnd, which puts the "Design3" and "GodDisplay" sprites on the board.
 */
#include "scene/presentationParts.hpp"

#include "cards/cardStats.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/matchNames.hpp"
#include "presentation/BehindHands.hpp"
#include "presentation/DamageEventErrorHandler.hpp"
#include "presentation/LineDrawManager.hpp"
#include "presentation/attackIndicator.hpp"
#include "presentation/zoomManager.hpp"
#include "scene/boardScene.hpp"
#include "scene/sceneParts.hpp"
#include "shell/MusicSource.hpp"
#include "shell/SettingsManager.hpp"
#include "shell/SoundManager.hpp"
#include "shell/clipNames.hpp"
#include "shell/soundNames.hpp"

namespace emberkin {

namespace sp = sceneparts;
namespace sn = soundnames;

namespace {

// Needed because a string_view doesn't convert implicitly to the std::string that the builders
// take.
std::string s(std::string_view v) { return std::string(v); }

// The panel's parts use depths 180 to 183: over the board, whose highest parts are near 150, and
// under the result screens at 200.
constexpr int kZoomDepth = 180;
constexpr ek::Vec2 kZoomPanelAt{layout::kCentreX, 330};
constexpr ek::Vec2 kZoomPanelSize{280, 390};
constexpr ek::Vec2 kZoomBadge{52, 52};

// A badge of the zoom panel with its number label.
ek::GameObject& zoomBadge(ek::GameObject& panel, const char* name, ek::Vec2 at, const char* picture,
                          ek::Ref<ek::GameObject>& labelRef) {
  // The label is a child of the badge, so {0, 0} centres the number on the picture; its ref goes
  // out through `labelRef`, while the badge itself is returned.
  ek::GameObject& b = sp::sprite(panel, name, at, picture, kZoomBadge, kZoomDepth + 2);
  labelRef = sp::label(b, std::string(name) + "Label", {0, 0}, "", 26, kZoomDepth + 3).ref();
  return b;
}

constexpr int kSettingsDepth = 210;

// One settings toggle: a button with its name, and the "On" and "Off" looks.
ek::GameObject& toggle(ek::GameObject& panel, std::string_view name, std::string_view tag,
                       const char* text, float y) {
  // Built inactive so that the caller can fill in the manager's remaining refs before activating
  // it.
  ek::GameObject& t =
      sp::sprite(panel, s(name), {0, y}, "button", {320, 64}, kSettingsDepth + 1, false);
  t.tag = s(tag);
  t.sprite->color = ek::Color::rgb(0x6a4a30);
  t.touch.emplace();
  t.touch->size = {320, 64};
  t.touch->depth = kSettingsDepth + 1;
  ek::GameObject& l = sp::label(t, "Text", {-50, 0}, text, 22, kSettingsDepth + 2);
  l.label->color = ek::Color::rgb(0xf4e4c0);
  // "On" and "Off" share one spot and both start active; the manager gets a ref to each below.
  ek::GameObject& on = sp::label(t, "Selected", {110, 0}, "On", 22, kSettingsDepth + 2);
  on.label->color = ek::Color::rgb(0x7aff7a);
  ek::GameObject& off = sp::label(t, "Unselected", {110, 0}, "Off", 22, kSettingsDepth + 2);
  off.label->color = ek::Color::rgb(0xb0a898);
  auto& m = t.add<SettingsManager>();
  m.selected = on.ref();
  m.unselected = off.ref();
  return t;
}

}  // namespace

ek::GameObject& buildZoomPanel(ek::GameObject& board) {
  ek::GameObject& panel = sp::sprite(board, s(kZoomPanelName), kZoomPanelAt, "zoom_panel",
                                     kZoomPanelSize, kZoomDepth, false);
  auto& z = panel.add<zoomReferences>();
  // Children are placed from the panel's centre, so its edges are at half its height: 390 gives
  // top = -195 and bottom = 195, which puts the card name at y = -165.
  const float top = -kZoomPanelSize.y / 2, bottom = kZoomPanelSize.y / 2;
  ek::GameObject& title = sp::label(panel, "CardName", {0, top + 30}, "", 22, kZoomDepth + 3);
  title.label->color = ek::Color::rgb(0xf4e4c0);
  z.cardNameLabel = title.ref();
  z.cardAvatar =
      sp::sprite(panel, "Portrait", {0, top + 130}, "spell_portrait", {236, 150}, kZoomDepth + 1)
          .ref();
  zoomBadge(panel, "Mana", {-kZoomPanelSize.x / 2 + 22, top + 22}, "badge_mana", z.manaLabel);
  ek::GameObject& word = sp::label(panel, "OneWord", {0, top + 224}, "", 20, kZoomDepth + 3);
  word.label->color = ek::Color::rgb(0xe8c06a);
  z.nameLabel = word.ref();
  ek::GameObject& desc = sp::label(panel, "FullDesc", {0, top + 278}, "", 15, kZoomDepth + 3);
  // 280 - 40 = 240, which leaves a margin of 20 on both sides of the centred text.
  desc.label->width = kZoomPanelSize.x - 40;
  desc.label->color = ek::Color::rgb(0xe0d6c4);
  z.fullDesc = desc.ref();
  // Damage, health and spell share the bottom row at x = -110, 110 and 0. Unlike for mana, the
  // badge object is stored along with its number label.
  z.damageObject = zoomBadge(panel, "Damage", {-kZoomPanelSize.x / 2 + 30, bottom - 30},
                             "badge_damage", z.damageLabel)
                       .ref();
  z.healthObject = zoomBadge(panel, "Health", {kZoomPanelSize.x / 2 - 30, bottom - 30},
                             "badge_health", z.healthLabel)
                       .ref();
  z.spellObject = zoomBadge(panel, "Spell", {0, bottom - 30}, "badge_spell", z.spellLabel).ref();
  // Transparent until the first zoom fades it in.
  ek::setAlpha(panel, 0.f, true);
  return panel;
}

void attachAttackLine(ek::Scene& scene) {
  ek::GameObject& line =
      sp::sprite(scene.prefabs(), "AttackLine", {0, 0}, "attack_line", {1, 22}, 119);
  ek::GameObject& indicator = attackIndicatorTemplate(scene);
  if (indicator.get<LineDrawManager>()) return;
  auto& drawer = indicator.add<LineDrawManager>();
  drawer.startPoint = indicator.ref();
  drawer.drawLine = line.ref();
}

// Hands missing from the board are left out of the list, and both decorations get the same list.
void hideDecorationBehindHands(ek::Scene& scene, const BoardParts& board) {
  std::vector<ek::Ref<ek::GameObject>> hands;
  for (auto n : {names::handA, names::handRemoteA, names::handB, names::handRemoteB})
    if (auto* h = board.board->findDescendant(s(n))) hands.push_back(h->ref());
  for (const char* n : {"Design3", "GodDisplay"})
    if (auto* d = board.board->findDescendant(n)) d->add<BehindHands>().hands = hands;
  (void)scene;
}

void watchHitBadges(ek::Scene& scene, const BoardParts& board, ek::GameObject& cardTemplate) {
  // Child 1 of a god is its hit badge; child 0 is the frame that buildMatchEnd hands to the clock.
  // The child order of the gods therefore matters here.
  for (auto* g : {board.godA, board.god_RemoteA, board.godB, board.god_RemoteB})
    if (auto* badge = g->childOrNull(1)) badge->add<DamageEventErrorHandler>();
  // The template's badge refs are read right now, so they must be set before this call; an empty
  // one gets no watchdog.
  if (auto* cs = cardTemplate.get<cardStats>())
    for (auto* r :
         {&cs->eventSprite, &cs->hpeventSprite, &cs->dmgeventSprite, &cs->shieldeventSprite})
      if (auto* badge = r->get()) badge->add<DamageEventErrorHandler>();
  (void)scene;
}

void buildSoundAndSettings(ek::Scene& scene, ek::GameObject& root, ek::GameObject& menu) {
  // The two music sources; the toggles switch them, the match manager asks for the board's.
  ek::GameObject& menuMusic = sp::node(root, s(sn::menuMusicObject), {0, 0});
  menuMusic.add<MusicSource>().track = s(clips::kMenuMusic);
  ek::GameObject& boardMusic = sp::node(root, s(sn::boardMusicObject), {0, 0});
  boardMusic.add<MusicSource>().track = s(clips::kBoardMusic);

  ek::GameObject& sm = sp::node(root, s(sn::soundManagerObject), {0, 0});
  sm.add<SoundManager>().boardMusicHolder = boardMusic.ref();

  // The settings panel waits off-screen until the menu moves it to its "In" anchor.
  sp::node(menu, "SettingsIn", {layout::kCentreX, layout::kCentreY});
  // At y = -400 the 280 high panel spans -540 to -260, wholly above the screen's top edge at 0.
  ek::GameObject& out = sp::node(menu, "SettingsOut", {layout::kCentreX, -400});
  ek::GameObject& panel =
      sp::sprite(menu, s(sn::settingsPanel), out.position, "panel", {420, 280}, kSettingsDepth);
  ek::GameObject& heading =
      sp::label(panel, "Title", {0, -100}, "Settings", 30, kSettingsDepth + 2);
  heading.label->color = ek::Color::rgb(0xf4e4c0);
  ek::GameObject& music = toggle(panel, sn::musicToggle, sn::tagMusic, "Music", -20);
  ek::GameObject& effects = toggle(panel, sn::effectsToggle, sn::tagEffects, "Sound effects", 70);
  // Only the music toggle gets the two music sources; the sound manager goes to both toggles.
  auto* m = music.get<SettingsManager>();
  m->refMainMenuBg = menuMusic.ref();
  m->refBoardBg = boardMusic.ref();
  m->SoundManager1 = effects.get<SettingsManager>()->SoundManager1 = sm.ref();
  // Activation comes last because the toggles' creation steps apply the settings and need the refs
  // set above.
  music.setActive(true);
  effects.setActive(true);
  (void)scene;
}

}  // namespace emberkin
