#include "deckbuilding/DeckBuilder.hpp"

#include "cards/cardFill.hpp"
#include "cards/cardKeywords.hpp"
#include "cards/cardLine.hpp"
#include "cards/cardStats.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"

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

void DeckBuilder::remap(const ek::CloneMap& m) {
  for (auto* r : {&myDeck, &heroCard, &tauntCard, &specialCard, &spellCard, &heroCardTxt,
                  &tauntCardTxt, &specialCardTxt, &spellCardTxt, &acceptButton})
    m(*r);
}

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
  if (!allowance) return true;
  if (*allowance - 1 < 0) return false;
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
  maxCardAnim(
      std::string(deckClassName(deckClassOf(cs->cardSpellAbility, DeckCounting::BuilderDrag))),
      *allowance);
}

bool DeckBuilder::CheckBuildValidity() const {
  auto* deck = myDeck.get();
  if (!deck || deck->childCount() < static_cast<size_t>(kDeckSlots)) return false;
  for (int i = 0; i < kDeckSlots; ++i)
    if (deck->child(static_cast<size_t>(i)).childCount() != 1) return false;
  return true;
}

void DeckBuilder::isLegalDeck() { startSequence(checkLegalDeck(), "checkLegalDeck"); }

ek::Task DeckBuilder::checkLegalDeck() {
  co_await ek::wait(0.25);
  ek::GameObject& deck = myDeck.deref();
  myDeckNumber = 0;
  for (size_t i = 0; i < deck.childCount() && i < static_cast<size_t>(kDeckSlots); ++i) {
    if (deck.child(i).childCount() != 1) break;
    ++myDeckNumber;
  }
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
  if (text) labelText(text) = std::to_string(deckClassLimit - numb);
  if (counter) startSequence(pulse(counter), "maxCardAnim");
}

ek::Task DeckBuilder::pulse(ek::Ref<ek::GameObject> counter) {
  scene().tweens().scaleTo(counter.deref(), {1.5f, 1.5f}, 0.5f);
  co_await ek::wait(0.5);
  scene().tweens().scaleTo(counter.deref(), {1.f, 1.f}, 0.5f);
}

}  // namespace emberkin
