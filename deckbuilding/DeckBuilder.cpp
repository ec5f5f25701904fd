/*
 * Turns the stored deck into cards in the twelve slots and the cards back into a stored deck.
 * Opening resets the class allowances, empties the slots, lays out the stored deck and counts its
 * classes down. During drags one call takes an allowance when a card enters and another returns it
 * when the card leaves, and both refresh the counters. Accepting writes the cards as lines, reads
 * that text back for checking, stores it and only then hands over to the play panel. The four
 * allowance fields are shared by these steps, so a take without its matching return leaves the
 * counters off.
 */
#include "deckbuilding/DeckBuilder.hpp"

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardLine.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "cards/cardLock.hpp"
#include "deckbuilding/GenerateCard.hpp"
#include "deckbuilding/builderContents.hpp"
#include "deckbuilding/builderSounds.hpp"
#include "deckbuilding/deckbuildingNames.hpp"
#include "deckbuilding/slotCards.hpp"
#include "engine/prefs.hpp"
#include "engine/tween.hpp"
#include "match/deckString.hpp"
#include "match/matchSeams.hpp"

namespace emberkin {

namespace {
// A label reading the template's placeholder belongs to a card without that stat.
std::string statField(const ek::Ref<ek::GameObject>& label) {
  const std::string& t = labelText(label);
  return t == kw::statPlaceholder ? "0" : t;
}
}  // namespace

std::string RetrieveSyntaxForCard(ek::GameObject& card) {
  cardStats& cs = statsOf(card);
  // The position gives a field its meaning, so the order must stay: counted from 0, the class word
  // is field 9. A single space separates fields, which is why names and descriptions have their
  // spaces replaced; one space left in a name would shift all fields after it.
  const std::vector<std::string> fields = {
      spacesToUnderscores(cs.cardName),
      cs.cardType,
      portraitWordOf(cs),
      labelText(cs.manaLabel),
      statField(cs.healthLabel),
      statField(cs.damageLabel),
      cs.cardBirthAbility,
      cs.cardOnTurnAbility,
      cs.cardOnEnemyTurnAbility,
      cs.cardSpellAbility,
      std::to_string(cs.cardSpellAbilityStat),
      cs.cardOnAttackAbility,
      cs.cardOnDamageTakenAbility,
      cs.cardDeathAbility,
      spacesToUnderscores(cs.onewordDesc),
      spacesToUnderscores(cs.fullDesc),
      std::to_string(cs.cardLevel),
      spacesToUnderscores(cs.storymode),
      std::to_string(cs.cardID),
  };
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ' ';
    line += fields[i];
  }
  return line;
}

// Passes the object references through the clone map. A new Ref member has to be added here too,
// or a copied builder keeps it unmapped.
void DeckBuilder::remap(const ek::CloneMap& m) {
  for (auto* r : {&myDeck, &heroCard, &tauntCard, &specialCard, &spellCard, &heroCardTxt,
                  &tauntCardTxt, &specialCardTxt, &spellCardTxt, &acceptButton, &dh, &cardPrefab,
                  &availableCardDialog, &refPlayButton, &myDeckDialog, &cancelButton, &godPanel,
                  &playPanel, &outrightPoint, &myDeckOut, &godPanelIn, &playPanelIn,
                  &panelDeckIn, &leftPoint})
    m(*r);
  m(cards);
  m(generateCard);
  m(refPanelDeck);
  m(m3);
}

void DeckBuilder::openBuilder() {
  cardList.clear();
  myPersonalDeck.clear();
  myAvailableDeck.clear();
  // Must come before GenerateMyDeck, which counts down from whatever the allowances hold.
  resetAllowances();
  if (auto* holder = scene().findIncludingInactive(std::string(deckbuilding::deckHolder)))
    dh = holder->ref();
  // The slots are emptied before the layout; a card left behind would share its slot with a stored
  // one, and a slot with two cards fails the exactly-one test.
  if (auto* deck = myDeck.get())
    for (size_t k = 0; k < deck->childCount() && k < static_cast<size_t>(kDeckSlots); ++k) {
      ek::GameObject& slot = deck->child(k);
      if (ek::GameObject* card = onlyCardIn(slot)) card->destroy();
    }
  cards.clear();
  GenerateMyDeck();
  // GenerateMyDeck returns before its own check when there is no stored deck, so the check is also
  // started here.
  isLegalDeck();
}

