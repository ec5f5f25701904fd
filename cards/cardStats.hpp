#pragma once
// The record every card object carries: the card line's keywords and numbers, and the labels
// and badges that show (and hold) its live numbers. It has no behaviour of its own.
#include <cstdint>
#include <string>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"

namespace emberkin {

class cardStats : public ek::BehaviourT<cardStats> {
 public:
  static constexpr const char* kTypeName = "cardStats";

  int32_t baseHP = 0;  // starting health in a match; the ceiling of heals
  int32_t myMana = 0, myDamage = 0;
  std::string cardType;
  std::string cardName;
  std::string cardBirthAbility, cardOnTurnAbility, cardOnEnemyTurnAbility, cardSpellAbility;
  int32_t cardSpellAbilityStat = 0;
  std::string cardOnAttackAbility, cardOnDamageTakenAbility, cardDeathAbility;
  std::string onewordDesc, fullDesc;
  bool hasBeenPutToSleep = false;  // consumed by the next wake-up of the card's side

  // Labels and badges. A label's text is the live number (mana, health, damage, shield, class
  // value).
  ek::Ref<ek::GameObject> desc;
  ek::Ref<ek::GameObject> manaSprite, manaLabel;
  ek::Ref<ek::GameObject> healthSprite, healthLabel;
  ek::Ref<ek::GameObject> damageSprite, damageLabel;
  ek::Ref<ek::GameObject> shieldSprite, shieldLabel;
  ek::Ref<ek::GameObject> spellSprite, spellLabel;
  ek::Ref<ek::GameObject> oneWordDescription;
  ek::Ref<ek::GameObject> cardBase, cardAvatar, cardSpellAvatar;
  ek::Ref<ek::GameObject> state, stateSprite;
  ek::Ref<ek::GameObject> deathIcon, tauntIcon;
  ek::Ref<ek::GameObject> name, cardTypeLabel, playerSide;
  ek::Ref<ek::GameObject> eventSprite, eventLabel, hpeventSprite, hpeventLabel, dmgeventSprite,
      dmgeventLabel;
  ek::Ref<ek::GameObject> shieldeventSprite, shieldeventLabel, addStatLabel;
  ek::Ref<ek::GameObject> refToCardTypeIcon;
  int32_t cardLevel = 0;
  ek::Ref<ek::GameObject> refGrowDamageIcon, refSwordArt, refReduceDamageIcon;
  ek::Ref<ek::GameObject> refGrowHealthIcon, refHealthArt, refReduceHealthIcon;
  // The deck-builder drag behaviour, the button, the depth behaviour, a record and the detail
  // opener; set by the screens that add those behaviours.
  ek::Ref<ek::Behaviour> dcmd, uib, dm, cs, scd;
  ek::Ref<ek::GameObject> refMyStats, refSpellIcon, cardFront;
  std::string storymode;
  int32_t cardID = 0;
  // The collection's lock cover and its text (shown on locked cards).
  ek::Ref<ek::GameObject> lockScreen, lockLevel;

  /// Points every reference into the copied card (an instantiated card reads its own labels).
  void remap(const ek::CloneMap& m) override;
};

}  // namespace emberkin
