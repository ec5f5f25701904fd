#pragma once
// Bot matches in bulk: the autopilot plays side A against the bot at virtual time, many
// matches on several threads, each on its own client. The seed of a balance tool: small and
// honest, so a match that logs an error or never ends counts as an error.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/balanceTally.hpp"

namespace emberkin {

struct Catalogue;

/// Who plays each side and with which deck.
struct MatchSetup {
  std::string deckA;  // side A's deck string; "" = the random deck a new player is given
  std::string deckB;  // the bot's deck string; "" = drawn from the catalogue as in play
  std::string policyA = "autopilot";  // one of policiesA()
  std::string policyB = "bot";        // one of policiesB()
  int level = 0;  // the player's level (1 up); 0 = a new player's, level 1
  /// The cards every match deals from; none reads the catalogue file as in play. A run pins
  /// the catalogue as it stands when the run begins, so that one report counts one set of cards.
  std::shared_ptr<const Catalogue> catalogue;
};

/// The first experience point of a player level (levels below 1 count as 1).
int32_t firstPointOfLevel(int32_t level);

/// The players each side can have: side A is this client's own side, played by finger.
const std::vector<std::string>& policiesA();
/// Side B is the bot's side.
const std::vector<std::string>& policiesB();

struct MatchOutcome {
  bool ended = false;       // a god died
  std::string winner;       // "A" or "B"; "" when the match did not end
  int rounds = 0;           // the round number at the end
  double matchSeconds = 0;  // virtual seconds from the match start to the death
  size_t errors = 0;        // error lines in the log
  std::string firstError;   // the first of them, for the report
  uint64_t frames = 0;
  std::vector<std::string> log;  // every line, when asked for (a trace of the match)
  int64_t endTick = 0;           // matchSeconds in whole 1/60 s ticks
  bool error() const { return !ended || errors > 0; }
};

struct SimOptions {
  int matches = 1;
  uint64_t seed = 1;
  int jobs = 1;
  bool fast = true;                // skip idle frames (results stay those of 1/60 s frames)
  double limitSeconds = 2 * 3600;  // a match still running after this is an error
  MatchSetup setup;
  bool tally = false;  // keep the balance report's counts (SimSummary::tally)
  /// Plays only the matches i (from 0) with i % shards == shard - 1: one of `shards` runs whose
  /// tallies merge into the tally of the whole run.
  int shard = 1, shards = 1;
  std::string replayDir;  // save each match as a replay in this folder (replayFileFor); "" = none
  /// Called about four times a second from a watching thread while the matches run, with
  /// the matches finished so far and the seconds since the start; not called when empty.
  std::function<void(int done, int total, double seconds)> onProgress;
};

/// The number of threads `jobs` asks for: 0 means one per core.
int threadsFor(int jobs);

struct SimSummary {
  int matches = 0, winsA = 0, winsB = 0, errors = 0;
  double meanRounds = 0, meanMatchSeconds = 0, matchesPerSecond = 0, wallSeconds = 0;
  std::string firstError;
  BalanceTally tally;  // with SimOptions::tally; the same for every number of jobs
};

/// Plays one match of the autopilot against the bot with this seed. With `record`, the rules
/// report into it while the match runs, and the decks and the hands at the end are added.
/// With `replayFile`, the match is saved there as a replay (a failure to save is an error of
/// the match).
MatchOutcome runSimMatch(uint64_t seed, bool fast = true, double limitSeconds = 2 * 3600,
                         bool keepLog = false, const MatchSetup& setup = {},
                         MatchRecord* record = nullptr, const std::string& replayFile = {});
/// The replay file of the match of `seed` in the folder `dir`: DIR/SEED.replay.
std::string replayFileFor(const std::string& dir, uint64_t seed);
/// Plays `matches` matches with seeds seed, seed+1, … on `jobs` threads (those of its shard).
SimSummary runSimulation(const SimOptions& o);
/// The summary as one JSON line.
std::string toJson(const SimSummary& s);

}  // namespace emberkin
