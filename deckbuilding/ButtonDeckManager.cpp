/*
 * Moves the collection one page on or back, starting from the page GenerateCard reports as shown.
 * Most steps go through GenerateCard's own show calls, while a forward step into a second page, or
 * a backward one from the next mana value, is switched here on the page objects. Whether a second
 * page takes part is read from its first slot at each tap, so cards dragged in or out change the
 * route at once.
 */
#include "deckbuilding/ButtonDeckManager.hpp"

#include "deckbuilding/GenerateCard.hpp"
#include "deckbuilding/deckbuildingNames.hpp"
#include "deckbuilding/slotCards.hpp"

namespace emberkin {

namespace db = deckbuilding;

namespace {
// Page indices as in GenerateCard::pages().
enum Page { P1, P2, P3, P32, P4, P42, P5, P6 };
}  // namespace

bool ButtonDeckManager::secondPageUsed(int secondPage) const {
  ek::GameObject* page = gc.deref().pages()[static_cast<size_t>(secondPage)];
  ek::GameObject* slot = page ? page->childOrNull(0) : nullptr;
  // A page or slot that does not exist counts as unused, so the arrows skip it.
  return slot && cardsIn(*slot) > 0;
}

void ButtonDeckManager::setPageLabel(int firstPage, int secondPage) {
  ek::GameObject* page = gc.deref().pages()[static_cast<size_t>(firstPage)];
  ek::GameObject* label = page ? page->childOrNull(db::pageLabelChild) : nullptr;
  if (label && label->label)
    label->label->text =
        std::string(secondPageUsed(secondPage) ? db::pageOneOfTwo : db::pageOneOfOne);
}

void ButtonDeckManager::showSecondPage(int secondPage, int hideA, int hideB) {
  GenerateCard& g = gc.deref();
  g.playPageSound();
  const auto p = g.pages();
  // All three indexed pages must exist.
  p[static_cast<size_t>(secondPage)]->setActive(true);
  p[static_cast<size_t>(hideA)]->setActive(false);
  p[static_cast<size_t>(hideB)]->setActive(false);
}

void ButtonDeckManager::nextPanel() {
  GenerateCard& g = gc.deref();
  switch (g.shownPage()) {
    case P6: g.show1ManaCards(); break;
    case P1: g.show2ManaCards(); break;
    case P2:
      // The label is set before the page appears, because the second page may have filled or
      // emptied since the last visit.
      setPageLabel(P3, P32);
      g.show3ManaCards();
      break;
    case P3:
      if (!secondPageUsed(P32)) {
        setPageLabel(P4, P42);
        g.show4ManaCards();
      } else {
        // With a card in P32, this tap shows P32 and the next one finds P32 shown and goes on to 4
        // mana.
        showSecondPage(P32, P3, P4);
      }
      break;
    case P32: g.show4ManaCards(); break;
    case P4:
      if (!secondPageUsed(P42))
        g.show5ManaCards();
      else
        showSecondPage(P42, P3, P4);
      break;
    case P42: g.show5ManaCards(); break;
    case P5: g.show6ManaCards(); break;
    default: break;
  }
}

void ButtonDeckManager::previousPanel() {
  GenerateCard& g = gc.deref();
  switch (g.shownPage()) {
    case P1: g.show6ManaCards(); break;
    case P2: g.show1ManaCards(); break;
    case P3: g.show2ManaCards(); break;
    case P32: g.show3ManaCards(); break;
    case P4:
      if (!secondPageUsed(P32)) {
        g.show3ManaCards();
      } else {
        // Stepping back from 4 to 3 mana changes the mana value, and showSecondPage leaves the
        // buttons alone, so the button is selected here. Index 2 belongs to 3 mana, as index 3
        // below does to 4.
        g.selectButton(2);
        showSecondPage(P32, P3, P4);
      }
      break;
    case P42: g.show4ManaCards(); break;
    case P5:
      if (!secondPageUsed(P42)) {
        g.show4ManaCards();
      } else {
        g.selectButton(3);
        showSecondPage(P42, P4, P5);
      }
      break;
    case P6: g.show5ManaCards(); break;
    default: break;
  }
}

}  // namespace emberkin
