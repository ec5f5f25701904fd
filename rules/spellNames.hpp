#pragma once
// The spell handler's own words: the remote calls that replay a cast on the other client, the
// sounds and tutorial steps it asks for, the sequence names the log shows and the sheep
// portrait. The words it shares with the unit rules (stat words, depth profiles, the board
// object, the card-select sound) are in rules/ruleNames.hpp.
#include <string_view>

#include "match/remoteCalls.hpp"

namespace emberkin::spellnames {

// --- remote calls sent by a cast of the local player (replayed by the other client)
inline constexpr std::string_view rpcDoSpellDmgMove = calls::doSpellDmgMove;
inline constexpr std::string_view rpcDoSheepMove = calls::doSheepMove;
inline constexpr std::string_view rpcDoSpellGodAttack = calls::doSpellGodAttack;
inline constexpr std::string_view rpcDoBasicHealMove = calls::doBasicHealMove;
inline constexpr std::string_view rpcDoAddHpMove = calls::doAddHpMove;
inline constexpr std::string_view rpcDoAddDmgMove = calls::doAddDmgMove;
inline constexpr std::string_view rpcDoAddShieldMove = calls::doAddShieldMove;

// --- sounds (sound manager operations)
inline constexpr std::string_view sndCardSpellAttack = "play_CardSpellAttackSound";
inline constexpr std::string_view sndAddShield = "play_AddShieldSound";
inline constexpr std::string_view sndSpellCard1 = "play_spellcard1";
inline constexpr std::string_view sndSpellCard2 = "play_spellcard2";
inline constexpr std::string_view sndSpellCard3 = "play_spellcard3";
inline constexpr std::string_view sndSpellCard4 = "play_spellcard4";
inline constexpr std::string_view sndCardSheep = "play_CardSheepSound";

// --- tutorial steps a spell reports
inline constexpr std::string_view tutSend10th =
    "send10thTutorialComplete";  // with true at drag start, false on return
inline constexpr std::string_view tutEndAfterSpellCardUse = "endAfterSpellCardUse";
inline constexpr std::string_view tutSend11thCompleted = "send11thTutorialCompleted";

// --- timed sequences, by the names the log and dumps show
inline constexpr std::string_view seqSpellDamageEvent = "spellDamageEvent";
inline constexpr std::string_view seqSpellKillEvent = "spellKillEvent";
inline constexpr std::string_view seqGodDamageEvent = "goddamageEvent";
inline constexpr std::string_view seqSpellChangeStat = "spellChangeStat";
inline constexpr std::string_view seqSheep = "sheepAnim";
inline constexpr std::string_view seqRotating = "rotatingAnim";
inline constexpr std::string_view seqSpellReset = "spellResetDeck";
inline constexpr std::string_view seqSpellMove = "spellMove";

// --- the sheep's portrait word (the picture "Avatar/" + this)
inline constexpr std::string_view sheepPortrait = "sheep";

// --- the spell icons and glow the flight shows, made on the board when first needed
inline constexpr std::string_view ownSpellIcon = "SpellIcon_Own";
inline constexpr std::string_view enemySpellIcon = "SpellIcon_Enemy";
inline constexpr std::string_view spellGlow = "SpellGlow";
inline constexpr std::string_view spellAnimEffect = "SpellAnimEffect";

}  // namespace emberkin::spellnames
