#include "cards/cardFill.hpp"

#include "cards/cardKeywords.hpp"
#include "cards/cardLock.hpp"
#include "cards/cardStats.hpp"
#include "cards/deckClass.hpp"

namespace emberkin {

void showPart(const ek::Ref<ek::GameObject>& part, bool on) { part->setActive(on); }

bool partShown(const ek::Ref<ek::GameObject>& part) {
  auto* p = part.get();
  return p && p->activeSelf();
}

ek::LabelText& labelText(const ek::Ref<ek::GameObject>& part) {
  ek::GameObject& o = part.deref();
  if (!o.label) throw ek::MissingObject("'" + o.name + "' has no label");
  return o.label->text;
}

cardStats& statsOf(ek::GameObject& card) {
  auto* cs = card.get<cardStats>();
  if (!cs) throw ek::MissingObject("'" + card.name + "' carries no cardStats");
  return *cs;
}

std::string portraitWordOf(const cardStats& cs) {
  auto* avatar = cs.cardAvatar.get();
  if (!avatar || !avatar->sprite) return {};
  const std::string& pic = avatar->sprite->picture;
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test: "Avatar/wolf" gives "wolf", and a picture without the prefix comes back whole.
  if (pic.rfind(kw::portraitPrefix, 0) == 0) return pic.substr(kw::portraitPrefix.size());
  return pic;
}

namespace {

void setPortrait(cardStats& cs, const std::string& word) {
  ek::GameObject& avatar = cs.cardAvatar.deref();
  if (!avatar.sprite) avatar.sprite.emplace();
  avatar.sprite->picture = std::string(kw::portraitPrefix) + word;
}

// Health and damage: a value other than 0 goes into the label, otherwise the badge hides and
// the label keeps the template's placeholder.
void setOptionalStat(const ek::Ref<ek::GameObject>& badge, const ek::Ref<ek::GameObject>& label,
                     int32_t value) {
  if (value != 0)
    labelText(label).setNumber(value);
  else
    showPart(badge, false);
}

void setSpellValue(cardStats& cs, const CardLine& line) {
  cs.cardSpellAbilityStat = line.cardSpellAbilityStat;
  if (line.cardSpellAbility == kw::classSpellDmg && line.cardSpellAbilityStat != 0) {
    showPart(cs.spellSprite, true);
    labelText(cs.spellLabel).setNumber(line.cardSpellAbilityStat);
  }
}

// The on-attack marks: an icon and an art piece for the four stat-changing abilities.
void showOnAttackMarks(cardStats& cs, const std::string& ability) {
  // The art tells which stat changes, the icon in which direction. Other words, StunTarget among
  // them, show nothing.
  if (ability == kw::attackInspireAttk) {
    showPart(cs.refGrowDamageIcon, true);
    showPart(cs.refSwordArt, true);
  } else if (ability == kw::attackInspireHp) {
    showPart(cs.refGrowHealthIcon, true);
    showPart(cs.refHealthArt, true);
  } else if (ability == kw::attackLoseDmg) {
    showPart(cs.refReduceDamageIcon, true);
    showPart(cs.refSwordArt, true);
  } else if (ability == kw::attackLoseHp) {
    showPart(cs.refReduceHealthIcon, true);
    showPart(cs.refHealthArt, true);
  }
}

const char* classIconPicture(DeckClass c) {
  switch (c) {
    case DeckClass::Taunt: return "icon_taunt";
    case DeckClass::Spell: return "icon_spell";
    case DeckClass::Hero: return "icon_hero";
    case DeckClass::Special: return "icon_special";
    case DeckClass::None: break;
  }
  return "";
}

}  // namespace

void fillCardFromLine(ek::GameObject& card, const CardLine& line) {
  cardStats& cs = statsOf(card);
  card.name = line.cardName;  // 1
  cs.cardName = line.cardName;
  // The collection's and the deck's cards show their names, as the dealt cards do.
  if (cs.name) labelText(cs.name) = line.cardName;
  cs.cardType = line.cardType;  // 2
  labelText(cs.cardTypeLabel) = line.cardType;
  setPortrait(cs, line.portrait);                                 // 3
  labelText(cs.manaLabel).setNumber(line.mana);            // 4
  setOptionalStat(cs.healthSprite, cs.healthLabel, line.health);  // 5
  setOptionalStat(cs.damageSprite, cs.damageLabel, line.damage);
  cs.cardBirthAbility = line.cardBirthAbility;  // 6
  cs.cardOnTurnAbility = line.cardOnTurnAbility;
  cs.cardOnEnemyTurnAbility = line.cardOnEnemyTurnAbility;
  cs.cardSpellAbility = line.cardSpellAbility;
  setSpellValue(cs, line);                            // 7
  cs.cardOnAttackAbility = line.cardOnAttackAbility;  // 8
  showOnAttackMarks(cs, line.cardOnAttackAbility);
  cs.cardOnDamageTakenAbility = line.cardOnDamageTakenAbility;  // 9
  cs.cardDeathAbility = line.cardDeathAbility;
  cs.onewordDesc = line.onewordDesc;  // 10
  cs.fullDesc = line.fullDesc;
  labelText(cs.oneWordDescription) = line.onewordDesc;
  showPart(cs.oneWordDescription, true);
  cs.cardLevel = line.cardLevel;  // 11
  cs.storymode = line.storymode;
  cs.cardID = line.cardID;
  const DeckClass icon = classIconOf(line.cardSpellAbility);  // 12
  if (icon == DeckClass::None) {
    showPart(cs.refToCardTypeIcon, false);
  } else {
    ek::GameObject& iconObj = cs.refToCardTypeIcon.deref();
    if (!iconObj.sprite) iconObj.sprite.emplace();
    iconObj.sprite->picture = classIconPicture(icon);
    showPart(cs.refToCardTypeIcon, true);
  }
}

void applyLockRule(ek::GameObject& card, int32_t playerLevel) {
  cardStats& cs = statsOf(card);
  if (!isCardLocked(playerLevel, cs.cardLevel)) return;
  // The new name is built from the current one, so the rule belongs once after each fill;
  // cs.cardName stays as the fill wrote it.
  card.name = lockedObjectName(card.name, playerLevel, cs.cardLevel);
  showPart(cs.lockScreen, true);
  labelText(cs.lockLevel) = lockCoverText(cs.cardLevel);
  if (auto* drag = cs.dcmd.get()) card.removeBehaviour(*drag);
}

void fillDealtCard(ek::GameObject& card, const CardLine& line, bool tutorial) {
  cardStats& cs = statsOf(card);
  card.name = line.cardName;
  labelText(cs.name) = line.cardName;
  cs.cardType = line.cardType;
  labelText(cs.cardTypeLabel) = line.cardType;
  setPortrait(cs, line.portrait);
  labelText(cs.manaLabel).setNumber(line.mana);
  if (line.health != 0) {
    labelText(cs.healthLabel).setNumber(line.health);
    cs.baseHP = line.health;
  } else {
    showPart(cs.healthSprite, false);
  }
  setOptionalStat(cs.damageSprite, cs.damageLabel, line.damage);
  cs.cardBirthAbility = line.cardBirthAbility;
  cs.cardOnTurnAbility = line.cardOnTurnAbility;
  cs.cardOnEnemyTurnAbility = line.cardOnEnemyTurnAbility;
  cs.cardSpellAbility = line.cardSpellAbility;
  setSpellValue(cs, line);
  cs.cardOnAttackAbility = line.cardOnAttackAbility;
  showOnAttackMarks(cs, line.cardOnAttackAbility);
  cs.cardOnDamageTakenAbility = line.cardOnDamageTakenAbility;
  cs.cardDeathAbility = line.cardDeathAbility;
  cs.onewordDesc = line.onewordDesc;
  labelText(cs.desc) = line.onewordDesc;
  cs.fullDesc = line.fullDesc;
  if (!tutorial) cs.cardID = line.cardID;
}

}  // namespace emberkin
