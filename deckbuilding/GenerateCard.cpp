/*
 * Fills the collection's pages from the planned contents and keeps them in step with the pages'
 * slots. Opening clears the old cards, asks the plan for the cards outside the deck, clones the
 * template into a free slot for each one and shows the first page. The slots themselves are the
 * record of what the collection holds: placing a card looks for an empty slot, and the lines
 * handed back on accepting a deck are read from the cards lying there then. Page numbers are
 * positions in pages(), and the lookup tables here depend on that order.
 */
#include "deckbuilding/GenerateCard.hpp"

#include "cards/cardFill.hpp"
#include "deckbuilding/refusedDrag.hpp"
#include "cards/cardLock.hpp"
#include "cards/cardStats.hpp"
#include "cards/deckClass.hpp"
#include "deckbuilding/DeckBuilder.hpp"
#include "deckbuilding/builderSounds.hpp"
#include "deckbuilding/cardDetailText.hpp"
#include "deckbuilding/deckbuildingNames.hpp"
#include "deckbuilding/slotCards.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "profile/decimalText.hpp"

namespace emberkin {

namespace db = deckbuilding;

// Numbers 3 and 5 are not returned, because they are the overflow pages of 3 and 4 mana, which
// pageFor tries itself. The last page takes 6 and up, and also 0 or a negative cost.
int firstPageForMana(int32_t mana) {
  switch (mana) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 4;
    case 5: return 6;
    default: return 7;
  }
}

// An object reference added to the class has to be listed here too, or a clone's copy of it is not
// passed through the map.
void GenerateCard::remap(const ek::CloneMap& m) {
  for (auto* r : {&cardPanel, &cardPanel1, &cardPanel2, &cardPanel22, &cardPanel3, &cardPanel32,
                  &cardPanel4, &cardPanel5, &button1, &button2, &button3, &button4, &button5,
                  &button6, &cardPrefab, &cardDetailScreen, &cardAvatar, &cardName, &cardMana,
                  &cardHealth, &cardDamage, &cardSpell, &cardInfoText, &myDeckBg,
                  &acceptDeckButton, &availableCards, &backButton, &refExpLabel, &refLocked,
                  &iconinCardDetail, &storyText, &dragNotice})
    m(*r);
  m(cards);
}

// The order is a contract: firstPageForMana, showPage and availableLines all index into it. An
// entry is null when its page is not set, so callers test each one.
std::array<ek::GameObject*, 8> GenerateCard::pages() const {
  return {cardPanel.get(),  cardPanel1.get(),  cardPanel2.get(), cardPanel22.get(),
          cardPanel3.get(), cardPanel32.get(), cardPanel4.get(), cardPanel5.get()};
}

std::array<ek::GameObject*, 6> GenerateCard::buttons() const {
  return {button1.get(), button2.get(), button3.get(), button4.get(), button5.get(), button6.get()};
}

int GenerateCard::shownPage() const {
  const auto p = pages();
  for (int i = 0; i < 8; ++i)
    if (p[static_cast<size_t>(i)] && p[static_cast<size_t>(i)]->activeSelf()) return i;
  return -1;
}

// Generate only appends, so the old lines and cards must go first; otherwise the new cards would
// be placed behind the old ones and listed twice. nameList is cleared here because DeleteContents
// leaves it alone.
void GenerateCard::openCollection() {
  nameList.clear();
  cardLifted = false;
  DeleteContents();
  Generate();
  show1ManaCards();
}

void GenerateCard::DeleteContents() {
  cardLifted = true;
  for (ek::GameObject* panel : pages()) {
    if (!panel) continue;
    for (int s = db::panelSlots - 1; s >= 0; --s) {
      ek::GameObject* slot = panel->childOrNull(static_cast<size_t>(s));
      if (ek::GameObject* card = slot ? onlyCardIn(*slot) : nullptr) card->destroy();
    }
  }
  cards.clear();
  // The lines set aside are lost here, so availableLines has to be read before the pages are
  // emptied.
  overflowLines.clear();
  cardLifted = false;
}