void DeckBuilder::GenerateMyDeck() {
  const BuilderContents plan = planBuilderContentsFromStore(ctx());
  if (plan.deck.empty()) return;
  ek::GameObject& deck = myDeck.deref();
  ek::GameObject& tmpl = cardPrefab.deref();
  int32_t level = deckClassLimit;
  if (auto* gc = dynamic_cast<GenerateCard*>(generateCard.get())) level = gc->playerLevel();
  // Stops at the shorter of the two: stored cards beyond the last slot are not laid out, and slots
  // beyond the last card stay empty.
  for (size_t k = 0; k < plan.deck.size() && k < deck.childCount(); ++k) {
    const CardLine& line = plan.deck[k].card;
    ek::GameObject& card = scene().instantiate(tmpl, deck.child(k));
    card.scale = {0.8f, 0.8f};
    card.tag = std::string(deckbuilding::tagBuilderCard);
    cards.push_back(card.ref());
    // The guard wraps one card, not the loop. The card is already in its slot and in the list by
    // then, so a throw while filling it skips only the remaining steps for that card.
    scene().guarded("GenerateMyDeck", this, [&] {
      fillCardFromLine(card, line);
      cardStats& cs = statsOf(card);
      for (auto* mark : {&cs.refGrowDamageIcon, &cs.refSwordArt, &cs.refReduceDamageIcon,
                         &cs.refGrowHealthIcon, &cs.refHealthArt, &cs.refReduceHealthIcon})
        if (*mark) showPart(*mark, false);
      // A stored deck's "CleaveDmg" cards take no allowance here (they do when dragged in).
      const DeckClass cls = deckClassOf(line.cardSpellAbility, DeckCounting::Standard);
      if (cls != DeckClass::None) {
        // The builder's counting covers the standard classes and adds one word, so the pointer is
        // not null once cls is a limited class. No lower bound applies here: a fourth hero card
        // would take the allowance to -1 and the counter to 4.
        int32_t& allowance = *allowanceFor(line.cardSpellAbility);
        --allowance;
        maxCardAnim(std::string(deckClassName(cls)), allowance);
      }
      showPart(cs.refMyStats, false);
      showPart(cs.refSpellIcon, false);
      // A card above the player's level (a deck stored by hand, or a catalogue change) shows its
      // lock but can still be taken out; such a deck is not accepted again.
      if (isCardLocked(level, line.cardLevel)) {
        showPart(cs.lockScreen, true);
        labelText(cs.lockLevel) = lockCoverText(line.cardLevel);
      }
    });
  }
  isLegalDeck();
}

bool DeckBuilder::GenerateDeckList() {
  buildersounds::play(scene(), buildersounds::buttonTap);
  // Has to come first: the loop below dereferences the card of each slot, which needs exactly one
  // card in all twelve.
  if (!CheckBuildValidity()) {
    log().info("DeckBuilder: the deck is not complete; nothing is stored");
    return false;
  }
  // The collection supplies both the player's level for the lock rule and the available list, so
  // without it the deck is turned down before anything is written.
  auto* gc = dynamic_cast<GenerateCard*>(generateCard.get());
  if (!gc) {
    log().error("DeckBuilder: no collection to build the available list from; nothing is stored");
    return false;
  }
  std::vector<std::string> lines;
  ek::GameObject& deck = myDeck.deref();
  for (int k = 0; k < kDeckSlots; ++k)
    lines.push_back(RetrieveSyntaxForCard(*onlyCardIn(deck.child(static_cast<size_t>(k)))));
  const std::string deckText = joinLines(lines);
  // The text just written is parsed again, so the class and level rules are applied to what would
  // be stored and not to the labels on screen.
  auto cardsRead = checkDeckString(deckText, "the built deck");
  if (!cardsRead) {
    log().error("DeckBuilder: the deck is not stored: " + cardsRead.error().message);
    return false;
  }
  if (std::string why = deckRefusal(cardsRead.value(), gc->playerLevel()); !why.empty()) {
    log().warning("DeckBuilder: the deck is not stored: " + why);
    return false;
  }
  const std::string available = joinLines(gc->availableLines());
  try {
    // Both strings go into one call because they belong together: a new deck beside an old
    // available list would disagree about where a card is.
    ctx().prefs().setStrings({{std::string(deckbuilding::prefMyDeck), deckText},
                              {std::string(deckbuilding::prefAvailableCard), available}});
  } catch (const ek::PrefsError& e) {
    log().error(std::string("DeckBuilder: the deck could not be stored; the deck stored before "
                            "is kept: ") +
                e.what());
    return false;
  }
  // Set only after the write has succeeded, and before playGame, which passes myPersonalDeck to
  // the preview.
  myPersonalDeck = deckText;
  myAvailableDeck = available;
  if (auto* holder = dh.get(); holder && holder->label) holder->label->text = deckText;
  if (auto* panel = availableCardDialog.get(); panel && outrightPoint)
    scene().tweens().moveTo(*panel, outrightPoint->position, 1.f);
  if (auto* cancel = cancelButton.get()) cancel->setActive(false);
  playGame();
  gameObject().setActive(false);
  // The menu is optional; without one the deck is still accepted and the result is true.
  if (auto* menu = dynamic_cast<DeckBuilderMenuSeam*>(m3.get())) menu->deckAccepted();
  return true;
}

