// Frame time of the window on the software renderer with SDL's dummy video driver, 1280x720: a
// full board (16 battlefield and 12 hand cards with every badge and label, gods, the rope and
// an attack line) with tweens running, as median and 99th percentile per frame; and the time
// from start (SDL not yet started) to the first frame on the screen.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "apps/window/look_sampler.hpp"
#include "engine/client.hpp"
#include "engine/sdl/window.hpp"
#include "presentation/look/look_painter.hpp"

namespace {

using Clock = std::chrono::steady_clock;

void useDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::unique_ptr<ek::Client> boardClient(emberkin::LookSampler& board) {
  auto c = std::make_unique<ek::Client>(
      std::make_unique<ek::ClientContext>(),
      [&board](ek::Scene& s) { board = emberkin::buildLookSampler(s); });
  c->load();
  return c;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
  return v[i];
}

void BM_FrameFullBoardSoftware(benchmark::State& state) {
  useDummyDrivers();
  emberkin::look::LookPainter painter;
  ek::sdl::WindowConfig cfg;
  cfg.software = true;
  cfg.vsync = false;
  ek::sdl::SdlWindow window(cfg, painter);
  emberkin::LookSampler board;
  auto client = boardClient(board);
  // Warm the caches as the first seconds of a match do.
  for (int i = 0; i < 120; ++i) {
    emberkin::stirLookSampler(client->scene(), board);
    client->frame(1.0 / 60);
    window.render(client->scene());
    window.present();
  }
  std::vector<double> ms;
  double tweens = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    window.pumpEvents(client->scene().input());
    emberkin::stirLookSampler(client->scene(), board);
    tweens += static_cast<double>(client->scene().tweens().count());
    client->frame(1.0 / 60);
    window.render(client->scene());
    window.present();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  state.counters["p50_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["tweens"] =
      tweens / std::max<size_t>(1, ms.size());  // running in an average frame
  state.counters["sprites"] = window.sceneRenderer().lastStats().sprites;
  state.counters["labels"] = window.sceneRenderer().lastStats().labels;
}
BENCHMARK(BM_FrameFullBoardSoftware)->Unit(benchmark::kMillisecond)->Iterations(600);

// The anchor: an empty SDL window of the same size on the same renderer, cleared and presented,
// timed the same way.
void BM_FrameEmptyWindowSoftware(benchmark::State& state) {
  useDummyDrivers();
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Window* w = SDL_CreateWindow("anchor", 0, 0, 1280, 720, 0);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  state.counters["p50_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_FrameEmptyWindowSoftware)->Unit(benchmark::kMillisecond)->Iterations(600);

// The first start paints every picture (an empty picture folder); the starts after it load
// them from the folder, as a player's every start after the first does.
void BM_StartToFirstFrame(benchmark::State& state) {
  useDummyDrivers();
  char folderTemplate[] = "/tmp/emberkin-bench-pictures-XXXXXX";
  const std::string folder = mkdtemp(folderTemplate) ? folderTemplate : "";
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      emberkin::look::LookPainter painter;
      ek::sdl::WindowConfig cfg;
      cfg.software = true;
      cfg.pictureFolder = folder;
      ek::sdl::SdlWindow window(cfg, painter);
      emberkin::LookSampler board;
      auto client = boardClient(board);
      client->frame(1.0 / 60);
      window.render(client->scene());
      window.present();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["first_start_ms"] = ms.empty() ? 0 : ms.front();
  if (ms.size() > 1) ms.erase(ms.begin());
  state.counters["first_frame_ms"] = percentile(ms, 0.5);
  state.counters["worst_ms"] = percentile(ms, 1.0);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
