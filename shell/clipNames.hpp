/*
 * Gives each sound clip and music track one compile-time name, so that the code asking for a sound
 * and the code providing it agree on the same string. The clip names are also gathered in one
 * array for code that must go through them all; the music tracks stand apart from it. The views
 * point at string literals, which live as long as the program, so they can be kept without
 * copying.
 */
#pragma once
// The names of the game's sound clips and music tracks, as the sound controller asks for them.
// Each clip is named after the controller's clip field; shell/soundSynth.cpp makes every one,
// and the window hands these names to its audio device.
#include <array>
#include <string_view>

namespace emberkin::clips {

inline constexpr std::string_view kButtonSelect = "buttonSelectSound";
inline constexpr std::string_view kDialog = "dialogSound";
inline constexpr std::string_view kTabButton = "tabButtonSound";
// The value has no "Sound" ending, unlike its neighbours, so a clip's string cannot be worked out
// from its constant's name; use the constant.
inline constexpr std::string_view kMatchFound = "matchFound";
inline constexpr std::string_view kMyTurn = "myTurnSound";
inline constexpr std::string_view kCardSelect = "cardSelectSound";
inline constexpr std::string_view kCardPlacement = "cardPlacementSound";
inline constexpr std::string_view kCardPlacementFailed = "cardPlacementFailedSound";
inline constexpr std::string_view kCardTargetSpawner = "cardTargetSpawnerSound";
inline constexpr std::string_view kCardTargetSpawnerFailed = "cardTargetSpawnerFailedSound";
inline constexpr std::string_view kCardAttack = "cardAttackSound";
inline constexpr std::string_view kCardSpellAttack = "cardSpellAttackSound";
inline constexpr std::string_view kCardDeath = "cardDeathSound";
inline constexpr std::string_view kCardSheep = "cardSheepSound";
inline constexpr std::string_view kCardJoker = "cardJokerSound";
inline constexpr std::string_view kStatChange = "statChangeSound";
// The four spell card clips are separate constants numbered from 1 and, like kMatchFound, carry no
// "Sound" ending.
inline constexpr std::string_view kSpellcard1 = "spellcard1";
inline constexpr std::string_view kSpellcard2 = "spellcard2";
inline constexpr std::string_view kSpellcard3 = "spellcard3";
inline constexpr std::string_view kSpellcard4 = "spellcard4";
inline constexpr std::string_view kTaunt = "tauntSound";
inline constexpr std::string_view kShield = "shieldSound";
inline constexpr std::string_view kTurnEnd = "turnEndSound";
inline constexpr std::string_view kRunningOutOfTime = "runningOutOfTimeSound";
inline constexpr std::string_view kSpawnCard = "spawnCardSound";
// The "e" of "end" is lower case here, while kTurnEnd has "turnEndSound"; a lookup that compares
// exact text fails on the other spelling.
inline constexpr std::string_view kGameEnd = "gameendSound";
inline constexpr std::string_view kOpenDialog = "openDialogSound";
// Not clip fields of the controller: the result screen's win and loss stings.
inline constexpr std::string_view kWin = "winSound";
inline constexpr std::string_view kLose = "loseSound";

// The size is written out and must grow with the list: 27 controller clips and the two stings make
// 29. One name too many for the size does not compile, but a size too large does, and fills the
// rest with empty names. A new constant above is not in the array until it is added here as well.
inline constexpr std::array<std::string_view, 29> kAll = {kButtonSelect,
                                                          kDialog,
                                                          kTabButton,
                                                          kMatchFound,
                                                          kMyTurn,
                                                          kCardSelect,
                                                          kCardPlacement,
                                                          kCardPlacementFailed,
                                                          kCardTargetSpawner,
                                                          kCardTargetSpawnerFailed,
                                                          kCardAttack,
                                                          kCardSpellAttack,
                                                          kCardDeath,
                                                          kCardSheep,
                                                          kCardJoker,
                                                          kStatChange,
                                                          kSpellcard1,
                                                          kSpellcard2,
                                                          kSpellcard3,
                                                          kSpellcard4,
                                                          kTaunt,
                                                          kShield,
                                                          kTurnEnd,
                                                          kRunningOutOfTime,
                                                          kSpawnCard,
                                                          kGameEnd,
                                                          kOpenDialog,
                                                          kWin,
                                                          kLose};

// Music tracks: the menu's music source and the board's.
inline constexpr std::string_view kMenuMusic = "menu_music";
// Neither music track is in kAll, so code that walks the array meets clips only and has to name
// the two tracks itself.
inline constexpr std::string_view kBoardMusic = "board_music";

}  // namespace emberkin::clips
