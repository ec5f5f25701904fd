/*
 * Runs the game in an SDL window in three ways: live play paced by the real clock, a recorded
 * replay paced by its own frame times, and automation that draws when commands advance the client.
 * Each way opens its own window with a painter, and a window that fails to open ends the run with
 * exit code 1. The two loops share one order: pump events, advance the game, render, present, then
 * sleep for the time left.
 */
#include "apps/window/run_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "apps/common/automation.hpp"
#include "apps/common/replay.hpp"
#include "engine/scene.hpp"
#include "engine/client.hpp"
#include "presentation/look/look_painter.hpp"
#include "shell/optionsScreen.hpp"

namespace emberkin {

double minFrameSeconds(const ek::sdl::SdlWindow& window) {
  int refresh = 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window.sdlWindow());
  // The checks run left to right, so a negative display index never reaches the mode query, and
  // mode is read only after that query succeeds.
  if (window.vsync() && display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
    refresh = mode.refresh_rate;
  // A 144 Hz display gives 1/144 s, about 6.9 ms; a 360 Hz one counts as 240, and an unreported
  // rate of 0 becomes 60.
  return 1.0 / std::clamp(refresh > 0 ? refresh : 60, 30, 240);
}

namespace {

// The options screen's window size and fullscreen, as stored, applied when they change.
struct WindowOptionsFollower {
  // -1 means nothing applied yet; afterwards these hold the last options applied, not the window's
  // actual state.
  int size = -1;
  int full = -1;
  void follow(ek::Prefs& prefs, ek::sdl::SdlWindow& window) {
    // With neither option stored, the window stays as its configuration opened it.
    if (!prefs.has(options::kWindowSize) && !prefs.has(options::kFullscreen)) return;
    const int s = options::windowSize(prefs), f = options::fullscreen(prefs) ? 1 : 0;
    if (s != size) {
      const options::Size wanted = options::kWindowSizes[s];
      // The first pass leaves the size of an already fullscreen window alone; later changes of the
      // option are always passed on.
      if (size >= 0 || !window.fullscreen()) SDL_SetWindowSize(window.sdlWindow(), wanted.width, wanted.height);
      size = s;
    }
    if (f != full) {
      if (full >= 0 || (f == 1) != window.fullscreen()) window.setFullscreen(f == 1);
      full = f;
    }
  }
};

}  // namespace

int runWindow(ek::Client& client, const WindowRunOptions& options) {
  // Declared before the window, so it is destroyed after it.
  look::LookPainter painter;
  std::unique_ptr<ek::sdl::SdlWindow> window;
  try {
    window = std::make_unique<ek::sdl::SdlWindow>(options.window, painter);
  } catch (const ek::sdl::SdlError& e) {
    std::fprintf(stderr, "emberkin: %s\n", e.what());
    return 1;
  }
  WindowOptionsFollower follower;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double played = 0;
  const double minFrame = minFrameSeconds(*window);
  while (window->pumpEvents(client.scene().input()) && !client.ctx().device().quitRequested) {
    const Uint64 now = SDL_GetPerformanceCounter();
    // With the default limit, a stall of 3 s advances the game by 0.1 s; the rest is dropped, not
    // caught up.
    const double dt = std::clamp((now - last) / freq, 0.0, options.maxFrameSeconds);
    last = now;
    client.frame(dt);
    // Follows the frame, so an option changed during it takes effect before this drawing.
    follower.follow(client.ctx().prefs(), *window);
    played += dt;
    window->render(client.scene());
    window->present();
    if (options.stopAfter > 0 && played >= options.stopAfter) break;
    // Whole milliseconds only: a real vsync has already waited out the frame, and sleeping
    // into the next refresh would drop one.
    const double spent = (SDL_GetPerformanceCounter() - now) / freq;
    // At 60 Hz, a frame that took 5 ms leaves 11.67 ms and sleeps 11.
    if (spent < minFrame) SDL_Delay(static_cast<Uint32>((minFrame - spent) * 1000));
  }
  return 0;
}

int runWindowReplay(ReplayPlayer& player, const WindowRunOptions& options) {
  look::LookPainter painter;
  std::unique_ptr<ek::sdl::SdlWindow> window;
  try {
    window = std::make_unique<ek::sdl::SdlWindow>(options.window, painter);
  } catch (const ek::sdl::SdlError& e) {
    std::fprintf(stderr, "emberkin: %s\n", e.what());
    return 1;
  }
  // The window's clicks and keys land on a scene of their own: the replay gives the game its own.
  ek::ClientContext asideCtx;
  ek::Scene aside(asideCtx);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (window->pumpEvents(aside.input())) {
    const Uint64 began = SDL_GetPerformanceCounter();
    // Read before step() moves the replay on, so the duration belongs to the frame about to run.
    const double dt = player.nextFrameSeconds();
    if (!player.step()) break;
    window->render(player.client().scene());
    window->present();
    const double spent = (SDL_GetPerformanceCounter() - began) / freq;
    if (spent < dt) SDL_Delay(static_cast<Uint32>((dt - spent) * 1000));
  }
  return 0;
}

void attachWindow(Automation& automation, ek::Client& client, ek::sdl::SdlWindow& window) {
  // Both captures are references, so the client and the window must outlive this handler.
  automation.afterFrame = [&client, &window] {
    if (!window.pumpEvents(client.scene().input())) client.ctx().device().quit();
    window.render(client.scene());
    window.present();
  };
  automation.add("screenshot", [&client, &window](const nlohmann::json& a) {
    if (!a.contains("file") || !a["file"].is_string())
      throw std::runtime_error("missing \"file\" (a text)");
    const std::string file = a["file"].get<std::string>();
    std::string error;
    if (!window.screenshot(client.scene(), file, error)) throw std::runtime_error(error);
    int w = 0, h = 0;
    // Asks the renderer for its size in pixels, which can exceed the window's size on a
    // high-density display.
    SDL_GetRendererOutputSize(window.sdlRenderer(), &w, &h);
    return nlohmann::json{{"file", file}, {"width", w}, {"height", h}};
  });
}

int runWindowedAutomation(ek::Client& client, Automation& automation, std::istream& in,
                          std::ostream& out, ek::sdl::WindowConfig config) {
  look::LookPainter painter;
  config.vsync = false;
  std::unique_ptr<ek::sdl::SdlWindow> window;
  try {
    window = std::make_unique<ek::sdl::SdlWindow>(config, painter);
  } catch (const ek::sdl::SdlError& e) {
    std::fprintf(stderr, "emberkin: %s\n", e.what());
    return 1;
  }
  attachWindow(automation, client, *window);
  // Draws once up front, since the handler draws only after a frame has advanced.
  window->render(client.scene());
  window->present();
  automation.run(in, out);
  // The handler refers to the local window, which is destroyed on return.
  automation.afterFrame = nullptr;
  return 0;
}

}  // namespace emberkin
