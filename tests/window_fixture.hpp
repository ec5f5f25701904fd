#pragma once
// Screen tests: SDL's dummy video and audio drivers with the software renderer, a bare client
// whose scene each test builds, and helpers to read pixels back from saved screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/sdl/window.hpp"
#include "presentation/look/look_painter.hpp"
#include "tests/engine_fixture.hpp"

namespace windowtest {

/// Chooses SDL's headless drivers; call before any SDL start-up.
inline void useDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("EMBERKIN_SOFTWARE_RENDERER", "1", 1);
}

/// A fresh file name under the system's temporary folder, unique to this process.
inline std::string tempFile(const std::string& name) {
  return std::string(P_tmpdir) + "/emberkin-window-" + std::to_string(getpid()) + "-" + name;
}

/// A client and a window on the dummy driver, with the game's look.
struct Screen {
  explicit Screen(std::function<void(ek::Scene&)> build) {
    useDummyDrivers();
    client = enginetest::bareClient(std::move(build));
    window = std::make_unique<ek::sdl::SdlWindow>(ek::sdl::WindowConfig{}, painter);
  }
  ek::Scene& scene() { return client->scene(); }
  /// Runs a frame, lets the window handle its events, and draws.
  void frame() {
    window->pumpEvents(scene().input());
    client->frame(1.0 / 60);
    window->render(scene());
    window->present();
  }
  emberkin::look::LookPainter painter;
  std::unique_ptr<ek::Client> client;
  std::unique_ptr<ek::sdl::SdlWindow> window;
};

/// A loaded PNG in ARGB8888 whose pixels a test can read.
struct Png {
  explicit Png(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw) {
      surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Png() {
    if (surface) SDL_FreeSurface(surface);
  }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  bool ok() const { return surface != nullptr; }
  int width() const { return surface ? surface->w : 0; }
  int height() const { return surface ? surface->h : 0; }
  uint32_t at(int x, int y) const {
    return static_cast<const uint32_t*>(
        surface->pixels)[static_cast<size_t>(y) * (surface->pitch / 4) + x];
  }
  int red(int x, int y) const { return (at(x, y) >> 16) & 0xff; }
  int green(int x, int y) const { return (at(x, y) >> 8) & 0xff; }
  int blue(int x, int y) const { return at(x, y) & 0xff; }
  SDL_Surface* surface = nullptr;
};

}  // namespace windowtest
