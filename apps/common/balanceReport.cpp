/*
 * Turns a tally of finished matches into the report's JSON and puts it on disk. reportJson builds
 * the base document from the tally and the run's context; addComparison and addDeckTable then each
 * add one member of their own to that document, and writeReport stores it as JSON and as a page.
 * Rates get their intervals from wilson and means from normalMean, while changes between two runs
 * go through rateDifference, which is itself built on wilson. Win rates are taken over winsA +
 * winsB, so matches that ended in an error stay out of them. A figure with nothing behind it is
 * written as null, but its interval is still a pair of numbers.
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

// `scale` changes the unit of the mean and its interval only; the sums stay in their own unit. For
// 2 matches of 7200 ticks together and a scale of 1/60 the mean is 3600 / 60 = 60 seconds. With n
// = 0 the mean is null and the interval [0, 0].
json mean(int64_t n, int64_t sum, int64_t squares, double scale = 1) {
  json j{{"n", n}, {"ci", interval(normalMean(n, sum, squares, scale))}};
  j["mean"] =
      n > 0 ? json(static_cast<double>(sum) / static_cast<double>(n) * scale) : json(nullptr);
  return j;
}

// `sideWins` of `counted` matches: a card's side won the rest of them without it in the deck.
json cardsOf(const std::map<std::string, CardTally>& table, int64_t sideWins, int64_t counted) {
  // The matches without the card are found by subtraction, so `sideWins` must belong to the side
  // whose table this is. With 60 wins in 100 counted matches and a card in the deck for 40 of
  // them, 25 won, the absent rate is 35 of 60.
  json rows = json::array();
  for (const auto& [name, t] : table) {
    rows.push_back({
        {"card", name},
        {"inDeck", rate(t.deckWins, t.deckMatches)},
        {"absent", rate(sideWins - t.deckWins, counted - t.deckMatches)},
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

// `width` must be the bin width the tally was filled with, since the map holds only the start of
// each bin: start 60 and width 30 give 60 to 90. Bins come out in ascending order, and a bin
// nothing fell into is left out rather than written as 0.
json histogram(const std::map<int64_t, int64_t>& h, int64_t width) {
  json bins = json::array();
  for (const auto& [from, n] : h)
    bins.push_back({{"from", from}, {"to", from + width}, {"count", n}});
  return bins;
}

json manaCurveOf(const std::map<int64_t, int64_t>& curve) {
  // The total has to be known before the first share can be written, hence two passes. Counts of 6
  // and 18 give shares of 0.25 and 0.75.
  int64_t all = 0;
  for (const auto& [mana, n] : curve) all += n;
  json bins = json::array();
  for (const auto& [mana, n] : curve)
    bins.push_back({{"from", mana}, {"to", mana + 1}, {"count", n},
                    {"share", all ? json(static_cast<double>(n) / all) : json(nullptr)}});
  return bins;
}

json difference(int64_t h1, int64_t n1, int64_t h2, int64_t n2) {
  const Interval d = rateDifference(h1, n1, h2, n2);
  json j{{"before", rate(h1, n1)}, {"after", rate(h2, n2)}, {"ci", interval(d)}};
  // Without matches on both sides there is no change to state. rateDifference then returns [-1,
  // 1], which contains 0, so "significant" is false here as well.
  if (n1 > 0 && n2 > 0) {
    j["change"] = static_cast<double>(h2) / n2 - static_cast<double>(h1) / n1;
    // Both tests are strict: an interval that just touches 0 is not significant.
    j["significant"] = d.low > 0 || d.high < 0;
  } else {
    j["change"] = nullptr;
    j["significant"] = false;
  }
  return j;
}

}  // namespace

Interval rateDifference(int64_t h1, int64_t n1, int64_t h2, int64_t n2) {
  // Two rates can differ by at most 1 either way, so this is the widest possible answer; it also
  // keeps the divisions below from meeting 0.
  if (n1 <= 0 || n2 <= 0) return {-1, 1};
  const double p1 = static_cast<double>(h1) / n1, p2 = static_cast<double>(h2) / n2;
  const Interval w1 = wilson(h1, n1), w2 = wilson(h2, n2);
  const double d = p2 - p1;
  // The lower end joins the later rate's distance to its own lower bound with the earlier rate's
  // distance to its upper bound; the upper end does the reverse. For 50 of 100 before and 60 of
  // 100 after, the change of 0.1 gets about [-0.037, 0.232].
  return {std::max(-1.0, d - std::sqrt((p2 - w2.low) * (p2 - w2.low) + (w1.high - p1) * (w1.high - p1))),
          std::min(1.0, d + std::sqrt((w2.high - p2) * (w2.high - p2) + (p1 - w1.low) * (p1 - w1.low)))};
}

json ReportContext::toJson() const {
  return json{{"firstSeed", firstSeed}, {"matches", matches}, {"policyA", policyA},
              {"policyB", policyB},     {"deckA", deckA},     {"deckB", deckB},
              {"catalogue", catalogue}, {"version", version}, {"level", level}};
}

ReportContext ReportContext::fromJson(const json& j) {
  // Reads the same keys toJson writes. `at` throws on a missing key, so the defaults in the struct
  // do not fill gaps.
  ReportContext c;
  c.firstSeed = j.at("firstSeed").get<uint64_t>();
  c.matches = j.at("matches").get<int>();
  c.policyA = j.at("policyA").get<std::string>();
  c.policyB = j.at("policyB").get<std::string>();
  c.deckA = j.at("deckA").get<std::string>();
  c.deckB = j.at("deckB").get<std::string>();
  c.catalogue = j.at("catalogue").get<std::string>();
  c.version = j.at("version").get<std::string>();
  c.level = j.at("level").get<int>();
  return c;
}

void addComparison(json& report, const BalanceTally& before, const BalanceTally& after,
                   const std::string& catalogue) {
  const int64_t n1 = before.winsA + before.winsB, n2 = after.winsA + after.winsB;
  json cards = json::object();
  for (size_t s = 0; s < 2; ++s) {
    const int64_t w1 = s == 0 ? before.winsA : before.winsB, w2 = s == 0 ? after.winsA : after.winsB;
    // The map serves as a sorted set: a card that only one of the two runs saw still gets a row.
    std::map<std::string, bool> names;
    for (const auto& [name, t] : before.cards[s]) names[name] = true;
    for (const auto& [name, t] : after.cards[s]) names[name] = true;
    json rows = json::array();
    for (const auto& [name, unused] : names) {
      const auto b = before.cards[s].find(name), a = after.cards[s].find(name);
      // A card missing from one run counts as an empty tally. Its deck rate there is 0 of 0, so
      // the change is null, while its absent rate covers all counted matches of that run.
      const CardTally tb = b == before.cards[s].end() ? CardTally{} : b->second;
      const CardTally ta = a == after.cards[s].end() ? CardTally{} : a->second;
      json row = difference(tb.deckWins, tb.deckMatches, ta.deckWins, ta.deckMatches);
      row["card"] = name;
      row["absent"] = difference(w1 - tb.deckWins, n1 - tb.deckMatches, w2 - ta.deckWins,
                                 n2 - ta.deckMatches);
      rows.push_back(row);
    }
    cards[s == 0 ? "A" : "B"] = rows;
  }
  report["compare"] = {{"catalogue", catalogue},
                       {"method", "change of the win rate, second catalogue less first, with "
                                  "Newcombe's hybrid score interval at 95 %; significant when "
                                  "the interval leaves out 0"},
                       {"sideA", difference(before.winsA, n1, after.winsA, n2)},
                       {"cards", cards}};
}

void addDeckTable(json& report, const std::vector<std::string>& decks,
                  const std::vector<DeckPairing>& pairings, int matchesPerPairing) {
  json cells = json::array();
  // The cells form a flat list in the order of `pairings`, each naming its two decks. Errors stand
  // beside the rate because its denominator leaves them out.
  for (const auto& p : pairings)
    cells.push_back({{"deckA", p.deckA}, {"deckB", p.deckB},
                     {"winA", rate(p.tally.winsA, p.tally.winsA + p.tally.winsB)},
                     {"errors", p.tally.errors}});
  report["deckTable"] = {{"decks", decks}, {"matchesPerPairing", matchesPerPairing}, {"cells", cells}};
}

Interval wilson(int64_t hits, int64_t n) {
  if (n <= 0) return {0, 1};
  const double p = static_cast<double>(hits) / static_cast<double>(n), nn = static_cast<double>(n);
  const double z2 = kZ * kZ;
  const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
  // The z² term under the root keeps the width above 0 even when p is 0 or 1: 0 hits of 10 give
  // about [0, 0.28].
  const double half = kZ * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn)) / (1 + z2 / nn);
  // Rounding must not put the interval past the rate it is about, at 0 or 1 above all.
  return {std::clamp(std::min(centre - half, p), 0.0, 1.0),
          std::clamp(std::max(centre + half, p), 0.0, 1.0)};
}

Interval normalMean(int64_t n, int64_t sum, int64_t squares, double scale) {
  if (n <= 0) return {0, 0};
  const double nn = static_cast<double>(n), m = static_cast<double>(sum) / nn;
  // One value has no sample variance; returning here avoids dividing by n - 1 = 0 below.
  if (n < 2) return {m * scale, m * scale};
  // The sample variance from whole-number sums: (Σx² − (Σx)²/n) / (n − 1), never below 0.
  const double var =
      std::max(0.0, (static_cast<double>(squares) - static_cast<double>(sum) * m) / (nn - 1));
  // For the values 4, 6 and 8 the sum is 18 and the squares 116, so the variance is (116 - 108) /
  // 2 = 4 and the interval about 6 ± 2.26.
  const double half = kZ * std::sqrt(var / nn);
  return {(m - half) * scale, (m + half) * scale};
}

json reportJson(const BalanceTally& t, const ReportContext& c) {
  const int64_t ended = t.winsA + t.winsB;
  const double perTick = 1.0 / BalanceTally::kTicksPerSecond;
  json first = rate(t.winsA, ended);
  const Interval fi = wilson(t.winsA, ended);
  first["side"] = "A";
  // The advantage is the distance from an even 0.5, and its interval is shifted by the same
  // amount: 55 wins of 100 give 0.05.
  first["advantage"] = ended > 0 ? json(static_cast<double>(t.winsA) / ended - 0.5) : json(nullptr);
  first["advantageCi"] = json::array({fi.low - 0.5, fi.high - 0.5});
  // The last seed follows from the context's match count, taken as at least 1: first seed 1 and
  // 100 matches give 100, and 0 matches give the first seed itself. "matches" below comes from the
  // tally.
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
        {"deckB", c.deckB},
        {"catalogue", c.catalogue},
        {"version", c.version},
        {"level", c.level}}},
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
      {"cards",
       {{"A", cardsOf(t.cards[0], t.winsA, ended)}, {"B", cardsOf(t.cards[1], t.winsB, ended)}}},
      {"manaCurve", {{"A", manaCurveOf(t.manaCurve[0])}, {"B", manaCurveOf(t.manaCurve[1])}}},
      {"unusedMana",
       {{"A",
         {{"mean", mean(t.unusedMana[0].count, t.unusedMana[0].sum, t.unusedMana[0].squares)},
          {"histogram", histogram(t.unusedMana[0].histogram, 1)}}},
        {"B",
         {{"mean", mean(t.unusedMana[1].count, t.unusedMana[1].sum, t.unusedMana[1].squares)},
          {"histogram", histogram(t.unusedMana[1].histogram, 1)}}}}},
  };
}

bool makeReportFolder(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    error = "cannot make the report folder " + dir + ": " + (ec ? ec.message() : "not a folder");
    return false;
  }
  return true;
}

bool writeReport(const std::string& dir, const json& report, std::string& error) {
  namespace fs = std::filesystem;
  if (!makeReportFolder(dir, error)) return false;
  // Both texts are complete before a file is opened, so an exception while building them leaves
  // earlier reports untouched.
  const std::pair<const char*, std::string> files[] = {
      {"report.json", report.dump(2) + "\n"},
      {"report.html", reportPage(report)},
  };
  for (const auto& [name, text] : files) {
    const fs::path path = fs::path(dir) / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // Closing first flushes the buffer, so a write that fails only then is caught too. If the
    // second file fails, the first stays written.
    if (!out) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

}  // namespace emberkin
