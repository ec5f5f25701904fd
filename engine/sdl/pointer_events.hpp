#pragma once
// Turns SDL's mouse, touch and key events into the engine's pointer input, in logical
// coordinates (the renderer's logical size has already mapped them), so a drag in the window
// walks the same path as an automation drag.
#include <SDL.h>

#include "engine/input.hpp"

namespace ek::sdl {

/// Which window events mean what to the game beyond the pointer.
struct EventOutcome {
  bool handled = false;           // the event was a pointer or key event
  bool quit = false;              // the window was closed
  bool toggleFullscreen = false;  // F11
};

class PointerEvents {
 public:
  /// Feeds one event to `input`: the left, right and middle buttons press as touches -1, -2 and
  /// -3, the first finger as touch 0 (others are ignored while it is down), mouse events that SDL
  /// made up from a touch are dropped, Escape presses "back". Other events are left alone.
  EventOutcome handle(const SDL_Event& e, PointerInput& input, int logicalWidth, int logicalHeight);

 private:
  int button_ = 0;  // the mouse button holding the press, 0 = none
  bool finger_ = false;
  SDL_FingerID fingerId_ = 0;
};

}  // namespace ek::sdl
