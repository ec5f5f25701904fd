/*
 * Passes SDL events to a PointerInput so that one press is held at a time, by a mouse button or by
 * a finger. button_ and finger_ record the holder: while either is set, new presses are ignored,
 * and only the holder's own release clears it. The state lasts between calls, so a press, its
 * moves and its release must go through the same object.
 */
#include "engine/sdl/pointer_events.hpp"

namespace ek::sdl {

namespace {
int touchIdOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return -1;
    case SDL_BUTTON_RIGHT: return -2;
    case SDL_BUTTON_MIDDLE: return -3;
    default: return 0;
  }
}
}  // namespace

EventOutcome PointerEvents::handle(const SDL_Event& e, PointerInput& input, int lw, int lh) {
  EventOutcome out;
  switch (e.type) {
    case SDL_QUIT: out.quit = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
      break;
    case SDL_KEYDOWN:
      // Repeats of a held key are dropped; otherwise holding F11 would keep asking to toggle the
      // screen.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
        input.pressKey("back");
        out.handled = true;
      } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
        input.pressKey("backspace");
        out.handled = true;
      } else if (e.key.keysym.sym == SDLK_SPACE) {
        input.pressKey("space");
      } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
        input.pressKey("enter");
        out.handled = true;
      } else if (e.key.keysym.sym == SDLK_F11) {
        out.toggleFullscreen = true;
        out.handled = true;
      }
      break;
    case SDL_TEXTINPUT:
      input.typeText(e.text.text);
      out.handled = true;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
      input.move({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      out.handled = true;
      break;
    case SDL_MOUSEBUTTONDOWN: {
      // SDL also reports a touch as a mouse press; letting that through would make two presses of
      // one tap.
      if (e.button.which == SDL_TOUCH_MOUSEID || finger_ || button_ != 0) break;
      const int id = touchIdOf(e.button.button);
      if (id == 0) break;  // side buttons mean nothing to the game
      button_ = e.button.button;
      input.down({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, id);
      out.handled = true;
      break;
    }
    case SDL_MOUSEBUTTONUP:
      // With the left button held, a right click is ignored on its way down, so its release must
      // not end the left drag.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != button_) break;
      button_ = 0;
      input.up({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      out.handled = true;
      break;
    case SDL_FINGERDOWN:
      if (finger_ || button_ != 0) break;
      finger_ = true;
      fingerId_ = e.tfinger.fingerId;
      // The renderer has made finger coordinates fractions of the logical area.
      input.down({e.tfinger.x * lw, e.tfinger.y * lh}, 0);
      out.handled = true;
      break;
    case SDL_FINGERMOTION:
      // Moves and releases of a second finger carry another id and leave the first finger's press
      // alone.
      if (!finger_ || e.tfinger.fingerId != fingerId_) break;
      // With lw at 1280, an x of 0.25 becomes 320.
      input.move({e.tfinger.x * lw, e.tfinger.y * lh});
      out.handled = true;
      break;
    case SDL_FINGERUP:
      if (!finger_ || e.tfinger.fingerId != fingerId_) break;
      finger_ = false;
      input.up({e.tfinger.x * lw, e.tfinger.y * lh});
      out.handled = true;
      break;
    default: break;
  }
  return out;
}

}  // namespace ek::sdl
