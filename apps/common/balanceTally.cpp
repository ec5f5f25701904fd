/*
 * Files what happens in a match under a side and a card name, then folds it into sums that can be
 * added up across matches. While the match runs, the record's callbacks fill two side tables. Once
 * it ends, addMatch turns those into counts, damage sums and histogram bins. Merging adds field by
 * field, so the order in which tallies are merged does not change the result.
 */
#include "apps/common/balanceTally.hpp"

namespace emberkin {

void MatchRecord::cardPlayed(std::string_view side, const std::string& cardName) {
  ++sides[indexOf(side)].plays[cardName];
}

void MatchRecord::damageDone(std::string_view side, const std::string& cardName, int32_t points,
                             bool toGod) {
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
  // Integer division cuts to the start of a bin: 4000 ticks / 1800 = 2, times 30 gives bin 60. The
  // bin is in seconds while the sums stay in ticks.
  matchTicks.add(ticks, ticks / binTicks * kSecondsBin);
  for (size_t s = 0; s < 2; ++s) {
    const SideRecord& side = record.sides[s];
    const bool won = winner == (s == 0 ? "A" : "B");
    auto& table = cards[s];
    // A card counts once per match for its rates however many copies the side held; a card
    // played or left in hand without being in the dealt deck (a copy made in play) still counts.
    std::map<std::string, bool> seen;
    // The dealt deck goes in first, since try_emplace leaves an existing entry alone: a dealt card
    // that was also played stays true.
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
        const auto d = side.damage.find(name);
        const int64_t dmg = d == side.damage.end() ? 0 : d->second;
        t.damage += dmg;
        // The square is of the match's total, not of single hits: hits of 3 and 4 add 49, not 25.
        // A played card that did no damage still counts as a match with 0.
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
  for (size_t s = 0; s < 2; ++s)
    for (const auto& [name, t] : o.cards[s]) cards[s][name].merge(t);
}

}  // namespace emberkin
