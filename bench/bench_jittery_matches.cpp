// Whole human matches in real time through the real emberkin-relay behind a loopback proxy
// that delays, jitters and stalls each direction (order kept): how many end cleanly on both
// clients with the same winner, and how many end in "Didnt sync", in a refused move, or not at
// all, for each network condition.
//   build/bench_jittery_matches [--matches 20] [--speed 1] [--parallel 20] [--seed 1]
// Each match runs two clients of this process against the wall clock (`--speed` times real
// time; a proxy time is then divided by the speed, so the network stays the same in game
// terms), on a relay process and a proxy of its own; `--parallel` matches run at once.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "servers/relay/tests/relay_harness.hpp"
#include "tests/net_timed_pair.hpp"

namespace {

using nettest::LinkProxy;
using nettest::LinkShape;
using nettest::TimedPair;

struct Condition {
  const char* name;
  LinkShape shape;  // in seconds of real time, both directions
};

const Condition kConditions[] = {
    {"0 ms (loopback)", {0, 0}},
    {"300±250 ms one way", {0.05, 0.55}},
    {"300±250 ms one way, 2 s stall every 20 s", {0.05, 0.55, 20, 2}},
};

struct Outcome {
  bool clean = false;  // both ended, same winner, no desync, nothing refused
  bool desync = false, refused = false, unfinished = false, winnersDiffer = false;
  double gameSeconds = 0;
  int rounds = 0, synced = 0;
};

Outcome playOne(const Condition& c, double speed, uint64_t seed) {
  Outcome o;
  relaytest::RelayProcess relay;
  LinkShape s = c.shape;
  s.least /= speed;
  s.most /= speed;
  s.stallEvery /= speed;
  s.stallFor /= speed;
  LinkProxy proxy(relay.port(), s, s, seed);
  TimedPair p(proxy.port(), seed, speed, humantest::seededDeck(seed * 2),
              humantest::seededDeck(seed * 2 + 1));
  if (!p.meet()) {
    o.unfinished = true;
    return o;
  }
  for (double t = 0; t < 1800 && !p.ended(); t += TimedPair::kStep) {
    p.frame();
    if (!p.a->ctx().room().inRoom() && !p.b->ctx().room().inRoom() && t > 30) break;
  }
  p.run(8);  // the last calls and the result sequences
  o.gameSeconds = p.gameTime;
  o.rounds = p.round();
  const auto sa = emberkin::matchState(p.a->scene()), sb = emberkin::matchState(p.b->scene());
  for (auto* cl : {p.a.get(), p.b.get()}) {
    o.desync |= humantest::logHas(cl->ctx(), "Didnt sync");
    o.refused |= humantest::logHas(cl->ctx(), "refused");
    o.synced += humantest::logCount(cl->ctx(), "Synced");
  }
  o.unfinished = !(TimedPair::ended(*p.a) && TimedPair::ended(*p.b));
  o.winnersDiffer = !o.unfinished && sa["winner"] != sb["winner"];
  o.clean = !o.desync && !o.refused && !o.unfinished && !o.winnersDiffer;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  int matches = 20, parallel = 20;
  double speed = 1;
  uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--matches")) matches = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--speed")) speed = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--parallel")) parallel = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
  }
  std::printf("| condition | matches | ended cleanly | \"Didnt sync\" | refused | unfinished | "
              "winners differ | checks \"Synced\" | mean match (game s) |\n|---|---|---|---|---|---|---|---|---|\n");
  for (const Condition& c : kConditions) {
    std::vector<Outcome> out(static_cast<size_t>(matches));
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < std::min(parallel, matches); ++w)
      workers.emplace_back([&] {
        for (int i; (i = next++) < matches;) out[static_cast<size_t>(i)] = playOne(c, speed, seed + static_cast<uint64_t>(i));
      });
    for (auto& w : workers) w.join();
    int clean = 0, desync = 0, refused = 0, unfinished = 0, differ = 0, synced = 0;
    double seconds = 0;
    for (const Outcome& o : out) {
      clean += o.clean;
      desync += o.desync;
      refused += o.refused;
      unfinished += o.unfinished;
      differ += o.winnersDiffer;
      synced += o.synced;
      seconds += o.gameSeconds;
    }
    std::printf("| %s | %d | %d | %d | %d | %d | %d | %d | %.0f |\n", c.name, matches, clean, desync,
                refused, unfinished, differ, synced, seconds / matches);
    std::fflush(stdout);
  }
  return 0;
}
