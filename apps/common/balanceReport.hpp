#pragma once
// The balance report's figures: rates with Wilson score intervals, means with normal-theory
// intervals, all at 95 %, computed from a tally and written as report.json and report.html.
#include <nlohmann/json_fwd.hpp>
#include <string>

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

/// What the report says about the run it summarises.
struct ReportContext {
  uint64_t firstSeed = 1;
  int matches = 0;
  std::string policyA, policyB;
  std::string deckA, deckB;  // where each side's deck came from, as shown to the reader
};

/// The report as JSON: run, methods, sides, first player, rounds, match length, cards.
nlohmann::json reportJson(const BalanceTally& t, const ReportContext& c);
/// Makes the report folder `dir` if missing. False, with the reason in `error`, when it cannot
/// be made or is not a folder (checked before a run, so a long run never ends unwritten).
bool makeReportFolder(const std::string& dir, std::string& error);
/// Writes `dir`/report.json and `dir`/report.html (made if missing). False, with the reason in
/// `error`, when the folder or a file cannot be written.
bool writeReport(const std::string& dir, const nlohmann::json& report, std::string& error);

}  // namespace emberkin
