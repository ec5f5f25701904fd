// The real-time window loop on the dummy video driver: it advances the client by real frame
// time, draws, and ends when the game asks to quit or the window closes.
#include <gtest/gtest.h>

#include <chrono>

#include "apps/window/run_window.hpp"
#include "engine/behaviour.hpp"
#include "engine/scene.hpp"
#include "tests/window_fixture.hpp"

namespace {

struct FrameCounter : ek::BehaviourT<FrameCounter> {
  static constexpr const char* kTypeName = "FrameCounter";
  int* frames = nullptr;
  double* longest = nullptr;
  int quitAfter = 0;
  void update() override {
    ++*frames;
    *longest = std::max(*longest, static_cast<double>(deltaTime()));
    if (quitAfter && *frames >= quitAfter) ctx().device().quit();
  }
};

TEST(WindowRun, RunsRealTimeFramesUntilTheGameQuits) {
  windowtest::useDummyDrivers();
  int frames = 0;
  double longest = 0;
  auto client = enginetest::bareClient([&](ek::Scene& s) {
    auto& o = s.create("Counter");
    o.sprite = ek::Sprite{"board_background", ek::colors::white, 0, {1280, 720}};
    auto& f = o.add<FrameCounter>();
    f.frames = &frames;
    f.longest = &longest;
    f.quitAfter = 20;
  });
  emberkin::WindowRunOptions opts;
  opts.window.software = true;
  EXPECT_EQ(emberkin::runWindow(*client, opts), 0);
  EXPECT_EQ(frames, 20);
  // Paced at about 60 frames a second without vsync, and never more than the clamp.
  EXPECT_GT(client->ctx().clock.now(), 0.15);
  EXPECT_LE(longest, opts.maxFrameSeconds + 1e-6);
}

TEST(WindowRun, StopsAfterTheAskedTimeAndWhenTheWindowCloses) {
  windowtest::useDummyDrivers();
  int frames = 0;
  double longest = 0;
  auto client = enginetest::bareClient([&](ek::Scene& s) {
    auto& f = s.create("Counter").add<FrameCounter>();
    f.frames = &frames;
    f.longest = &longest;
  });
  emberkin::WindowRunOptions opts;
  opts.stopAfter = 0.3;
  EXPECT_EQ(emberkin::runWindow(*client, opts), 0);
  EXPECT_GE(client->ctx().clock.now(), 0.3);
  EXPECT_LT(client->ctx().clock.now(), 1.0);
  // A close request already queued ends the loop before any frame.
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  const int before = frames;
  opts.stopAfter = 5;
  EXPECT_EQ(emberkin::runWindow(*client, opts), 0);
  EXPECT_EQ(frames, before);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// SDL's off-screen driver with a GL renderer reports vsync, yet presenting returns at once, as
// a minimised window or a driver with vsync forced off does: the loop must hold its own cap.
TEST(WindowRun, HoldsTheFrameCapWhenARendererClaimsVsyncWithoutWaiting) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the system's GL driver leaks at exit, which LeakSanitizer would report";
#endif
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("EMBERKIN_SOFTWARE_RENDERER");
  struct RestoreDummy {
    ~RestoreDummy() { windowtest::useDummyDrivers(); }
  } restore;
  {
    emberkin::look::LookPainter painter;
    std::unique_ptr<ek::sdl::SdlWindow> probe;
    try {
      probe = std::make_unique<ek::sdl::SdlWindow>(ek::sdl::WindowConfig{}, painter);
    } catch (const ek::sdl::SdlError& e) {
      GTEST_SKIP() << "no off-screen video here: " << e.what();
    }
    if (!probe->vsync()) GTEST_SKIP() << "the off-screen renderer here does not report vsync";
  }
  int frames = 0;
  double longest = 0;
  auto client = enginetest::bareClient([&](ek::Scene& s) {
    auto& f = s.create("Counter").add<FrameCounter>();
    f.frames = &frames;
    f.longest = &longest;
  });
  emberkin::WindowRunOptions opts;
  opts.stopAfter = 1.0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(emberkin::runWindow(*client, opts), 0);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LE(frames / wall, 70) << frames << " frames in " << wall << " s";
}

}  // namespace
