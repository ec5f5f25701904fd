/*
 * Counts what matches show and sums it up. A MatchRecord gathers plays and damage while one match
 * runs; addMatch then folds the finished record into a BalanceTally, and merge adds one tally to
 * another. tallyToJson and tallyFromJson carry a tally through a file, relying on the same format
 * mark and the same order of card counts. A new count in CardTally therefore has to be added to
 * addMatch, to its merge and to both JSON functions.
 */
#include "apps/common/balanceTally.hpp"

#include <stdexcept>

namespace emberkin {

void MatchRecord::cardPlayed(std::string_view side, const std::string& cardName) {
  ++sides[indexOf(side)].plays[cardName];
}

void MatchRecord::damageDone(std::string_view side, const std::string& cardName, int32_t points,
                             bool toGod) {
  // Points taken from a god go into both maps: 5 points on a card and 3 on the god give damage 8
  // and godDamage 3.
  SideRecord& s = sides[indexOf(side)];
  s.damage[cardName] += points;
  if (toGod) s.godDamage[cardName] += points;
}

void CardTally::merge(const CardTally& o) {
  deckMatches += o.deckMatches;
  deckWins += o.deckWins;
  playedMatches += o.playedMatches;
  playedWins += o.playedWins;
  plays += o.plays;
  damage += o.damage;
  damageSquares += o.damageSquares;
  godDamage += o.godDamage;
  endInHand += o.endInHand;
  endInHandMatches += o.endInHandMatches;
}

// `bin` only picks the histogram entry. The sums take the exact value, so a mean loses nothing to
// the width of the bins.
void Distribution::add(int64_t value, int64_t bin) {
  ++count;
  sum += value;
  squares += value * value;
  ++histogram[bin];
}

void Distribution::merge(const Distribution& o) {
  count += o.count;
  sum += o.sum;
  squares += o.squares;
  for (const auto& [bin, n] : o.histogram) histogram[bin] += n;
}

void BalanceTally::addMatch(const std::string& winner, int roundsAtEnd, int64_t ticks,
                            const MatchRecord& record) {
  ++matches;
  (winner == "A" ? winsA : winsB) += 1;
  rounds.add(roundsAtEnd, roundsAtEnd);
  const int64_t binTicks = kSecondsBin * kTicksPerSecond;
  // The whole-number division must come first, as it rounds down to the start of the bin: 4000
  // ticks / 1800 is 2, times 30 is the bin at 60 seconds. The sums stay in ticks.
  matchTicks.add(ticks, ticks / binTicks * kSecondsBin);
  for (size_t s = 0; s < 2; ++s) {
    const SideRecord& side = record.sides[s];
    for (const auto& [mana, copies] : side.deckMana) manaCurve[s][mana] += copies;
    // One entry per turn, so this distribution's count is a number of turns, not of matches.
    for (int left : side.unusedMana) unusedMana[s].add(left, left);
    const bool won = winner == (s == 0 ? "A" : "B");
    auto& table = cards[s];
    // A card counts once per match for its rates however many copies the side held; a card
    // played or left in hand without being in the dealt deck (a copy made in play) still counts.
    std::map<std::string, bool> seen;
    // The deck goes in first: try_emplace leaves an existing entry alone, so a dealt card keeps
    // its `true` when it was also played or held.
    for (const auto& [name, copies] : side.inDeck) seen[name] = true;
    for (const auto& [name, n] : side.plays) seen.try_emplace(name, false);
    for (const auto& [name, n] : side.endInHand) seen.try_emplace(name, false);
    for (const auto& [name, dealt] : seen) {
      CardTally& t = table[name];
      if (dealt) {
        ++t.deckMatches;
        t.deckWins += won;
      }
      if (auto p = side.plays.find(name); p != side.plays.end() && p->second > 0) {
        ++t.playedMatches;
        t.playedWins += won;
        t.plays += p->second;
        // A played card that did no damage adds 0 but still counts as a played match, which the
        // mean per played match needs.
        const auto d = side.damage.find(name);
        const int64_t dmg = d == side.damage.end() ? 0 : d->second;
        t.damage += dmg;
        // The square is of the whole match's damage, so the spread measured is between matches:
        // plays of 3 and 4 in one match add 49, not 25.
        t.damageSquares += dmg * dmg;
        if (auto g = side.godDamage.find(name); g != side.godDamage.end()) t.godDamage += g->second;
      }
      if (auto h = side.endInHand.find(name); h != side.endInHand.end() && h->second > 0) {
        t.endInHand += h->second;
        ++t.endInHandMatches;
      }
    }
  }
}

void BalanceTally::merge(const BalanceTally& o) {
  matches += o.matches;
  errors += o.errors;
  winsA += o.winsA;
  winsB += o.winsB;
  rounds.merge(o.rounds);
  matchTicks.merge(o.matchTicks);
  for (size_t s = 0; s < 2; ++s) {
    // operator[] starts a card unknown to this tally at zero, so the two need not have seen the
    // same cards.
    for (const auto& [name, t] : o.cards[s]) cards[s][name].merge(t);
    for (const auto& [mana, n] : o.manaCurve[s]) manaCurve[s][mana] += n;
    unusedMana[s].merge(o.unusedMana[s]);
  }
}

namespace {

using Json = nlohmann::json;

Json distributionJson(const Distribution& d) {
  Json h = Json::array();
  // Bins are written as [bin, count] pairs, since the keys of a JSON object can only be texts.
  for (const auto& [bin, n] : d.histogram) h.push_back(Json{bin, n});
  return Json{{"count", d.count}, {"sum", d.sum}, {"squares", d.squares}, {"histogram", h}};
}

Distribution distributionFrom(const Json& j) {
  Distribution d;
  d.count = j.at("count").get<int64_t>();
  d.sum = j.at("sum").get<int64_t>();
  d.squares = j.at("squares").get<int64_t>();
  // Adding rather than assigning means a bin listed twice is summed.
  for (const auto& e : j.at("histogram")) d.histogram[e.at(0).get<int64_t>()] += e.at(1).get<int64_t>();
  return d;
}

constexpr const char* kTallyFormat = "emberkin-tally";

}  // namespace

Json tallyToJson(const BalanceTally& t) {
  Json sides = Json::array();
  for (size_t s = 0; s < 2; ++s) {
    Json cards = Json::object();
    for (const auto& [name, c] : t.cards[s])
      cards[name] = Json::array({c.deckMatches, c.deckWins, c.playedMatches, c.playedWins, c.plays,
                                 c.damage, c.damageSquares, c.godDamage, c.endInHand,
                                 c.endInHandMatches});
    Json curve = Json::array();
    for (const auto& [mana, n] : t.manaCurve[s]) curve.push_back(Json{mana, n});
    sides.push_back(Json{{"cards", cards}, {"manaCurve", curve},
                         {"unusedMana", distributionJson(t.unusedMana[s])}});
  }
  return Json{{"format", kTallyFormat},      {"matches", t.matches},
              {"errors", t.errors},          {"winsA", t.winsA},
              {"winsB", t.winsB},            {"rounds", distributionJson(t.rounds)},
              {"matchTicks", distributionJson(t.matchTicks)}, {"sides", sides}};
}

BalanceTally tallyFromJson(const Json& j) {
  // The object test must come first, because `value` throws on anything that is not an object.
  if (!j.is_object() || j.value("format", "") != kTallyFormat)
    throw std::runtime_error("not an emberkin tally");
  try {
    BalanceTally t;
    t.matches = j.at("matches").get<int64_t>();
    t.errors = j.at("errors").get<int64_t>();
    t.winsA = j.at("winsA").get<int64_t>();
    t.winsB = j.at("winsB").get<int64_t>();
    t.rounds = distributionFrom(j.at("rounds"));
    t.matchTicks = distributionFrom(j.at("matchTicks"));
    const Json& sides = j.at("sides");
    if (!sides.is_array() || sides.size() != 2) throw std::runtime_error("a tally has two sides");
    for (size_t s = 0; s < 2; ++s) {
      for (const auto& [name, v] : sides[s].at("cards").items()) {
        CardTally& c = t.cards[s][name];
        // The order must be that of the array in tallyToJson: the counts have no names in the
        // file, so a swap would go unnoticed.
        int64_t* fields[] = {&c.deckMatches, &c.deckWins, &c.playedMatches, &c.playedWins, &c.plays,
                             &c.damage, &c.damageSquares, &c.godDamage, &c.endInHand,
                             &c.endInHandMatches};
        // The length is checked before the loop below indexes into `v`.
        if (!v.is_array() || v.size() != std::size(fields))
          throw std::runtime_error("the card " + name + " is not ten counts");
        for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = v[i].get<int64_t>();
      }
      for (const auto& e : sides[s].at("manaCurve"))
        t.manaCurve[s][e.at(0).get<int64_t>()] += e.at(1).get<int64_t>();
      t.unusedMana[s] = distributionFrom(sides[s].at("unusedMana"));
    }
    return t;
  } catch (const nlohmann::json::exception& e) {
    // Only the JSON library's exceptions are reworded here; the runtime_errors thrown above pass
    // through with their own text.
    throw std::runtime_error(std::string("the tally is damaged: ") + e.what());
  }
}

}  // namespace emberkin
