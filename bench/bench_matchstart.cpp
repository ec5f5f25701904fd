// A whole dealt bot match start at virtual time: the scene load, the seven seconds of set-up
// (spawners, decks, gods, clock, the opening deal) and the clock's first two turn changes
// (the player's time-out, then the bot's turn running out), at the headless 60 frames a second.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "apps/common/game.hpp"
#include "cards/catalogue.hpp"
#include "engine/client.hpp"
#include "match/matchStatics.hpp"

namespace {

std::string deck() {
  auto cat = emberkin::loadCatalogue();
  if (!cat) throw std::runtime_error(cat.error().message);
  return emberkin::joinLines(
      std::vector<std::string>(cat.value().lines.begin(), cat.value().lines.begin() + 12));
}

void BM_DealtMatchStartAndTwoTurnChanges(benchmark::State& state) {
  const std::string myDeck = deck();
  uint64_t seed = 1;
  for (auto _ : state) {
    auto client = emberkin::makeTestClient(seed++);
    client->load();
    client->ctx().prefs().setString("MyDeck", myDeck);
    emberkin::Options o;
    o.quickMatch = "bot";
    emberkin::applyStartOptions(*client, o);
    auto& st = client->ctx().statics<emberkin::countDownStatics>();
    double t = 0;
    // Set-up ends at 7 s; the first turn times out near 39 s, the bot's near 69.5 s.
    while (st.roundNum < 3 && t < 120) {
      client->frame(1.0 / 60);
      t += 1.0 / 60;
    }
    if (st.roundNum != 3) state.SkipWithError("the two turn changes did not happen");
    benchmark::DoNotOptimize(st.roundNum);
  }
}
BENCHMARK(BM_DealtMatchStartAndTwoTurnChanges)->Unit(benchmark::kMillisecond);

// The same match start, with frames that jump to the next due moment (the simulator's way).
void BM_DealtMatchStartAndTwoTurnChangesFast(benchmark::State& state) {
  const std::string myDeck = deck();
  uint64_t seed = 1;
  for (auto _ : state) {
    auto client = emberkin::makeTestClient(seed++);
    client->load();
    client->ctx().prefs().setString("MyDeck", myDeck);
    emberkin::Options o;
    o.quickMatch = "bot";
    emberkin::applyStartOptions(*client, o);
    auto& st = client->ctx().statics<emberkin::countDownStatics>();
    for (int i = 0; i < 240 && st.roundNum < 3; ++i) client->advanceFast(0.5, 0.5);
    if (st.roundNum != 3) state.SkipWithError("the two turn changes did not happen");
  }
}
BENCHMARK(BM_DealtMatchStartAndTwoTurnChangesFast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
