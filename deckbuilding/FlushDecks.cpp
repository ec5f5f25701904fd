/*
 * Empties the stored deck and then brings the screen in line with the store. The write comes
 * first, and when it fails the click ends there with the screen untouched.
 */
#include "deckbuilding/FlushDecks.hpp"

#include "deckbuilding/DeckBuilder.hpp"
#include "deckbuilding/GenerateCard.hpp"
#include "deckbuilding/builderSounds.hpp"
#include "deckbuilding/checkIfICanPlay.hpp"
#include "deckbuilding/deckbuildingNames.hpp"
#include "deckbuilding/slotCards.hpp"
#include "engine/context.hpp"
#include "engine/prefs.hpp"

namespace emberkin {

void FlushDecks::remap(const ek::CloneMap& m) {
  for (auto* r : {&myDeck, &allDeck, &refPlayButton, &playMenuDeck}) m(*r);
  m(noDeckCovers);
}

void FlushDecks::flushDeck() {
  try {
    ctx().prefs().setStrings({{std::string(deckbuilding::prefMyDeck), ""},
                              {std::string(deckbuilding::prefAvailableCard), ""}});
  } catch (const ek::PrefsError& e) {
    log().error(std::string("FlushDecks: the deck could not be cleared: ") + e.what());
    return;
  }
  if (auto* play = refPlayButton.get()) play->setActive(false);
  buildersounds::play(scene(), buildersounds::buttonTap);
  if (auto* b = myDeck ? myDeck->get<DeckBuilder>() : nullptr) b->openBuilder();
  // openCollection plans from the stored strings, so it has to run after the write; with both
  // strings empty it lays out the catalogue.
  if (auto* g = allDeck ? allDeck->get<GenerateCard>() : nullptr) g->openCollection();
  deleteAllElements();
  // A cover hides itself in its update while a deck is stored, so showing it lasts because the
  // deck string is already empty here.
  for (auto& cover : noDeckCovers)
    if (auto* c = cover ? cover->get<checkIfICanPlay>() : nullptr) c->lockPlayMode();
}

void FlushDecks::deleteAllElements() {
  auto* slots = playMenuDeck.get();
  if (!slots) return;
  for (auto& slot : slots->children())
    if (ek::GameObject* card = onlyCardIn(*slot)) card->destroy();
}

}  // namespace emberkin
