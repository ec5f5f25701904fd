/*
 * Turns the tallies of many simulated matches into a JSON report and writes it as data and as a
 * page. reportJson builds the tree from small helpers: rate pairs a share with its wilson
 * interval, mean pairs an average with its normalMean interval. writeReport then saves that one
 * tree twice, so both files show the same numbers. The tallies are whole-number counts, sums and
 * sums of squares; division happens only here.
 */
#include "apps/common/balanceReport.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "apps/common/reportPage.hpp"

namespace emberkin {

namespace {

constexpr double kZ = 1.959963984540054;  // the two-sided 95 % point of the normal

using nlohmann::json;

json interval(const Interval& i) { return json::array({i.low, i.high}); }

// A rate with its interval; a rate of nothing is null, with the whole range as its interval.
json rate(int64_t hits, int64_t n) {
  json j{{"n", n}, {"hits", hits}, {"ci", interval(wilson(hits, n))}};
  j["rate"] = n > 0 ? json(static_cast<double>(hits) / static_cast<double>(n)) : json(nullptr);
  return j;
}

// The sums stay in whole units and scale is applied to the results, as when ticks are shown as
// seconds.
json mean(int64_t n, int64_t sum, int64_t squares, double scale = 1) {
  json j{{"n", n}, {"ci", interval(normalMean(n, sum, squares, scale))}};
  j["mean"] =
      n > 0 ? json(static_cast<double>(sum) / static_cast<double>(n) * scale) : json(nullptr);
  return j;
}

// The table is a map, so the rows come out sorted by card name and equal tallies give equal
// reports.
json cardsOf(const std::map<std::string, CardTally>& table) {
  json rows = json::array();
  for (const auto& [name, t] : table) {
    rows.push_back({
        {"card", name},
        {"inDeck", rate(t.deckWins, t.deckMatches)},
        {"whenPlayed", rate(t.playedWins, t.playedMatches)},
        {"plays", t.plays},
        {"damage",
         {{"total", t.damage},
          {"toGods", t.godDamage},
          {"perPlayedMatch", mean(t.playedMatches, t.damage, t.damageSquares)}}},
        {"endInHand",
         {{"copies", t.endInHand}, {"matches", rate(t.endInHandMatches, t.deckMatches)}}},
    });
  }
  return rows;
}

// Keys are the lower edges of the bins. Only bins present in the map are listed, so a gap between
// two rows means no entry there.
json histogram(const std::map<int64_t, int64_t>& h, int64_t width) {
  json bins = json::array();
  for (const auto& [from, n] : h)
    bins.push_back({{"from", from}, {"to", from + width}, {"count", n}});
  return bins;
}

}  // namespace

// Stays useful for small counts and for rates at the ends: 5 of 10 gives about 0.24 to 0.76, and 0
// of 10 gives 0 to about 0.28, where a plain normal interval would shrink to a point.
Interval wilson(int64_t hits, int64_t n) {
  if (n <= 0) return {0, 1};
  const double p = static_cast<double>(hits) / static_cast<double>(n), nn = static_cast<double>(n);
  const double z2 = kZ * kZ;
  const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
  const double half = kZ * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn)) / (1 + z2 / nn);
  // Rounding must not put the interval past the rate it is about, at 0 or 1 above all.
  return {std::clamp(std::min(centre - half, p), 0.0, 1.0),
          std::clamp(std::max(centre + half, p), 0.0, 1.0)};
}

Interval normalMean(int64_t n, int64_t sum, int64_t squares, double scale) {
  if (n <= 0) return {0, 0};
  const double nn = static_cast<double>(n), m = static_cast<double>(sum) / nn;
  // One value has no sample variance, and n - 1 would divide by zero, so the interval is the value
  // itself.
  if (n < 2) return {m * scale, m * scale};
  // The sample variance from whole-number sums: (Σx² − (Σx)²/n) / (n − 1), never below 0.
  const double var =
      std::max(0.0, (static_cast<double>(squares) - static_cast<double>(sum) * m) / (nn - 1));
  // For the values 2, 4 and 6 the sums are 12 and 56, the mean 4 and the variance (56 - 48) / 2 =
  // 4, so the interval is about 1.74 to 6.26.
  const double half = kZ * std::sqrt(var / nn);
  return {(m - half) * scale, (m + half) * scale};
}

json reportJson(const BalanceTally& t, const ReportContext& c) {
  const int64_t ended = t.winsA + t.winsB;
  const double perTick = 1.0 / BalanceTally::kTicksPerSecond;
  json first = rate(t.winsA, ended);
  const Interval fi = wilson(t.winsA, ended);
  first["side"] = "A";
  // The share of wins above one half: 60 wins of 100 give 0.1. Without a counted match it is null
  // and its interval runs from -0.5 to 0.5.
  first["advantage"] = ended > 0 ? json(static_cast<double>(t.winsA) / ended - 0.5) : json(nullptr);
  first["advantageCi"] = json::array({fi.low - 0.5, fi.high - 0.5});
  return {
      {"run",
       {{"firstSeed", c.firstSeed},
        {"lastSeed", c.firstSeed + static_cast<uint64_t>(std::max(c.matches, 1)) - 1},
        {"matches", t.matches},
        {"counted", ended},
        {"errors", t.errors},
        {"policyA", c.policyA},
        {"policyB", c.policyB},
        {"deckA", c.deckA},
        {"deckB", c.deckB}}},
      {"methods",
       {{"level", 0.95},
        {"rates", "Wilson score interval"},
        {"means", "normal interval: mean ± 1.96 · s / √n, s the sample standard deviation"},
        {"counted", "matches that ended without an error; errors are only counted"}}},
      {"sides", {{"A", rate(t.winsA, ended)}, {"B", rate(t.winsB, ended)}}},
      {"firstPlayer", first},
      {"rounds",
       {{"mean", mean(t.rounds.count, t.rounds.sum, t.rounds.squares)},
        {"histogram", histogram(t.rounds.histogram, 1)}}},
      {"matchSeconds",
       {{"mean", mean(t.matchTicks.count, t.matchTicks.sum, t.matchTicks.squares, perTick)},
        {"binSeconds", BalanceTally::kSecondsBin},
        {"histogram", histogram(t.matchTicks.histogram, BalanceTally::kSecondsBin)}}},
      {"cards", {{"A", cardsOf(t.cards[0])}, {"B", cardsOf(t.cards[1])}}},
  };
}

bool makeReportFolder(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The return value of create_directories is not used, because it is also false for a folder that
  // already exists.
  if (ec || !fs::is_directory(dir)) {
    error = "cannot make the report folder " + dir + ": " + (ec ? ec.message() : "not a folder");
    return false;
  }
  return true;
}

bool writeReport(const std::string& dir, const json& report, std::string& error) {
  namespace fs = std::filesystem;
  if (!makeReportFolder(dir, error)) return false;
  const std::pair<const char*, std::string> files[] = {
      {"report.json", report.dump(2) + "\n"},
      {"report.html", reportPage(report)},
  };
  // Written in order, stopping at the first failure, so report.json may be there without a new
  // report.html.
  for (const auto& [name, text] : files) {
    const fs::path path = fs::path(dir) / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, so that a failure while flushing the last buffered text is noticed
    // too.
    out.close();
    if (!out) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

}  // namespace emberkin
