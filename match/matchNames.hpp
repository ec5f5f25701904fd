#pragma once
// The match's vocabulary: object names, tags, side texts, remote-call names, stored keys and
// server commands, spelled exactly as the rest of the game and the other client compare them.
#include <string_view>

#include "match/remoteCalls.hpp"

namespace emberkin::names {

// Sides.
inline constexpr std::string_view sideA = "A";
inline constexpr std::string_view sideB = "B";

// Battlefield holders (8 slots) and hand holders (6 slots).
inline constexpr std::string_view battlefieldA = "BattlefieldA";
inline constexpr std::string_view battlefieldRemoteA = "Battlefield_RemoteA";
inline constexpr std::string_view battlefieldB = "BattlefieldB";
inline constexpr std::string_view battlefieldRemoteB = "Battlefield_RemoteB";
inline constexpr std::string_view handA = "PlayerDeckA";
inline constexpr std::string_view handRemoteA = "PlayerDeck_RemoteA";
inline constexpr std::string_view handB = "PlayerDeckB";
inline constexpr std::string_view handRemoteB = "PlayerDeck_RemoteB";
inline constexpr int battlefieldSlots = 8;
inline constexpr int handSlots = 6;

// Tags of slots, cards and gods.
inline constexpr std::string_view tagOwnBattlefieldSlot = "Card Position_A";
inline constexpr std::string_view tagEnemyBattlefieldSlot = "Card Position_B";
inline constexpr std::string_view tagOwnHandSlot = "myDeck";
inline constexpr std::string_view tagEnemyHandSlot = "remoteDeck";
inline constexpr std::string_view tagCardA = "Enemy_CardA";
inline constexpr std::string_view tagCardB = "Enemy_CardB";
inline constexpr std::string_view tagGodA = "God_A";
inline constexpr std::string_view tagGodB = "God_B";
inline constexpr std::string_view tagDeckBuild = "deckBuild";

// Spawners: name and tag; also the tags of the hand holders they feed.
inline constexpr std::string_view deckA = "Deck_A";
inline constexpr std::string_view deckARemote = "Deck_A_Remote";
inline constexpr std::string_view deckB = "Deck_B";
inline constexpr std::string_view deckBRemote = "Deck_B_Remote";

// Mana objects (each carries its label).
inline constexpr std::string_view manaA = "ManaA";
inline constexpr std::string_view manaRemoteA = "Mana_RemoteA";
inline constexpr std::string_view manaB = "ManaB";
inline constexpr std::string_view manaRemoteB = "Mana_RemoteB";

// Shared objects found by name.
inline constexpr std::string_view networkManager = "NetworkManager";
inline constexpr std::string_view clock = "Clock";
inline constexpr std::string_view roundHolder = "roundHolder";
inline constexpr std::string_view soundManager = "SoundManager";
inline constexpr std::string_view menuMusicObject = "MainMenuBg";  // holds the menu music source
inline constexpr std::string_view boardMusicObject = "BoardBg";    // holds the board music source

// God picture names.
inline constexpr std::string_view god1 = "god1";
inline constexpr std::string_view god2 = "god2";
inline constexpr std::string_view godStartHealth = "30";

// The bot's identity in its deck message.
inline constexpr std::string_view botName = "AI";
inline constexpr std::string_view botFbid = "0";

// Remote calls of the set-up and the clock.
inline constexpr std::string_view rpcWriteDeckA = calls::writeDeckA;
inline constexpr std::string_view rpcWriteDeckB = calls::writeDeckB;
inline constexpr std::string_view rpcSpawnTheGod = calls::spawnTheGod;
inline constexpr std::string_view rpcPlayGodPlacementAnim = calls::playGodPlacementAnim;
inline constexpr std::string_view rpcGodStats = calls::godStats;
inline constexpr std::string_view rpcSpawnTheCard = calls::spawnTheCard;
inline constexpr std::string_view rpcChangeTurn = calls::changeTurn;
inline constexpr std::string_view rpcWakeupAllCards = calls::wakeupAllCards;

// Stored preferences read or changed by a match.
inline constexpr std::string_view prefMyDeck = "MyDeck";
inline constexpr std::string_view prefAvailableCard = "AvailableCard";
inline constexpr std::string_view prefBotMatches = "BotMatches";
inline constexpr std::string_view prefPlayerName = "playername";
inline constexpr std::string_view prefFbid = "fbid";
inline constexpr std::string_view prefPlayerExp = "PlayerExp";

// Profile-server commands sent by the match and the random deck (form field "command").
inline constexpr std::string_view formCommand = "command";
inline constexpr std::string_view cmdOutOfTime = "updateOutofTime";
inline constexpr std::string_view cmdRandomDeck = "updateRandomDeck";

// The end-turn control (a tap on it ends the local player's turn) and its texts.
inline constexpr std::string_view endTurnButton = "EndTurnButton";
inline constexpr std::string_view endTurnText = "End Turn";
inline constexpr std::string_view enemyTurnTextA = "Enemy's\n Turn";
inline constexpr std::string_view enemyTurnTextB = "Enemy's Turn";

}  // namespace emberkin::names
