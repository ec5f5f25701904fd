/*
 * Fills the play panel's preview slots from a deck string and keeps the chosen god for match
 * setup. GenerateMyDeck clears the slots, checks the string, then shows either the notice or one
 * card per line, stripped of its input handlers. GodSelectManager writes the choice to the
 * client's statics and shows the matching marker.
 */
#include "deckbuilding/playPanelDeck.hpp"

#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "deckbuilding/builderSounds.hpp"
#include "deckbuilding/deckbuildingNames.hpp"
#include "deckbuilding/slotCards.hpp"
#include "engine/context.hpp"
#include "engine/prefs.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/deckString.hpp"
#include "match/matchStatics.hpp"

namespace emberkin {

void playPanelDeck::remap(const ek::CloneMap& m) {
  m(cards);
  m(cardDialog);
  m(cardPrefab);
  m(label);
}

void playPanelDeck::awake() {
  GenerateMyDeck(ctx().prefs().getString(std::string(deckbuilding::prefMyDeck)));
}

void playPanelDeck::GenerateMyDeck(const std::string& deck) {
  ek::GameObject& slots = cardDialog.deref();
  // onlyCardIn skips cards already being destroyed, so a second call in the same frame does not
  // destroy them twice.
  for (auto& slot : slots.children())
    if (ek::GameObject* card = onlyCardIn(*slot)) card->destroy();
  cards.clear();
  // An empty string becomes an error without a parse, so both failures take the one branch below,
  // where only a non-empty string is logged.
  auto read = deck.empty() ? CardResult<std::vector<CardLine>>(CardDataError{"no deck"})
                           : checkDeckString(deck, "the previewed deck");
  if (!read) {
    if (!deck.empty()) log().warning("playPanelDeck: " + read.error().message);
    if (label) label->setActive(true);
    return;
  }
  if (label) label->setActive(false);
  const auto& lines = read.value();
  // The shorter of the two lists sets the count: twelve lines over ten slots give ten cards.
  for (size_t k = 0; k < lines.size() && k < slots.childCount(); ++k) {
    ek::GameObject& card = scene().instantiate(cardPrefab.deref(), slots.child(k));
    card.scale = {0.9f, 0.9f};
    cards.push_back(card.ref());
    scene().guarded("playPanelDeck", this, [&] {
      fillCardFromLine(card, lines[k]);
      cardStats& cs = statsOf(card);
      // The preview names the card where the collection shows its one-word description.
      labelText(cs.oneWordDescription) = lines[k].cardName;
      for (auto* mark : {&cs.refGrowDamageIcon, &cs.refSwordArt, &cs.refReduceDamageIcon,
                         &cs.refGrowHealthIcon, &cs.refHealthArt, &cs.refReduceHealthIcon,
                         &cs.refToCardTypeIcon})
        if (*mark) showPart(*mark, false);
      // A preview card does not react to touch.
      std::vector<ek::Behaviour*> handlers;
      // Removal would change the list being walked, so the handlers are gathered first; the card's
      // cardStats stays, since cs is still used below.
      for (auto& b : card.behaviours())
        if (b.get() != &cs) handlers.push_back(b.get());
      for (auto* b : handlers)
        if (std::string_view(b->typeName()) != "CardFrameLook") card.removeBehaviour(*b);
      if (card.touch) card.touch->enabled = false;
      showPart(cs.refSpellIcon, false);
      showPart(cs.refMyStats, false);
      ek::setAlpha(card, 0.f, true);
      scene().tweens().fadeTo(card, 1.f, 1.f);
    });
  }
}

void GodSelectManager::remap(const ek::CloneMap& m) {
  for (auto* r : {&god1Obj, &refSelectedgod1, &god2Obj, &refSelectedgod2}) m(*r);
}

void GodSelectManager::awake() { choose("god1", true); }

// quiet keeps the tap sound out of the choice awake makes by itself.
void GodSelectManager::choose(const std::string& god, bool quiet) {
  if (!quiet) buildersounds::play(scene(), buildersounds::buttonTap);
  ctx().statics<GodSelectManagerStatics>().godID = god;
  if (refSelectedgod1) refSelectedgod1->setActive(god == "god1");
  if (refSelectedgod2) refSelectedgod2->setActive(god == "god2");
}

}  // namespace emberkin
