/*
 * Carries a card between its collection page and the deck, and keeps the class counts in step with
 * it. Lifting a card out of the deck returns its allowance; releasing it over the deck asks the
 * builder for one again, so a card put straight back ends with the same count. An accepted card is
 * replaced by a fresh copy in the first free deck slot, and the page it left is closed up. In the
 * other cases resetPosition returns it to its home page, which must have been found beforehand
 * from the mana label.
 */
#include "deckbuilding/DropCardOntoMyDeck.hpp"

#include "cards/cardFill.hpp"
#include "cards/cardStats.hpp"
#include "deckbuilding/BuildDeckGridManager.hpp"
#include "deckbuilding/DeckBuilder.hpp"
#include "deckbuilding/GenerateCard.hpp"
#include "deckbuilding/builderSounds.hpp"
#include "deckbuilding/deckbuildingNames.hpp"
#include "deckbuilding/slotCards.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "presentation/DepthManager.hpp"

namespace emberkin {

namespace db = deckbuilding;

namespace {
DepthManager* depthOf(ek::GameObject& card) { return card.get<DepthManager>(); }

ek::GameObject* firstFreeSlot(ek::GameObject* panel) {
  if (!panel) return nullptr;
  for (int s = 0; s < db::panelSlots && static_cast<size_t>(s) < panel->childCount(); ++s) {
    ek::GameObject& slot = panel->child(static_cast<size_t>(s));
    if (cardsIn(slot) == 0) return &slot;
  }
  return nullptr;
}

// The collection child of a card's home page, by the text of its mana label.
int homeChild(const std::string& mana) {
  // The offsets skip 3 and 5 because the second pages of 3 and 4 mana lie there. Any other text,
  // "6" included, leads to the last page.
  if (mana == "1") return db::firstPanelChild;
  if (mana == "2") return db::firstPanelChild + 1;
  if (mana == "3") return db::firstPanelChild + 2;
  if (mana == "4") return db::firstPanelChild + 4;
  if (mana == "5") return db::firstPanelChild + 6;
  return db::firstPanelChild + 7;
}
}  // namespace

void DropCardOntoMyDeck::remap(const ek::CloneMap& m) {
  UIDragDropItem1::remap(m);
  m(generateCard);
  m(oldParent);
  m(refDB);
  m(lockScreen);
  m(lockLevel);
}

DropCardOntoMyDeck& DropCardOntoMyDeck::attachTo(ek::GameObject& cardTemplate) {
  auto& d = cardTemplate.add<DropCardOntoMyDeck>();
  if (auto* cs = cardTemplate.get<cardStats>()) {
    // The record needs a counted reference, so the list is searched for the entry that owns the
    // component just added.
    for (auto& b : cardTemplate.behaviours())
      if (b.get() == &d) cs->dcmd = ek::Ref<ek::Behaviour>(b);
    d.lockScreen = cs->lockScreen;
    d.lockLevel = cs->lockLevel;
  }
  return d;
}

bool DropCardOntoMyDeck::inDeck() const {
  const ek::GameObject* parent = gameObject().parent();
  return parent && parent->tag == db::tagDeckSlot;
}

void DropCardOntoMyDeck::findParts() {
  if (auto* c = scene().findIncludingInactive(std::string(db::collection)))
    generateCard = c->getRef<GenerateCard>();
  if (auto* a = scene().findIncludingInactive(std::string(db::acceptDeck)))
    refDB = a->getRef<DeckBuilder>();
  // The home page depends on the mana label, so the label must be filled by now; without it
  // oldParent is left as it was.
  if (auto* c = scene().findIncludingInactive(std::string(db::collection)))
    if (auto* cs = gameObject().get<cardStats>(); cs && cs->manaLabel && cs->manaLabel->label)
      if (auto* home = c->childOrNull(static_cast<size_t>(homeChild(cs->manaLabel->label->text))))
        oldParent = home->ref();
}

void DropCardOntoMyDeck::Awake() {
  isLocked = false;
  findParts();
  if (auto* d = depthOf(gameObject())) inDeck() ? d->afterDropDepth() : d->beforeDropDepth();
}

void DropCardOntoMyDeck::OnDragStart() {
  if (!interactable || !enabled || !drivenByMyTouch()) return;
  if (inDeck()) {
    // Given back at the lift, not at the drop: if the card then returns to its page, the count is
    // already right.
    if (auto* b = refDB.get()) b->UpdateDeckLimitationAfterCardDrop(gameObject());
  } else {
    buildersounds::play(scene(), buildersounds::cardSelect);
  }
  if (auto* d = depthOf(gameObject())) d->pickUpCardFromGrid();
  UIDragDropItem1::OnDragStart();
}

void DropCardOntoMyDeck::OnDragDropRelease(ek::GameObject* surface) {
  ek::GameObject& card = gameObject();
  // A card already lying in a deck slot stands for its slot.
  ek::GameObject* slot = surface;
  if (slot && slot->tag != db::tagDeckSlot) slot = slot->parent();
  if (!slot || slot->tag != db::tagDeckSlot || !slot->parent() || !refDB) {
    resetPosition();
    return;
  }
  DeckBuilder& builder = *refDB;
  // A pass has already taken the allowance, so each later way out without placing the card must
  // return it.
  if (!builder.ValidateDeckLimitations(card)) {
    resetPosition();
    return;
  }
  ek::GameObject* target = nullptr;
  ek::GameObject& deckArea = *slot->parent();
  for (int i = 0; i < DeckBuilder::kDeckSlots && static_cast<size_t>(i) < deckArea.childCount();
       ++i)
    if (cardsIn(deckArea.child(static_cast<size_t>(i))) == 0) {
      // The card goes to the first free slot from the front, not to the one it was released over.
      target = &deckArea.child(static_cast<size_t>(i));
      break;
    }
  if (!target) {
    // The deck is full: the allowance just taken goes back and the card returns to its page.
    builder.UpdateDeckLimitationAfterCardDrop(card);
    resetPosition();
    return;
  }
  buildersounds::play(scene(), buildersounds::cardPlacement);
  if (auto* d = depthOf(card)) d->afterDropDepth();
  cardStats& cs = statsOf(card);
  showPart(cs.refMyStats, false);
  showPart(cs.refSpellIcon, false);
  // Must be read before setParent, after which the card's parent is the deck slot and the page to
  // close up can no longer be reached from it.
  ek::GameObject* formerPanel = card.parent() ? card.parent()->parent() : nullptr;
  card.setParent(*target);
  if (formerPanel)
    if (auto* grid = formerPanel->get<BuildDeckGridManager>()) grid->adjustVacantSpot();
  // Set before the copy is made, since the copy is taken from this card.
  if (card.touch) card.touch->enabled = true;
  // The card in the deck is a fresh copy, made where it lies; the carried one goes.
  ek::GameObject& copy = scene().instantiate(card, *target);
  copy.scale = {0.8f, 0.8f};
  copy.position = {0, 0};
  if (auto* item = copy.get<DropCardOntoMyDeck>()) {
    // The card being copied is in the middle of a drag, so the copy's press, drag and touch state
    // is cleared; otherwise it could count as still being carried.
    item->mPressed = item->mDragging = false;
    item->mTouch = kNoTouch;
  }
  // This component belongs to the card being destroyed, so only the builder held in a local
  // reference is used afterwards.
  card.destroy();
  builder.isLegalDeck();
}

void DropCardOntoMyDeck::resetPosition() {
  scene().guarded("resetPosition", this, [&] {
    ek::GameObject& card = gameObject();
    ek::GameObject& home = oldParent.deref();
    GenerateCard& gc = generateCard.deref();
    ek::GameObject* collection = home.parent();
    const int homeIndex = home.siblingIndex();
    // Only the pages of 3 and 4 mana, at offsets 2 and 4, are followed by a second page.
    const bool twoPages = homeIndex == db::firstPanelChild + 2 || homeIndex == db::firstPanelChild + 4;
    ek::GameObject* second = twoPages && collection
                                 ? collection->childOrNull(static_cast<size_t>(homeIndex + 1))
                                 : nullptr;
    // A card that never left its page goes back into its own slot.
    ek::GameObject* slot = card.parent();
    ek::GameObject* page = slot ? slot->parent() : nullptr;
    if (!(page == &home || (second && page == second))) {
      slot = firstFreeSlot(&home);
      page = &home;
      if (!slot && second) {
        slot = firstFreeSlot(second);
        page = second;
      }
      // Thrown before any change of parent, so a card that finds no room stays where it was.
      if (!slot) throw ek::MissingObject("no free slot on the page of '" + card.name + "'");
      card.setParent(*slot);
    }
    // Example: a 4-mana card whose first page at offset 4 is full lands on the page at offset 5,
    // and case 5 shows the second page of 4 mana.
    const int pageIndex = page->siblingIndex() - db::firstPanelChild;
    switch (pageIndex) {
      case 0: gc.show1ManaCards(); break;
      case 1: gc.show2ManaCards(); break;
      case 2: gc.show3ManaCards(); break;
      case 3: gc.show32ManaCards(); break;
      case 4: gc.show4ManaCards(); break;
      case 5: gc.show42ManaCards(); break;
      case 6: gc.show5ManaCards(); break;
      default: gc.show6ManaCards(); break;
    }
    if (auto* d = depthOf(card)) d->beforeDropDepth();
    cardStats& cs = statsOf(card);
    showPart(cs.refMyStats, true);
    // Undoes the 0.8 scale that a card gets in the deck.
    card.scale = {1, 1};
    card.position = {0, 0};
    if (card.touch) card.touch->enabled = true;
  });
}

}  // namespace emberkin