void DeckBuilder::playGame() {
  buildersounds::play(scene(), buildersounds::buttonTap);
  for (auto* r : {&playPanel, &godPanel})
    if (auto* o = r->get()) o->setActive(true);
  if (auto* play = refPlayButton.get()) play->setActive(false);
  if (auto* cancel = cancelButton.get()) cancel->setActive(true);
  // The preview gets the accepted text directly, and its object is switched on before it builds
  // the cards.
  if (auto* preview = dynamic_cast<PlayPanelDeckSeam*>(refPanelDeck.get())) {
    refPanelDeck->gameObject().setActive(true);
    preview->GenerateMyDeck(myPersonalDeck);
    if (panelDeckIn)
      scene().tweens().moveTo(refPanelDeck->gameObject(), panelDeckIn->position, 1.f);
  }
  // A move needs both the panel and its anchor; when either is unset, that panel stays where it is
  // and the others still move.
  auto move = [&](ek::Ref<ek::GameObject>& what, ek::Ref<ek::GameObject>& to) {
    if (what && to) scene().tweens().moveTo(*what, to->position, 1.f);
  };
  move(myDeckDialog, myDeckOut);
  move(godPanel, godPanelIn);
  move(playPanel, playPanelIn);
}

void DeckBuilder::sendDialogLeft() {
  ek::GameObject* dialog = gameObject().parent();
  if (dialog && leftPoint) scene().tweens().moveTo(*dialog, leftPoint->position, 1.f);
}

// Returns the address of the counter itself, so callers change the allowance in place. Null means
// the class has no limit.
int32_t* DeckBuilder::allowanceFor(const std::string& cardClass) {
  // The builder's drags count "CleaveDmg" as a special card.
  switch (deckClassOf(cardClass, DeckCounting::BuilderDrag)) {
    case DeckClass::Taunt: return &limitofTaunts;
    case DeckClass::Spell: return &limitofSpellDmg;
    case DeckClass::Hero: return &limitofHeroCards;
    case DeckClass::Special: return &limitofSpecialCards;
    case DeckClass::None: return nullptr;
  }
  return nullptr;
}

bool DeckBuilder::ValidateDeckLimitations(ek::GameObject& card) {
  auto* cs = card.get<cardStats>();
  if (!cs) {
    log().warning("DeckBuilder: '" + card.name + "' is not a card; refused");
    return false;
  }
  int32_t* allowance = allowanceFor(cs->cardSpellAbility);
  // An unlimited class passes without touching a counter.
  if (!allowance) return true;
  // With 3 allowed, three cards bring the allowance to 0; for the fourth, 0 - 1 is below 0 and it
  // is refused with nothing taken.
  if (*allowance - 1 < 0) return false;
  // The allowance is taken before the card has a slot, so a caller that then fails to place the
  // card must give it back through UpdateDeckLimitationAfterCardDrop.
  --*allowance;
  maxCardAnim(
      std::string(deckClassName(deckClassOf(cs->cardSpellAbility, DeckCounting::BuilderDrag))),
      *allowance);
  return true;
}

