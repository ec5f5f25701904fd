/*
 * Two per-frame behaviours: one hides its object once a deck is stored, the other lays out its
 * children.
 */
#include "deckbuilding/checkIfICanPlay.hpp"

#include "deckbuilding/deckbuildingNames.hpp"
#include "engine/context.hpp"
#include "engine/object.hpp"

namespace emberkin {

void checkIfICanPlay::update() {
  if (!ctx().prefs().getString(std::string(deckbuilding::prefMyDeck)).empty())
    gameObject().setActive(false);
}

void checkIfICanPlay::lockPlayMode() { gameObject().setActive(true); }

void updateGrid::update() {
  const int cols = columns < 1 ? 1 : columns;
  int i = 0;
  for (auto& c : gameObject().children()) {
    // Hidden children take no cell: with 3 columns, the fifth active child (i = 4) lands in column
    // 1 of row 1.
    if (c->destroyed() || !c->activeSelf()) continue;
    c->position = {origin.x + cell.x * static_cast<float>(i % cols),
                   origin.y + cell.y * static_cast<float>(i / cols)};
    ++i;
  }
}

}  // namespace emberkin
