#include "apps/common/simulation.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "apps/common/LocalBot.hpp"
#include "apps/common/ManaWatcher.hpp"
#include "apps/common/RandomPlayer.hpp"
#include "apps/common/game.hpp"
#include "apps/common/replay.hpp"
#include "cards/cardLine.hpp"
#include "cards/cardStats.hpp"
#include "cards/catalogue.hpp"
#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchObserver.hpp"
#include "match/matchStatics.hpp"
#include "match/ruleTerms.hpp"
#include "profile/levelRule.hpp"
#include "profile/prefsKeys.hpp"

namespace emberkin {

using namespace terms;

namespace {

// The side whose god still stands, read from the board when the match end names none.
std::string survivor(ek::Scene& scene) {
  for (const char* side : {"A", "B"}) {
    ek::GameObject* god = ownGod(scene, side);
    if (!god || god->childCount() == 0 || !god->child(0).label) continue;
    const std::string& hp = god->child(0).label->text;
    if (hp == "0" || (!hp.empty() && hp[0] == '-')) return side == std::string("A") ? "B" : "A";
  }
  return {};
}

// The cards each side was dealt and still holds, read from the board as the match ends.
void recordBoard(ek::ClientContext& ctx, ek::Scene& scene, MatchRecord& record) {
  if (NetworkManager1* nm = matchManager(scene)) {
    const std::string* decks[] = {&nm->player1_deck, &nm->player2_deck};
    for (size_t s = 0; s < 2; ++s)
      for (const auto& line : splitLines(*decks[s]))
        if (auto card = parseCardLine(line, 0, "the dealt deck")) {
          ++record.sides[s].inDeck[card.value().cardName];
          ++record.sides[s].deckMana[card.value().mana];
        }
  }
  for (size_t s = 0; s < 2; ++s) {
    const SlotList& hand = friendlyHand(ctx, s == 0 ? names::sideA : names::sideB);
    for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
      ek::GameObject* card = cardOfSlot(slotAt(hand, i));
      if (card && !card->destroyed() && card->get<cardStats>())
        ++record.sides[s].endInHand[card->name];
    }
  }
}

}  // namespace

int32_t firstPointOfLevel(int32_t level) {
  if (level <= 1) return 0;
  constexpr int32_t known = static_cast<int32_t>(std::size(levelStarts));
  if (level <= known) return levelStarts[level - 1];
  return levelStarts[known - 1] + (level - known) * pointsPerHighLevel;
}

const std::vector<std::string>& policiesA() {
  static const std::vector<std::string> p{"autopilot", "random", "bot"};
  return p;
}

const std::vector<std::string>& policiesB() {
  static const std::vector<std::string> p{"bot"};
  return p;
}

MatchOutcome runSimMatch(uint64_t seed, bool fast, double limitSeconds, bool keepLog,
                         const MatchSetup& setup, MatchRecord* record,
                         const std::string& replayFile) {
  auto client = makeTestClient(seed);
  // Enough to read the first error; bounded for bulk runs unless a trace is wanted.
  client->ctx().log.capacity = keepLog ? 10000000 : 4000;
  client->ctx().settings.looks = false;
  client->ctx().settings.shortDrags = true;
  client->ctx().settings.matchOnly = true;
  // A player of the level asked for: its experience points are the first of that level, so
  // that its random deck and the bot's deck are dealt from the cards unlocked there.
  // (A store without the version mark is wiped at the first load, so the mark goes in too.)
  if (setup.level > 0) {
    ek::Prefs& prefs = client->ctx().prefs();
    prefkeys::set(prefs, prefkeys::versionReset, prefkeys::versionResetDone);
    prefkeys::set(prefs, prefkeys::PlayerExp, std::to_string(firstPointOfLevel(setup.level)));
  }
  MatchTooling& tooling = client->ctx().statics<MatchTooling>();
  tooling.observer = record;
  tooling.botDeck = setup.deckB;
  tooling.catalogue = setup.catalogue;
  Options o;
  o.quickMatch = "bot";
  o.autopilot = setup.policyA == "autopilot" ? "A" : "";
  // Only when asked for: a match saved as a replay (nothing of it otherwise).
  std::unique_ptr<ReplayRecorder> replay;
  if (!replayFile.empty()) replay = std::make_unique<ReplayRecorder>(*client, o, seed, setup.policyA);
  client->load();
  if (!setup.deckA.empty()) {
    client->ctx().prefs().setString(std::string(names::prefMyDeck), setup.deckA);
    if (replay) replay->afterLoad(std::string(names::prefMyDeck), setup.deckA);
  }
  applyStartOptions(*client, o);
  if (setup.policyA == "random") client->scene().create("RandomPlayer").add<RandomPlayer>();
  if (setup.policyA == "bot") LocalBot::attach(client->scene());
  if (record) client->scene().create("ManaWatcher").add<ManaWatcher>().record = record;
  if (replay) replay->start();
  MatchOutcome out;
  const double chunk = 5.0;
  double endedAt = -1;
  // The match is looked at every five seconds of its time. Skipping idle frames, the clock may
  // stand at the last frame that ran, before the five seconds are up: nothing was due since,
  // so the game is as a frame at their end would find it.
  double reached = client->ctx().clock.now();
  while (reached < limitSeconds) {
    if (fast) {
      client->advanceFastTo(reached + chunk, 1.0 / 60.0, chunk);
      reached += chunk;
    } else {
      client->advance(chunk);
      reached = client->ctx().clock.now();
    }
    auto* clock = turnClock(client->scene());
    if (clock && clock->gameEnded) {
      if (endedAt < 0) {
        endedAt = reached;
        out.ended = true;
        out.rounds = clockStatics(client->ctx()).roundNum;
        out.matchSeconds = clock->matchTime();
        out.winner = !clock->winnerSide.empty() ? clock->winnerSide : survivor(client->scene());
        if (record) recordBoard(client->ctx(), client->scene(), *record);
      }
      // Let the result sequence run to its end, where stored values change.
      if (reached - endedAt >= 10) break;
    }
  }
  out.errors = client->ctx().log.errorCount();
  for (auto& l : client->ctx().log.all())
    if (l.level == ek::LogLevel::Error) {
      out.firstError = l.text;
      break;
    }
  if (!out.ended && out.firstError.empty())
    out.firstError = "seed " + std::to_string(seed) + ": the match did not end";
  out.frames = client->ctx().clock.frame();
  if (replay) {
    try {
      replay->save(replayFile);
    } catch (const ReplayError& e) {
      ++out.errors;
      if (out.firstError.empty()) out.firstError = std::string("the replay was not saved: ") + e.what();
    }
  }
  out.endTick = std::llround(out.matchSeconds * BalanceTally::kTicksPerSecond);
  tooling.observer = nullptr;
  if (keepLog)
    for (auto& l : client->ctx().log.all()) out.log.push_back(l.text);
  return out;
}