int32_t GenerateCard::playerLevel() {
  auto* label = refExpLabel.get();
  if (label && label->label)
    if (auto level = parseDecimalInt(label->label->text)) return *level;
  log().warning("GenerateCard: the player's level cannot be read; cards above level 1 stay locked");
  return 1;
}

// Returns a free slot, not a page, or null when there is no room. With page 2 full, a 3-mana card
// gets the first empty slot of page 3; a 5-mana card has no second page, so a full page 6 gives
// null.
ek::GameObject* GenerateCard::pageFor(int32_t mana) {
  const auto p = pages();
  const int first = firstPageForMana(mana);
  auto freeSlotIn = [](ek::GameObject* panel) -> ek::GameObject* {
    if (!panel) return nullptr;
    for (int s = 0; s < db::panelSlots; ++s) {
      ek::GameObject* slot = panel->childOrNull(static_cast<size_t>(s));
      if (slot && cardsIn(*slot) == 0) return slot;
    }
    return nullptr;
  };
  if (auto* slot = freeSlotIn(p[static_cast<size_t>(first)])) return slot;
  if (first == 2 || first == 4) return freeSlotIn(p[static_cast<size_t>(first + 1)]);
  return nullptr;
}

void GenerateCard::Generate() {
  const BuilderContents plan = planBuilderContentsFromStore(ctx());
  for (const std::string& note : plan.notes) log().warning("GenerateCard: " + note);
  const int32_t level = playerLevel();
  // Counts the planned cards, including those that find no slot below, so it can exceed the size
  // of cards.
  totalNumberofCards = static_cast<int32_t>(plan.collection.size());
  ek::GameObject& tmpl = cardPrefab.deref();
  for (const StoredCard& c : plan.collection) {
    ek::GameObject* slot = pageFor(c.card.mana);
    if (!slot) {
      // Kept aside, so that accepting a deck does not drop the card from the available list.
      log().warning("GenerateCard: no page has room for '" + c.card.cardName +
                    "'; it stays in the collection unseen");
      overflowLines.push_back(c.line);
      continue;
    }
    nameList.push_back(c.line);
    // The clone goes straight into its slot, so the next pageFor call finds that slot taken.
    ek::GameObject& card = scene().instantiate(tmpl, *slot);
    card.tag = std::string(db::tagBuilderCard);
    scene().guarded("GenerateCard", this, [&] {
      fillCardFromLine(card, c.card);
      applyLockRule(card, level);
      // Only a locked card gets the refusal, and only when there is a notice line to show its
      // reason on.
      if (dragNotice && isCardLocked(level, c.card.cardLevel)) {
        auto& refusal = card.add<refusedDrag>();
        refusal.notice = dragNotice;
        refusal.reason = refusedDrag::lockedReason(c.card.cardLevel);
      }
    });
    cards.push_back(card.ref());
  }
}

// Not a pure query: the mark is switched off on each call, so a caller that wants it visible must
// switch it on afterwards, as showCardDetails does.
bool GenerateCard::isItLocked(ek::GameObject& card) {
  if (auto* lock = refLocked.get()) lock->setActive(false);
  return isCardLocked(playerLevel(), statsOf(card).cardLevel);
}

namespace {
// A number of the detail view sits in a group with its badge; a card label reading the
// template's placeholder "30" means the card has no such number, and the group hides.
void showStat(const ek::Ref<ek::GameObject>& label, const ek::Ref<ek::GameObject>& cardLabel) {
  const std::string& text = labelText(cardLabel);
  ek::GameObject& l = label.deref();
  // The badge hides together with the number because the parent is switched; a label without a
  // parent is switched itself.
  ek::GameObject& group = l.parent() ? *l.parent() : l;
  group.setActive(text != "30");
  labelText(label) = text;
}
}  // namespace

