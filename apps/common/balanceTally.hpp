#pragma once
// The counts behind the balance report: what one match showed (which cards each side held,
// played, hurt with and was left holding, who won and when), and their sums over many matches.
// Every sum is of whole numbers, so tallies kept on several threads merge to exactly the same
// figures whatever the number of threads.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match/matchObserver.hpp"

namespace emberkin {

/// One side's part of one match, by card name.
struct SideRecord {
  std::map<std::string, int> inDeck;         // copies in the deck dealt
  std::map<std::string, int> plays;          // times played
  std::map<std::string, int64_t> damage;     // points taken from the opponent's cards and god
  std::map<std::string, int64_t> godDamage;  // of which from the god
  std::map<std::string, int> endInHand;      // copies still in the hand when a god fell
  std::map<int, int> deckMana;               // mana cost -> copies in the deck dealt
  std::vector<int> unusedMana;               // the mana left at the end of each of its turns
};

/// What one match showed; filled by the rules' reports while it runs and by the board at its end.
struct MatchRecord : MatchObserver {
  std::array<SideRecord, 2> sides;  // A, B
  void cardPlayed(std::string_view side, const std::string& cardName) override;
  void damageDone(std::string_view side, const std::string& cardName, int32_t points,
                  bool toGod) override;
  static size_t indexOf(std::string_view side) { return side == "B" ? 1 : 0; }
};

/// A card's sums over the matches in which its side held it.
struct CardTally {
  int64_t deckMatches = 0, deckWins = 0;      // matches with the card in the deck, and won
  int64_t playedMatches = 0, playedWins = 0;  // matches in which it was played, and won
  int64_t plays = 0;                          // times played
  int64_t damage = 0, damageSquares = 0;      // per played match: the sum and sum of squares
  int64_t godDamage = 0;                      // the part of `damage` taken from gods
  int64_t endInHand = 0;                      // copies left in hand at the end
  int64_t endInHandMatches = 0;               // matches that ended with one in hand
  void merge(const CardTally& o);
};

/// Whole-number sums of a quantity over matches, and its histogram.
struct Distribution {
  int64_t count = 0, sum = 0, squares = 0;
  std::map<int64_t, int64_t> histogram;  // value (or bin start) -> matches
  void add(int64_t value, int64_t bin);
  void merge(const Distribution& o);
};

struct BalanceTally {
  int64_t matches = 0;  // every match played, errors included
  int64_t errors = 0;   // matches that logged an error, did not end or named no winner;
                        // not counted below
  int64_t winsA = 0, winsB = 0;
  Distribution rounds;      // the round number at the end, bins of one round
  Distribution matchTicks;  // match length in 1/60 s ticks, bins of kSecondsBin seconds
  std::array<std::map<std::string, CardTally>, 2> cards;  // by side, then card name
  std::array<std::map<int64_t, int64_t>, 2> manaCurve;   // by side: mana cost -> copies dealt
  std::array<Distribution, 2> unusedMana;  // by side: mana left per turn, bins of one mana
  static constexpr int64_t kTicksPerSecond = 60;
  static constexpr int64_t kSecondsBin = 30;

  /// Adds an ended match won by `winner` ("A" or "B"); its length in ticks and its record.
  void addMatch(const std::string& winner, int rounds, int64_t ticks, const MatchRecord& record);
  void addError() {
    ++matches;
    ++errors;
  }
  void merge(const BalanceTally& o);
};

/// A tally as JSON and back, for runs spread over machines (`emberkin-sim merge`); the numbers
/// are whole, so a tally read back merges exactly as the one written. tallyFromJson throws
/// std::runtime_error naming what is wrong with a file that is not a tally.
nlohmann::json tallyToJson(const BalanceTally& t);
BalanceTally tallyFromJson(const nlohmann::json& j);

}  // namespace emberkin
