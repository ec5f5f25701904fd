#pragma once
// One card as a line of text: 19 fields separated by single spaces, an underscore
// standing for a space inside the text fields. The catalogue, the stored decks, the
// tutorial decks and the decks the two clients exchange all use this form.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/cardResult.hpp"

namespace emberkin {

inline constexpr int cardLineFieldCount = 19;

// What each field of a card line means, by field number; used in error messages.
inline constexpr std::array<std::string_view, cardLineFieldCount> cardLineFieldMeanings{
    "name",
    "type",
    "portrait",
    "mana cost",
    "health",
    "damage",
    "birth ability",
    "on-turn ability",
    "on-enemy-turn ability",
    "class",
    "class value",
    "on-attack ability",
    "on-damage-taken ability",
    "death ability",
    "one-word description",
    "full description",
    "unlock level",
    "story",
    "card id"};

// The largest value of each number field. The rules add and subtract these numbers, and a
// card is read from outside the game (a stored deck, a deck the other client sends), so a line
// beyond them is refused wherever it comes from; no card of the game comes near them.
inline constexpr std::int32_t cardManaMax = 99;    // field 3
inline constexpr std::int32_t cardStatMax = 999;   // fields 4, 5 and 10: health, damage, value
inline constexpr std::int32_t cardLevelMax = 999;  // field 16: unlock level
inline constexpr std::int32_t cardIdMax = 999999;  // field 18

// The largest value number field `field` may hold; 0 for a field that is no number.
constexpr std::int32_t cardNumberMax(int field) {
  switch (field) {
    case 3: return cardManaMax;
    case 4:
    case 5:
    case 10: return cardStatMax;
    case 16: return cardLevelMax;
    case 18: return cardIdMax;
    default: return 0;
  }
}

// A card line read into typed fields. Text fields (cardName, onewordDesc, fullDesc,
// storymode) hold spaces where the line has underscores; keywords are kept verbatim.
struct CardLine {
  std::string cardName;                   // 0
  std::string cardType;                   // 1
  std::string portrait;                   // 2: image resource "Avatar/" + this word
  std::int32_t mana = 0;                  // 3
  std::int32_t health = 0;                // 4: 0 means the card has no health
  std::int32_t damage = 0;                // 5: 0 means the card has no damage
  std::string cardBirthAbility;           // 6
  std::string cardOnTurnAbility;          // 7: carried, read by no rule
  std::string cardOnEnemyTurnAbility;     // 8: carried, read by no rule
  std::string cardSpellAbility;           // 9: the class
  std::int32_t cardSpellAbilityStat = 0;  // 10: the class value
  std::string cardOnAttackAbility;        // 11
  std::string cardOnDamageTakenAbility;   // 12
  std::string cardDeathAbility;           // 13: carried, read by no rule
  std::string onewordDesc;                // 14
  std::string fullDesc;                   // 15
  std::int32_t cardLevel = 0;             // 16: unlock level
  std::string storymode;                  // 17
  std::int32_t cardID = 0;                // 18

  bool operator==(const CardLine&) const = default;
};

// Every "_" turned into a space.
std::string underscoresToSpaces(std::string_view text);

// Every space turned into "_".
std::string spacesToUnderscores(std::string_view text);

// Reads one card line. `lineNumber` and `source` only name the line in the error
// message ("AllCards line 7: field 4 (health) is not a number: 'x'"). A single
// trailing "\r" is ignored. Refused, with the field named: fewer or more than 19
// fields, an empty field, a line feed inside the line, a number field that is not
// plain decimal digits (signs included), a number above its field's largest value
// (cardNumberMax), and a mana cost written with a leading zero. Keyword fields are not checked
// against the vocabulary: an unknown word is legal and simply has no effect in play.
CardResult<CardLine> parseCardLine(std::string_view text, int lineNumber,
                                   std::string_view source = "AllCards");

// Why parseCardLine refuses `text`, or nothing when it reads: the same check and message,
// without handing back (and so copying) the card.
std::optional<CardDataError> cardLineError(std::string_view text, int lineNumber,
                                           std::string_view source = "AllCards");

// Writes a card back as a line: spaces become "_" in every field, numbers are plain
// decimal. Any card that parseCardLine produced comes back as a line that parses to
// the same card; a card with an empty field, a line feed or a negative number gives
// a line that parseCardLine refuses.
std::string formatCardLine(const CardLine& card);

// A piece of a text split at line feeds, with its 1-based line number in the text.
struct NumberedLine {
  int number = 0;
  std::string text;
};

// Splits at line feeds (character 10), drops one trailing "\r" from each piece and
// skips the pieces left empty, so a trailing line feed yields no extra line.
std::vector<NumberedLine> splitNumberedLines(std::string_view text);

// As splitNumberedLines, keeping only the texts.
std::vector<std::string> splitLines(std::string_view text);

// Joins lines with single line feeds, none before the first or after the last: the
// deck string form.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace emberkin