std::string replayFileFor(const std::string& dir, uint64_t seed) {
  return dir + "/" + std::to_string(seed) + ".replay";
}

int threadsFor(int jobs) {
  if (jobs > 0) return jobs;
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

SimSummary runSimulation(const SimOptions& o) {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<MatchOutcome> outcomes(static_cast<size_t>(std::max(0, o.matches)));
  std::atomic<int> next{0}, done{0};
  const int threadCount = threadsFor(o.jobs);
  // Each thread sums its own matches; the sums are whole numbers, so merging them afterwards
  // gives the same tally however the matches were shared out.
  std::vector<BalanceTally> tallies(static_cast<size_t>(threadCount));
  MatchSetup setup = o.setup;
  if (!setup.catalogue)
    // A catalogue that cannot be read is left to every match to report, as in play.
    if (auto catalogue = sharedCatalogue(); catalogue) setup.catalogue = catalogue.value();
  // The matches of this shard, by their index in the whole run.
  std::vector<int> mine;
  for (int i = 0; i < o.matches; ++i)
    if (o.shards <= 1 || i % o.shards == o.shard - 1) mine.push_back(i);
  const int count = static_cast<int>(mine.size());
  auto worker = [&](size_t thread) {
    for (int k = next++; k < count; k = next++) {
      const int i = mine[static_cast<size_t>(k)];
      MatchRecord record;
      MatchOutcome& m = outcomes[static_cast<size_t>(i)];
      const uint64_t seed = o.seed + static_cast<uint64_t>(i);
      m = runSimMatch(seed, o.fast, o.limitSeconds, false, setup, o.tally ? &record : nullptr,
                      o.replayDir.empty() ? std::string() : replayFileFor(o.replayDir, seed));
      if (o.tally) {
        // A match with no winner to read cannot be counted for either side.
        if (m.error() || (m.winner != "A" && m.winner != "B"))
          tallies[thread].addError();
        else
          tallies[thread].addMatch(m.winner, m.rounds, m.endTick, record);
      }
      ++done;
    }
  };
  // The watcher only reads the count of finished matches; it never touches a match.
  std::mutex finishedMutex;
  std::condition_variable finishedSignal;
  bool finished = false;
  std::thread watcher;
  if (o.onProgress)
    watcher = std::thread([&] {
      std::unique_lock lock(finishedMutex);
      while (!finishedSignal.wait_for(lock, std::chrono::milliseconds(250), [&] { return finished; }))
        o.onProgress(done.load(), count,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    });
  std::vector<std::thread> threads;
  for (int j = 1; j < threadCount; ++j) threads.emplace_back(worker, static_cast<size_t>(j));
  worker(0);
  for (auto& t : threads) t.join();
  if (watcher.joinable()) {
    {
      std::lock_guard lock(finishedMutex);
      finished = true;
    }
    finishedSignal.notify_all();
    watcher.join();
  }
  SimSummary s;
  s.matches = count;
  for (const auto& t : tallies) s.tally.merge(t);
  int counted = 0;
  for (int i : mine) {
    const MatchOutcome& m = outcomes[static_cast<size_t>(i)];
    if (m.error()) {
      ++s.errors;
      if (s.firstError.empty()) s.firstError = m.firstError;
      continue;
    }
    ++counted;
    if (m.winner == "A") ++s.winsA;
    if (m.winner == "B") ++s.winsB;
    s.meanRounds += m.rounds;
    s.meanMatchSeconds += m.matchSeconds;
  }
  if (counted) {
    s.meanRounds /= counted;
    s.meanMatchSeconds /= counted;
  }
  s.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  s.matchesPerSecond = s.wallSeconds > 0 ? count / s.wallSeconds : 0;
  return s;
}

std::string toJson(const SimSummary& s) {
  nlohmann::json j{{"matches", s.matches},
                   {"winsA", s.winsA},
                   {"winsB", s.winsB},
                   {"errors", s.errors},
                   {"meanRounds", s.meanRounds},
                   {"meanMatchSeconds", s.meanMatchSeconds},
                   {"matchesPerSecond", s.matchesPerSecond},
                   {"wallSeconds", s.wallSeconds}};
  if (!s.firstError.empty()) j["firstError"] = s.firstError;
  return j.dump();
}

}  // namespace emberkin
