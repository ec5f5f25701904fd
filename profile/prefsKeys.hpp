#pragma once
// Every key of the stored preferences, spelled exactly as stored (case included, and
// "HighestDamageRecieved" with its historical spelling), with its kind and what the game
// reads when the key is absent. Players' stores already hold these spellings, so a key is
// never renamed.

#include <array>
#include <cstdint>
#include <string>

#include "engine/prefs.hpp"

namespace emberkin::prefkeys {

// A key holding text. `absent` is what the store reads for a missing key (always "");
// `emptyBecomes` is what the game writes when it finds the key empty ("" where it leaves it).
struct TextKey {
  const char* name;
  const char* absent;
  const char* emptyBecomes;
};

// A key holding an integer; a missing key reads as `absent` (always 0).
struct IntKey {
  const char* name;
  int32_t absent;
};

// --- who the player is ---
inline constexpr TextKey playername{"playername", "",
                                    ""};        // display name; guests are "Ghost" and a number
inline constexpr TextKey fbid{"fbid", "", ""};  // "0" for a guest, else the social identifier
inline constexpr TextKey LoginMode{"LoginMode", "",
                                   ""};     // "" nobody, "Guest", anything else = social
inline constexpr IntKey level{"level", 0};  // shown on the versus screen; 1 after a guest login

// The session of a signed-in player, given by the profile server's sign-in; every profile upload
// shows it. Gone with a logout, like everything stored.
inline constexpr TextKey AccessToken{"AccessToken", "", ""};

// Where the profile server and the pictures are, when the player set them (flags and the
// environment come first).
inline constexpr TextKey ProfileHost{"ProfileHost", "", ""};
inline constexpr TextKey PictureHost{"PictureHost", "", ""};

// --- experience ---
inline constexpr TextKey PlayerExp{"PlayerExp", "",
                                   "0"};      // points as decimal text; "" = no profile yet
inline constexpr IntKey pLevel{"pLevel", 0};  // the level as last received from the server

// --- statistics (all integers; absent counters start from 0) ---
inline constexpr IntKey Wins{"Wins", 0};
inline constexpr IntKey WinStreak{"WinStreak", 0};
inline constexpr IntKey LongestWinStreak{"LongestWinStreak", 0};
inline constexpr IntKey PvPMatches{"PvPMatches", 0};  // sent to the server as "MatchesPlayed"
inline constexpr IntKey BotMatches{"BotMatches", 0};
inline constexpr IntKey HighestDamageDone{"HighestDamageDone", 0};
inline constexpr IntKey HighestDamageRecieved{"HighestDamageRecieved", 0};
inline constexpr IntKey SpellCardsUsed{"SpellCardsUsed", 0};
inline constexpr IntKey TauntsDropped{"TauntsDropped", 0};
inline constexpr IntKey LongestMatchTime{"LongestMatchTime", 0};    // seconds
inline constexpr IntKey ShortestMatchTime{"ShortestMatchTime", 0};  // seconds; 0 = none recorded

// --- decks ---
inline constexpr TextKey MyDeck{"MyDeck", "", ""};                // the deck string; "" = no deck
inline constexpr TextKey AvailableCard{"AvailableCard", "", ""};  // the cards outside the deck

// --- settings ---
inline constexpr TextKey Bgsound{"Bgsound", "", "On"};    // "On" or "Off"
inline constexpr TextKey Sfxsound{"Sfxsound", "", "On"};  // "On" or "Off"
inline constexpr TextKey Tutorial{"Tutorial", "", "On"};  // "On" = offer the tutorial at start
// "HOST:PORT" of the relay of human matches; "" = the --relay flag, EMBERKIN_RELAY or the local one
inline constexpr TextKey RelayAddress{"RelayAddress", "", ""};

// --- the random opponent shown as the disguised bot ---
inline constexpr TextKey RnOpponentName{"RnOpponentName", "", ""};
inline constexpr TextKey RnOpponentId{"RnOpponentId", "", ""};
inline constexpr IntKey RnOpponentLevel{"RnOpponentLevel", 0};  // that profile's experience points

// --- version marker: "" means the store predates this version and is wiped once ---
inline constexpr TextKey versionReset{"1.6vReset", "", ""};
// What the version reset writes into the marker.
inline constexpr const char* versionResetDone = "false";

// Every key, for dumps and tests.
inline constexpr std::array<TextKey, 16> allTextKeys{
    playername,   fbid,        LoginMode,   PlayerExp,    MyDeck,         AvailableCard,
    Bgsound,      Sfxsound,    Tutorial,    RelayAddress, RnOpponentName, RnOpponentId,
    versionReset, AccessToken, ProfileHost, PictureHost};
inline constexpr std::array<IntKey, 14> allIntKeys{level,
                                                   pLevel,
                                                   Wins,
                                                   WinStreak,
                                                   LongestWinStreak,
                                                   PvPMatches,
                                                   BotMatches,
                                                   HighestDamageDone,
                                                   HighestDamageRecieved,
                                                   SpellCardsUsed,
                                                   TauntsDropped,
                                                   LongestMatchTime,
                                                   ShortestMatchTime,
                                                   RnOpponentLevel};

// Typed access, so a text key is never read as an integer by mistake. Each throws
// ek::PrefsError when the store cannot be read or written, like the store itself.
inline std::string get(ek::Prefs& prefs, const TextKey& key) { return prefs.getString(key.name); }
inline int32_t get(ek::Prefs& prefs, const IntKey& key) { return prefs.getInt(key.name); }
inline void set(ek::Prefs& prefs, const TextKey& key, const std::string& value) {
  prefs.setString(key.name, value);
}
inline void set(ek::Prefs& prefs, const IntKey& key, int32_t value) {
  prefs.setInt(key.name, value);
}

}  // namespace emberkin::prefkeys
