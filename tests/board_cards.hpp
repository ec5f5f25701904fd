#pragma once
// Putting a test card straight onto the board: made from the real card template, filled from
// its line and given its handlers by role exactly as the deal does. The board fixtures of the
// rules and bot tests share it.
#include <stdexcept>
#include <string>

#include "cards/cardFill.hpp"
#include "cards/cardLine.hpp"
#include "cards/cardStats.hpp"
#include "engine/scene.hpp"
#include "match/cardRoles.hpp"
#include "match/matchNames.hpp"
#include "match/ruleTerms.hpp"
#include "rules/DroponBB.hpp"

namespace boardtest {

/// A card of `side` from `line` put on `slot` (a hand or battlefield slot). A hand card of the
/// opponent shows its back; a card put straight onto a battlefield shows its face, as a placed
/// card does, and has no placement left to make. Throws when the line cannot be read.
inline ek::GameObject& putCard(ek::Scene& scene, const ek::GameObject& cardTemplate,
                               const std::string& line, const std::string& side,
                               ek::GameObject& slot, const std::string& name = "") {
  using namespace emberkin;
  auto parsed = parseCardLine(line, 1, "test");
  if (!parsed) throw std::runtime_error(parsed.error().message);
  ek::GameObject& card = scene.instantiate(cardTemplate, scene.prefabs());
  fillDealtCard(card, parsed.value(), false);
  if (!name.empty()) card.name = name;
  const bool spell = parsed.value().cardType == "Spell";
  const bool own = side == "A";
  const bool hand = terms::isOwnHandSlot(&slot) || terms::isOpponentHandSlot(&slot);
  switchCardHandlers(card, spell, own);
  if (!hand) {
    card.child(0).setActive(true);
    card.child(1).setActive(false);
    if (auto* placement = card.get<DroponBB>()) card.removeBehaviour(*placement);
  }
  card.tag = own ? names::tagCardA : names::tagCardB;
  labelText(statsOf(card).playerSide) = side;
  card.setParent(slot);
  card.position = {0, 0};
  if (!hand && card.touch) card.touch->enabled = true;
  return card;
}

}  // namespace boardtest