void GenerateCard::showCardDetails(ek::GameObject& card) {
  for (auto* r : {&myDeckBg, &acceptDeckButton, &availableCards, &backButton})
    if (auto* o = r->get()) o->setActive(false);
  buildersounds::play(scene(), buildersounds::cardSelect);
  cardDetailScreen.deref().setActive(true);
  cardStats& cs = statsOf(card);
  labelText(storyText) = cs.storymode;
  ek::GameObject& avatar = cardAvatar.deref();
  if (!avatar.sprite) avatar.sprite.emplace();
  avatar.sprite->picture = "Avatar/" + portraitWordOf(cs);
  labelText(cardMana) = labelText(cs.manaLabel);
  labelText(cardName) = cs.cardName;
  showStat(cardHealth, cs.healthLabel);
  showStat(cardDamage, cs.damageLabel);
  showStat(cardSpell, cs.spellLabel);
  if (isItLocked(card)) refLocked.deref().setActive(true);
  ek::GameObject& icon = iconinCardDetail.deref();
  if (!icon.sprite) icon.sprite.emplace();
  // Standard counting applies, so "CleaveDmg" gets "icon_none" although the builder's drag check
  // counts it as special.
  switch (classIconOf(cs.cardSpellAbility)) {
    case DeckClass::Taunt: icon.sprite->picture = refTaunts; break;
    case DeckClass::Spell: icon.sprite->picture = refSpellCards; break;
    case DeckClass::Hero: icon.sprite->picture = refHeroes; break;
    case DeckClass::Special: icon.sprite->picture = refSpecials; break;
    case DeckClass::None: icon.sprite->picture = "icon_none"; break;
  }
  labelText(cardInfoText) =
      cardDetailText(cs.cardType, cs.cardSpellAbility, cs.cardBirthAbility, cs.fullDesc);
}

// A number outside 0 to 5 leaves all buttons unselected; buttons without a sprite are passed over.
void GenerateCard::selectButton(int selected) {
  const auto b = buttons();
  for (int i = 0; i < 6; ++i)
    if (ek::GameObject* button = b[static_cast<size_t>(i)]; button && button->sprite)
      button->sprite->color = i == selected ? buttonSelect : buttonUnSelect;
}

void GenerateCard::playPageSound() { buildersounds::play(scene(), buildersounds::manaButton); }

void GenerateCard::showPage(int page) {
  // Both pages of a cost light the same button: pages 2 and 3 give button 2, pages 4 and 5 give
  // button 3. The page must be 0 to 7, since it indexes this table unchecked.
  static constexpr int kButtonOfPage[8] = {0, 1, 2, 2, 3, 3, 4, 5};
  const auto p = pages();
  for (int i = 0; i < 8; ++i)
    if (p[static_cast<size_t>(i)]) p[static_cast<size_t>(i)]->setActive(i == page);
  selectButton(kButtonOfPage[page]);
  playPageSound();
}

std::vector<std::string> GenerateCard::availableLines() {
  // First pages come before the second ones (3 and 5), so cards of one cost keep their relative
  // order in the list.
  static constexpr int kAcceptOrder[8] = {0, 1, 2, 4, 6, 7, 3, 5};
  std::vector<std::string> out;
  const auto p = pages();
  for (int page : kAcceptOrder) {
    ek::GameObject* panel = p[static_cast<size_t>(page)];
    if (!panel) continue;
    for (auto& slot : panel->children()) {
      ek::GameObject* only = onlyCardIn(*slot);
      if (!only) continue;
      ek::GameObject& card = *only;
      // The line is rebuilt from the card lying in the slot, not taken from nameList, which still
      // holds cards dragged away since the collection was built.
      if (card.get<cardStats>()) out.push_back(RetrieveSyntaxForCard(card));
    }
  }
  out.insert(out.end(), overflowLines.begin(), overflowLines.end());
  return out;
}

}  // namespace emberkin
