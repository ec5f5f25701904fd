/*
 * Switches the scene between the deck builder and a bot match. Opening checks the scene first,
 * then shows the screen and puts its two halves at their anchor points, and last has DeckBuilder
 * and GenerateCard fill them. Starting a match closes the screen again, but only once the match
 * manager has agreed.
 */
#include "deckbuilding/deckBuilderScreen.hpp"

#include "deckbuilding/DeckBuilder.hpp"
#include "deckbuilding/GenerateCard.hpp"
#include "deckbuilding/deckbuildingNames.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/NetworkManager1.hpp"
#include "match/matchNames.hpp"

namespace emberkin {

namespace db = deckbuilding;

namespace {
ek::GameObject* named(ek::Scene& scene, std::string_view name) {
  return scene.findIncludingInactive(std::string(name));
}
// Does nothing unless both the object and its anchor exist, so a scene lacking one keeps its
// layout.
void placeAt(ek::Scene& scene, std::string_view what, const char* anchor) {
  ek::GameObject* o = named(scene, what);
  ek::GameObject* a = scene.findIncludingInactive(anchor);
  if (!o || !a) return;
  // A tween still running on the object would go on moving it away from the position set next.
  scene.tweens().stopAll(*o);
  o->position = a->position;
  o->setActive(true);
}
}  // namespace

bool openDeckBuilder(ek::Scene& scene) {
  ek::GameObject* screen = named(scene, db::screen);
  ek::GameObject* accept = named(scene, db::acceptDeck);
  ek::GameObject* collection = named(scene, db::collection);
  DeckBuilder* builder = accept ? accept->get<DeckBuilder>() : nullptr;
  GenerateCard* gc = collection ? collection->get<GenerateCard>() : nullptr;
  // These checks come before the first change, so a refused call leaves the scene as it was.
  if (!screen || !builder || !gc) {
    scene.ctx().log.error("the scene has no deck builder");
    return false;
  }
  if (ek::GameObject* board = named(scene, "Board"); board && board->activeSelf()) {
    scene.ctx().log.warning("the deck builder does not open while a match is on the board");
    return false;
  }
  // An active screen under an inactive parent would still not show.
  if (ek::GameObject* menu = screen->parent()) menu->setActive(true);
  screen->setActive(true);
  for (const char* hidden : {"CardDetail", "PlayPanel"})
    if (ek::GameObject* o = scene.findIncludingInactive(hidden)) o->setActive(false);
  placeAt(scene, "MyDeckDialog", "DeckLeftPoint");
  placeAt(scene, db::collection, "CollectionRightPoint");
  for (const char* shown : {"DeckBuilderBack"})
    if (ek::GameObject* o = scene.findIncludingInactive(shown)) o->setActive(true);
  accept->setActive(true);
  scene.guarded("open the deck builder", builder, [&] {
    builder->openBuilder();
    gc->openCollection();
  });
  return true;
}

void closeDeckBuilder(ek::Scene& scene) {
  if (ek::GameObject* screen = named(scene, db::screen)) screen->setActive(false);
}

bool playBotMatch(ek::Scene& scene) {
  ek::GameObject* nmObj = scene.find(std::string(names::networkManager));
  auto* nm = nmObj ? nmObj->get<NetworkManager1>() : nullptr;
  if (!nm) {
    scene.ctx().log.error("the scene has no match manager; no bot match");
    return false;
  }
  bool started = false;
  // Unless BotMatchFind returns true, started stays false and the builder and menu are left as
  // they are.
  scene.guarded("play the bot", nm, [&] { started = nm->BotMatchFind(); });
  if (!started) return false;
  closeDeckBuilder(scene);
  if (ek::GameObject* menu = scene.find("MainMenu")) menu->setActive(false);
  return true;
}

}  // namespace emberkin
