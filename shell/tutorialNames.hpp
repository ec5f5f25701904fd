#pragma once
// The tutorial's names: the offer screen, the script's dialogs, pointers and touch blockers, the
// match manager's step notices (the rules and the clock call them by these names), and the
// one text the script writes itself.
#include <string_view>

namespace emberkin::tutnames {

// --- the offer screen and its neighbours
inline constexpr std::string_view tutorialScreen = "tutorialScreen";
inline constexpr std::string_view tutorialScreenExtras = "tutorialScreenExtras";
inline constexpr std::string_view skipButton = "SkipTutorialButton";
inline constexpr std::string_view startButton = "StartTutorialButton";
inline constexpr std::string_view loginScreenBackDrop = "loginScreenBackDrop";
// The login dialog and its place on screen, by the names the login screen gives them.
inline constexpr std::string_view loginDialog = "loginDialog";
inline constexpr std::string_view loginDialogIn = "loginDialogIn";

// --- the script's objects
inline constexpr std::string_view tutorialRoot = "Tutorial";  // carries TutorialManager
inline constexpr std::string_view tutorialDialog1 = "tutorialDialog1";
inline constexpr std::string_view tutorialDialog2 = "tutorialDialog2";
inline constexpr std::string_view tutorialDialog3 = "tutorialDialog3";
inline constexpr std::string_view tutorialDialog4 = "tutorialDialog4";
inline constexpr std::string_view tutorialDialog5 = "tutorialDialog5";
inline constexpr std::string_view tutorialDialog6 = "tutorialDialog6";
inline constexpr std::string_view tutorialDialog7 = "tutorialDialog7";
inline constexpr std::string_view tutorialDialog8 = "tutorialDialog8";
inline constexpr std::string_view tutorialDialog9 = "tutorialDialog9";
inline constexpr std::string_view tutorialDialog11 = "tutorialDialog11";
inline constexpr std::string_view tutorialDialog12 = "tutorialDialog12";
inline constexpr std::string_view tutorialDialog13 = "tutorialDialog13";
inline constexpr std::string_view attackGodDialog = "attackGodDialog";
inline constexpr std::string_view dialog1NextButton = "dialog1NextButton";
inline constexpr std::string_view nextButtonDialog2 = "nextButtonDialog2";
inline constexpr std::string_view dialog3NextButton = "dialog3NextButton";
inline constexpr std::string_view endturnDesc = "endturnDesc";
inline constexpr std::string_view endTutorialButton = "TutorialEndButton";

// The touch blockers; the first six are the ones the play modes hide before other matches.
inline constexpr std::string_view boxColliderOverPlayerHand = "boxColliderOverPlayerHand";
inline constexpr std::string_view boxColliderOverEndTurn = "boxColliderOverEndTurn";
inline constexpr std::string_view boxColliderOverDeck = "boxColliderOverDeck";
inline constexpr std::string_view boxColliderOverGod = "boxColliderOverGod";
inline constexpr std::string_view boxColliderOverTwoCards = "boxColliderOverTwoCards";
inline constexpr std::string_view boxColliderOverOneCard = "boxColliderOverOneCard";
inline constexpr std::string_view boxColliderOverEnemyBattlefield =
    "boxColliderOverEnemyBattlefield";

// --- the end-turn hint the script writes once the gods have been attacked
inline constexpr std::string_view endTurnHint = "Hit end turn when you want to end this round";
inline constexpr std::string_view logGameName = "Game Name :";

// --- the match manager's step notices, as the rules and the clock name them
inline constexpr std::string_view send4thTutorialComplete = "send4thTutorialComplete";
inline constexpr std::string_view TurnoffDialogs = "TurnoffDialogs";
inline constexpr std::string_view send9thTutorialCompleted = "send9thTutorialCompleted";
inline constexpr std::string_view send5thTutorialComplete = "send5thTutorialComplete";
inline constexpr std::string_view endTurnAfter6Cards = "endTurnAfter6Cards";
inline constexpr std::string_view send6thTutorialComplete = "send6thTutorialComplete";
inline constexpr std::string_view send7thTutorialComplete = "send7thTutorialComplete";
inline constexpr std::string_view sendTauntKilledComplete = "sendTauntKilledComplete";
inline constexpr std::string_view goddamageEvent = "goddamageEvent";
inline constexpr std::string_view send8thTutorialComplete = "send8thTutorialComplete";
inline constexpr std::string_view send8thTutorialCompleted = "send8thTutorialCompleted";
inline constexpr std::string_view send9thTutorialComplete = "send9thTutorialComplete";
inline constexpr std::string_view send11thTutorialComplete = "send11thTutorialComplete";
inline constexpr std::string_view send11thTutorialCompleted = "send11thTutorialCompleted";
inline constexpr std::string_view endAfterSpellCardUse = "endAfterSpellCardUse";
inline constexpr std::string_view send12thTutorialComplete = "send12thTutorialComplete";
inline constexpr std::string_view dropCardTutorialHandler = "dropCardTutorialHandler";

// --- sequences, by the names dumps and logs show
inline constexpr std::string_view seqStartTutorialMatch = "startTutorialMatch";
inline constexpr std::string_view seqSkipTutorial = "skipTutorial";

}  // namespace emberkin::tutnames
