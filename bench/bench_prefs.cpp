// What one stored-preference write costs on this disk: the game writes statistics from the
// main thread during a match, so a set's commit (an fsync in WAL mode) comes out of a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs.hpp"

namespace {

std::string freshStorePath() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "ek-bench-prefs-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  return tmpl + "/prefs.sqlite";
}

void BM_SqliteSetInt(benchmark::State& state) {
  const std::string path = freshStorePath();
  {
    ek::SqlitePrefs prefs(path);
    int32_t n = 0;
    for (auto _ : state) prefs.setInt("HighestDamageDone", ++n);
  }
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_SqliteSetInt)->Unit(benchmark::kMicrosecond);

void BM_SqliteSetDeckString(benchmark::State& state) {
  const std::string path = freshStorePath();
  std::string deck(12 * 80, 'x');  // a deck string: 12 card lines
  {
    ek::SqlitePrefs prefs(path);
    char n = 0;
    for (auto _ : state) {
      deck[0] = ++n;  // a new value each time, as a real deck edit writes
      prefs.setString("MyDeck", deck);
    }
  }
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_SqliteSetDeckString)->Unit(benchmark::kMicrosecond);

void BM_SqliteGetInt(benchmark::State& state) {
  const std::string path = freshStorePath();
  {
    ek::SqlitePrefs prefs(path);
    prefs.setInt("Wins", 3);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt("Wins"));
  }
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_SqliteGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
