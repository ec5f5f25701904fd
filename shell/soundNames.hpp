#pragma once
// The sound and settings words: the sound manager's operations (which the rules and the match
// name when they ask for a sound), the object names and tags the settings toggles are found by,
// and the stored values of the two toggles. Compared exactly.
#include <string_view>

#include "match/matchNames.hpp"

namespace emberkin::soundnames {

// --- objects
inline constexpr std::string_view soundManagerObject = "SoundManager";
// The music sources' holders, which the match looks up by these names too.
inline constexpr std::string_view menuMusicObject = names::menuMusicObject;
inline constexpr std::string_view boardMusicObject = names::boardMusicObject;
inline constexpr std::string_view settingsPanel = "SettingsPanel";
inline constexpr std::string_view musicToggle = "MusicToggle";
inline constexpr std::string_view effectsToggle = "EffectsToggle";

// --- which toggle a SettingsManager runs, by its object's tag
inline constexpr std::string_view tagMusic = "Bgm";
inline constexpr std::string_view tagEffects = "Sfx";

// --- the stored values of "Bgsound" and "Sfxsound"
inline constexpr std::string_view on = "On";
inline constexpr std::string_view off = "Off";

// --- the sound manager's operations
inline constexpr std::string_view opButtonTap = "play_ButtonTapSound";
inline constexpr std::string_view opDialogAnim = "play_DialogAnimSound";
inline constexpr std::string_view opManaCardButton = "play_ManaCardButtonSound";
inline constexpr std::string_view opMatchFound = "play_MatchFound";
inline constexpr std::string_view opMyTurn = "play_MyTurnSound";
inline constexpr std::string_view opCardSelect = "play_CardSelectSound";
inline constexpr std::string_view opCardPlacement = "play_CardPlacementSound";
inline constexpr std::string_view opCardAttack = "play_CardAttackSound";
inline constexpr std::string_view opCardSpellAttack = "play_CardSpellAttackSound";
inline constexpr std::string_view opCardJoker = "play_CardJokerSound";
inline constexpr std::string_view opTaunt = "play_tauntSound";
inline constexpr std::string_view opSpellcard1 = "play_spellcard1";
inline constexpr std::string_view opSpellcard2 = "play_spellcard2";
inline constexpr std::string_view opSpellcard3 = "play_spellcard3";
inline constexpr std::string_view opSpellcard4 = "play_spellcard4";
inline constexpr std::string_view opAddShield = "play_AddShieldSound";
inline constexpr std::string_view opCardSheep = "play_CardSheepSound";
inline constexpr std::string_view opOpeningDialog = "play_OpeningDialogSound";
inline constexpr std::string_view opBackgroundMusic = "play_BackgroundMusic";
inline constexpr std::string_view opRunningOutOfTime = "play_RunningOutOfTimeSound";
inline constexpr std::string_view opSpawnCard = "play_SpawnCardSound";
inline constexpr std::string_view opCardPlacementFailed = "play_CardPlacementFailedSound";
inline constexpr std::string_view opStatChange = "play_StatChangeSound";
inline constexpr std::string_view opGameEnd = "play_gameendSound";
inline constexpr std::string_view opCardDeath = "play_CardDeathSound";
inline constexpr std::string_view opTurnEnd = "play_TurnEndSound";
inline constexpr std::string_view opCardTargetSpawner = "play_CardTargetSpawnerSound";
inline constexpr std::string_view opCardTargetSpawnerFailed = "play_CardTargetSpawnerFailedSound";

}  // namespace emberkin::soundnames
