#pragma once
// The balance report's figures: rates with Wilson score intervals, means with normal-theory
// intervals, all at 95 %, computed from a tally and written as report.json and report.html.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "apps/common/balanceTally.hpp"

namespace emberkin {

struct Interval {
  double low = 0, high = 0;
};

/// The 95 % Wilson score interval of `hits` out of `n`; [0, 1] when n is 0.
Interval wilson(int64_t hits, int64_t n);
/// The 95 % normal interval of a mean from the sum and sum of squares of `n` whole numbers
/// (mean ± 1.96 · s / √n with the sample deviation s); the mean alone when n < 2.
Interval normalMean(int64_t n, int64_t sum, int64_t squares, double scale = 1);

/// The 95 % interval of the difference of two rates, later minus earlier (Newcombe's hybrid
/// score interval, from the two Wilson intervals).
Interval rateDifference(int64_t hitsBefore, int64_t nBefore, int64_t hitsAfter, int64_t nAfter);

/// What the report says about the run it summarises.
struct ReportContext {
  uint64_t firstSeed = 1;
  int matches = 0;
  std::string policyA, policyB;
  std::string deckA, deckB;  // where each side's deck came from, as shown to the reader
  std::string catalogue;     // the fingerprint of the card catalogue the matches dealt from
  std::string version = EMBERKIN_VERSION;  // the program's release
  int level = 1;             // the player's level the decks were dealt at
  /// The context as JSON and back (a tally file carries it to `emberkin-sim merge`).
  nlohmann::json toJson() const;
  static ReportContext fromJson(const nlohmann::json& j);
};

/// The report as JSON: run, methods, sides, first player, rounds, match length, cards (with
/// the win rate when absent from the deck), the mana curve and the mana left unused per turn.
nlohmann::json reportJson(const BalanceTally& t, const ReportContext& c);

/// Adds to `report` the comparison with a run of the same seeds on a second catalogue (its
/// fingerprint `catalogue`): overall and per card and side, the change of the win rate with
/// its interval, and whether it is significant (the interval leaves out 0).
void addComparison(nlohmann::json& report, const BalanceTally& before, const BalanceTally& after,
                   const std::string& catalogue);

/// One pairing of the deck-against-deck table: side A's deck against side B's.
struct DeckPairing {
  std::string deckA, deckB;  // the decks' names (their files')
  BalanceTally tally;
};
/// Adds the deck-against-deck table: side A's win rate for each pairing.
void addDeckTable(nlohmann::json& report, const std::vector<std::string>& decks,
                  const std::vector<DeckPairing>& pairings, int matchesPerPairing);
/// Makes the report folder `dir` if missing. False, with the reason in `error`, when it cannot
/// be made or is not a folder (checked before a run, so a long run never ends unwritten).
bool makeReportFolder(const std::string& dir, std::string& error);
/// Writes `dir`/report.json and `dir`/report.html (made if missing). False, with the reason in
/// `error`, when the folder or a file cannot be written.
bool writeReport(const std::string& dir, const nlohmann::json& report, std::string& error);

}  // namespace emberkin
