#pragma once
// The game's window: SDL video with a 1280×720 logical area that scales, letterboxed, to any
// window size and pixel density, a renderer (accelerated with vsync where it can, the software
// renderer otherwise or when asked), the scene renderer, and the window's events.
#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/sdl/picture_store.hpp"
#include "engine/sdl/pointer_events.hpp"
#include "engine/sdl/renderer.hpp"

namespace ek {
class Scene;
}

namespace ek::sdl {

/// SDL could not give a window or a renderer.
struct SdlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Why no window could be seen on this machine, or "" when it can: SDL video does not start, or
/// SDL fell back by itself on a driver that draws nowhere (offscreen or dummy) because no display
/// is reachable. A driver named in SDL_VIDEODRIVER counts as chosen, so the dummy driver stays
/// usable for tests and screenshots. Starts and stops SDL video to find out.
std::string noDisplayReason();

struct WindowConfig {
  std::string title = "Emberkin";
  int width = 1280, height = 720;  // the window's first size in screen points
  bool vsync = true;
  bool fullscreen = false;
  bool software = false;  // use the software renderer even where acceleration exists
  /// Where painted pictures are kept between starts ("" keeps none); the user's cache folder
  /// unless told otherwise.
  std::string pictureFolder = PictureStore::defaultFolder();
};

class SdlWindow {
 public:
  /// Opens the window; throws SdlError when SDL video, the window or every renderer fails, or
  /// when there is no display to show it on (see noDisplayReason).
  /// Setting EMBERKIN_SOFTWARE_RENDERER=1 in the environment forces the software renderer.
  SdlWindow(const WindowConfig& config, PicturePainter& painter);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Handles every pending event: pointer and keys go to `input`, F11 toggles full screen.
  /// Returns false once the window has been closed.
  bool pumpEvents(PointerInput& input);
  /// Draws the scene into the back buffer (no present); false when the scene looks as it did
  /// at the last draw, which is then not drawn again (a window event, such as a resize or the
  /// window shown again, or `force` draws it all the same).
  bool render(Scene& scene, bool force = false);
  /// Shows what was drawn since the last present; nothing when nothing was drawn.
  void present();
  /// Draws the scene, saves it as a PNG and presents it; false with `error` when saving fails.
  bool screenshot(Scene& scene, const std::string& path, std::string& error);

  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  /// Whether presenting waits for the display (otherwise the loop paces itself).
  bool vsync() const { return vsync_; }
  bool software() const { return software_; }

  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  SceneRenderer& sceneRenderer() { return *scene_; }
  bool closed() const { return closed_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<PictureStore> store_;  // before the scene renderer, which uses it
  std::unique_ptr<SceneRenderer> scene_;
  PointerEvents events_;
  bool fullscreen_ = false, vsync_ = false, software_ = false, closed_ = false;
  bool redrawDue_ = true;     // the window changed: the next render draws whatever it finds
  bool drawnUnshown_ = false;  // a draw since the last present: the next present shows it
};

}  // namespace ek::sdl