void DeckBuilder::UpdateDeckLimitationAfterCardDrop(ek::GameObject& card) {
  auto* cs = card.get<cardStats>();
  if (!cs) return;
  int32_t* allowance = allowanceFor(cs->cardSpellAbility);
  if (!allowance) return;
  // A stored deck's "CleaveDmg" cards took no allowance when the builder opened, so giving one
  // back for them could lift the count above the limit; the limit is the ceiling.
  if (*allowance < deckClassLimit) ++*allowance;
  // Runs even when the ceiling stopped the increase, so the label is rewritten from the allowance
  // in both cases.
  maxCardAnim(
      std::string(deckClassName(deckClassOf(cs->cardSpellAbility, DeckCounting::BuilderDrag))),
      *allowance);
}

bool DeckBuilder::CheckBuildValidity() const {
  auto* deck = myDeck.get();
  if (!deck || deck->childCount() < static_cast<size_t>(kDeckSlots)) return false;
  // A slot with two cards fails just like an empty one. This looks at the slots at the moment of
  // the call, without the delay of checkLegalDeck.
  for (int i = 0; i < kDeckSlots; ++i)
    if (cardsIn(deck->child(static_cast<size_t>(i))) != 1) return false;
  return true;
}

void DeckBuilder::isLegalDeck() { startSequence(checkLegalDeck(), "checkLegalDeck"); }

ek::Task DeckBuilder::checkLegalDeck() {
  co_await ek::wait(0.25);
  // The slots are read after the wait, so the result reflects the deck as it is then, not as it
  // was when the check was started.
  ek::GameObject& deck = myDeck.deref();
  myDeckNumber = 0;
  for (size_t i = 0; i < deck.childCount() && i < static_cast<size_t>(kDeckSlots); ++i) {
    // Counting ends at the first gap: with slots 0 to 4 filled, 5 empty and 6 filled, myDeckNumber
    // is 5.
    if (cardsIn(deck.child(i)) != 1) break;
    ++myDeckNumber;
  }
  // Without a separate button this object's own touch is switched, since a tap on it accepts the
  // deck.
  ek::GameObject& button = acceptButton ? acceptButton.deref() : gameObject();
  if (button.touch) button.touch->enabled = myDeckNumber == kDeckSlots;
}

void DeckBuilder::maxCardAnim(const std::string& type, int32_t numb) {
  ek::Ref<ek::GameObject> counter, text;
  if (type == "hero") {
    counter = heroCard;
    text = heroCardTxt;
  } else if (type == "taunt") {
    counter = tauntCard;
    text = tauntCardTxt;
  } else if (type == "special") {
    counter = specialCard;
    text = specialCardTxt;
  } else if (type == "spell") {
    counter = spellCard;
    text = spellCardTxt;
  } else {
    return;
  }
  // The parameter is what is left, the label shows what is used: 1 left gives 3 - 1 = "2".
  if (text) labelText(text) = std::to_string(deckClassLimit - numb);
  if (counter) startSequence(pulse(counter), "maxCardAnim");
}

// The reference is taken by value because the coroutine outlives the local variable in maxCardAnim
// that it is started with.
ek::Task DeckBuilder::pulse(ek::Ref<ek::GameObject> counter) {
  scene().tweens().scaleTo(counter.deref(), {1.5f, 1.5f}, 0.5f);
  // As long as the growing tween, so shrinking starts when the counter has reached 1.5.
  co_await ek::wait(0.5);
  scene().tweens().scaleTo(counter.deref(), {1.f, 1.f}, 0.5f);
}

void DeckBuilder::resetAllowances() {
  limitofTaunts = limitofSpellDmg = limitofSpecialCards = limitofHeroCards = deckClassLimit;
  // Written directly and not through maxCardAnim, so opening the builder does not pulse the
  // counters.
  for (auto* t : {&heroCardTxt, &tauntCardTxt, &specialCardTxt, &spellCardTxt})
    if (*t) labelText(*t) = "0";
}

}  // namespace emberkin
