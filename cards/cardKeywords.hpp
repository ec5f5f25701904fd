#pragma once
// The words of the card catalogue, spelled exactly as they appear in card lines.
// Keywords are compared as plain text, case included: "InspireAtt" (a birth) and
// "InspireAttk" (an on-attack ability) are different words.

#include <array>
#include <string_view>

namespace emberkin::kw {

// Card types (field 1).
inline constexpr std::string_view typeUnit = "Unit";
inline constexpr std::string_view typeSpell = "Spell";
inline constexpr std::string_view typeSpellDeploy = "SpellDeploy";
inline constexpr std::string_view typePeriodic = "Periodic";

// Birth abilities (field 6).
inline constexpr std::string_view birthAwake = "Awake";
inline constexpr std::string_view birthSleep = "Sleep";
inline constexpr std::string_view birthInspireAtt = "InspireAtt";
inline constexpr std::string_view birthInspireHp = "InspireHp";

// Card classes (field 9): the card's main skill and its deck class.
inline constexpr std::string_view classTaunt = "Taunt";
inline constexpr std::string_view classBasicDmg = "BasicDmg";
inline constexpr std::string_view classHeroDmg = "HeroDmg";
inline constexpr std::string_view classJoker = "Joker";
inline constexpr std::string_view classSpellDmg = "SpellDmg";
inline constexpr std::string_view classAddShield = "AddShield";
inline constexpr std::string_view classHealer = "Healer";
inline constexpr std::string_view classAddHp = "AddHp";
inline constexpr std::string_view classAddDmg = "AddDmg";
inline constexpr std::string_view classSheep = "Sheep";
inline constexpr std::string_view classBlockDraw = "BlockDraw";
inline constexpr std::string_view classCleaveDmg = "CleaveDmg";
inline constexpr std::string_view classKillOneCard = "KillOneCard";
inline constexpr std::string_view classRemoveOneHandCard = "RemoveOneHandCard";
inline constexpr std::string_view classStealMana = "StealMana";

// On-attack abilities (field 11), applied to the attacker.
inline constexpr std::string_view attackInspireAttk = "InspireAttk";
inline constexpr std::string_view attackInspireHp = "InspireHp";
inline constexpr std::string_view attackLoseDmg = "LoseDmg";
inline constexpr std::string_view attackLoseHp = "LoseHp";
inline constexpr std::string_view attackStunTarget = "StunTarget";

// On-damage-taken abilities (field 12), of the card that is hit.
inline constexpr std::string_view hitDazed = "Dazed";
inline constexpr std::string_view hitReturnDamage = "ReturnDamage";
inline constexpr std::string_view hitEnrage = "Enrage";
inline constexpr std::string_view hitDismantle = "Dismantle";
inline constexpr std::string_view hitLoseDmg = "LoseDmg";

// The no-effect ability the sheep spell writes into the fields it clears.
inline constexpr std::string_view normal = "Normal";
// What our catalogue writes into the carried-only fields 7, 8 and 13 and into
// abilities a card does not have; no rule knows it, so it has no effect.
inline constexpr std::string_view none = "None";

// The card template's text in the health, damage and class value labels until a
// value is written; readers treat a health or damage label reading it as "no stat".
inline constexpr std::string_view statPlaceholder = "30";

// Locked collection cards: the object name gets this prefix once per missing level,
// and the lock cover reads lockText followed directly by the unlock level.
inline constexpr std::string_view lockedNamePrefix = "zz";
inline constexpr std::string_view lockText = "Unlocked at \n Level";

// The catalogue text resource and the two tutorial deck resources.
inline constexpr std::string_view catalogueAsset = "AllCards";
inline constexpr std::string_view playerTutorialDeckAsset = "PlayerTutorialDeck";
inline constexpr std::string_view aiTutorialDeckAsset = "AITutorialDeck";

// The portrait of a card is the image resource with this prefix and field 2.
inline constexpr std::string_view portraitPrefix = "Avatar/";

// Every keyword of each table, for coverage checks and "is this word known" tests.
inline constexpr std::array<std::string_view, 4> allTypes{typeUnit, typeSpell, typeSpellDeploy,
                                                          typePeriodic};
inline constexpr std::array<std::string_view, 4> allBirths{birthAwake, birthSleep, birthInspireAtt,
                                                           birthInspireHp};
inline constexpr std::array<std::string_view, 15> allClasses{
    classTaunt,       classBasicDmg,
    classHeroDmg,     classJoker,
    classSpellDmg,    classAddShield,
    classHealer,      classAddHp,
    classAddDmg,      classSheep,
    classBlockDraw,   classCleaveDmg,
    classKillOneCard, classRemoveOneHandCard,
    classStealMana};
inline constexpr std::array<std::string_view, 5> allOnAttack{
    attackInspireAttk, attackInspireHp, attackLoseDmg, attackLoseHp, attackStunTarget};
inline constexpr std::array<std::string_view, 5> allOnDamageTaken{
    hitDazed, hitReturnDamage, hitEnrage, hitDismantle, hitLoseDmg};

// True when `word` is one of `table`, compared exactly (case included).
template <std::size_t N>
constexpr bool isOneOf(std::string_view word, const std::array<std::string_view, N>& table) {
  for (std::string_view entry : table) {
    if (entry == word) return true;
  }
  return false;
}

// The caption of a card class in the collection's detail view; a class without a
// caption of its own gets the "not defined" caption rather than nothing.
constexpr std::string_view classCaption(std::string_view cardClass) {
  if (cardClass == classTaunt) return "Class : Taunt \n \n";
  if (cardClass == classBasicDmg || cardClass == classHeroDmg) return "Class : Damage Dealer \n \n";
  if (cardClass == classJoker) return "Class : Cloner \n \n";
  if (cardClass == classSpellDmg) return "Class : Spell Damage \n \n";
  if (cardClass == classAddShield) return "Class : Shield \n \n";
  if (cardClass == classSheep) return "Class : Transform \n \n";
  if (cardClass == classBlockDraw) return "Class : Hand Block \n \n";
  return "Class : not defined(pls report). \n \n";
}

}  // namespace emberkin::kw
