#pragma once
// The card rules' own words: remote-call names, the stat and flag words of the stat-change
// sequence, tutorial steps, sound and depth operation names, sequence names and log texts.
// The other client, the tutorial and the sound manager compare these exactly.
#include <string_view>

#include "match/remoteCalls.hpp"
#include "presentation/presentationNames.hpp"

namespace emberkin::rulenames {

// --- remote calls sent by placement, attacks and deploy skills (replayed by the other client)
inline constexpr std::string_view rpcPlayCardPlacementAnimation = calls::playCardPlacementAnimation;
inline constexpr std::string_view rpcDoBasicDmgMove = calls::doBasicDmgMove;
inline constexpr std::string_view rpcDoBasicGodAttack = calls::doBasicGodAttack;
inline constexpr std::string_view rpcDoKillOneCard = calls::doKillOneCard;
inline constexpr std::string_view rpcDoRemoveOneHandCard = calls::doRemoveOneHandCard;
inline constexpr std::string_view rpcDoJokerMove = calls::doJokerMove;

// --- the stat-change sequence: which number changed and which way
inline constexpr std::string_view statDamage = "damage";
inline constexpr std::string_view statHealth = "health";
inline constexpr std::string_view statShield = "shield";
inline constexpr std::string_view statMyHealth = "myhealth";  // the attacker's own health
inline constexpr std::string_view flagIncrease = "increase";
inline constexpr std::string_view flagDecrease = "decrease";

// --- inspire: which stat of the nearest friendly unit grows
inline constexpr std::string_view inspireHealth = "Health";
inline constexpr std::string_view inspireDamage = "Damage";

// --- tutorial steps the rules report (the tutorial's operations of the same names)
inline constexpr std::string_view tutSend12th = "send12thTutorialComplete";
inline constexpr std::string_view tutSend4th = "send4thTutorialComplete";
inline constexpr std::string_view tutTurnoffDialogs = "TurnoffDialogs";
inline constexpr std::string_view tutSend9thCompleted = "send9thTutorialCompleted";
inline constexpr std::string_view tutSend9th = "send9thTutorialComplete";
inline constexpr std::string_view tutSend5th = "send5thTutorialComplete";
inline constexpr std::string_view tutEndTurnAfter6Cards = "endTurnAfter6Cards";
inline constexpr std::string_view tutSend11th = "send11thTutorialComplete";
inline constexpr std::string_view tutSend8th = "send8thTutorialComplete";
inline constexpr std::string_view tutSend8thCompleted = "send8thTutorialCompleted";
inline constexpr std::string_view tutSend6th = "send6thTutorialComplete";
inline constexpr std::string_view tutSendTauntKilled = "sendTauntKilledComplete";
inline constexpr std::string_view tutSend7th = "send7thTutorialComplete";
inline constexpr std::string_view tutGodDamageEvent = "goddamageEvent";
inline constexpr std::string_view tutGameNamePrefix = "Game Name :";

// --- sound manager operations the rules ask for
inline constexpr std::string_view sndCardSelect = "play_CardSelectSound";
inline constexpr std::string_view sndCardPlacement = "play_CardPlacementSound";
inline constexpr std::string_view sndCardPlacementFailed = "play_CardPlacementFailedSound";
inline constexpr std::string_view sndCardAttack = "play_CardAttackSound";
inline constexpr std::string_view sndStatChange = "play_StatChangeSound";
inline constexpr std::string_view sndTaunt = "play_tauntSound";
inline constexpr std::string_view sndCardJoker = "play_CardJokerSound";

// --- depth profiles of a card (the depth handler's operations)
inline constexpr std::string_view depthOnBB = presnames::depthOnBB;
inline constexpr std::string_view liftCard = presnames::liftCard;

// --- effect templates a card's landing, a hit and a death show
inline constexpr std::string_view fxPlacement = "CardPlacementEffect";
inline constexpr std::string_view fxDeployPlacement = "DeployPlacementEffect";
inline constexpr std::string_view fxHit = "CardAttackEffect";
inline constexpr std::string_view fxDeath = "CardDeathEffect";

// --- the board object shaken by heavy hits
inline constexpr std::string_view boardObject = "Board";

// --- timed sequences, by the names the log and dumps show
inline constexpr std::string_view seqResetDeck = "resetDeck";
inline constexpr std::string_view seqDamageEvent = "damageEvent";
inline constexpr std::string_view seqKillEvent = "killEvent";
inline constexpr std::string_view seqChangeStat = "changeStat";
inline constexpr std::string_view seqShaker = "shaker";
inline constexpr std::string_view seqGodCheck = "godCheck";
inline constexpr std::string_view seqSpellDeployAnim = "spellDeployAnim";
inline constexpr std::string_view seqBasicAnim = "basicAnim";

// --- what the match end logs until it exists
inline constexpr std::string_view logKillGod = "killGod ";

}  // namespace emberkin::rulenames
