#pragma once
// The windowed game: real-time frames in a window, and the automation interface driving a
// window that is drawn at every frame it advances.
#include <iosfwd>
#include <string>

#include "engine/sdl/window.hpp"

namespace ek {
class Client;
}

namespace emberkin {

class Automation;
class ReplayPlayer;

struct WindowRunOptions {
  ek::sdl::WindowConfig window;
  double maxFrameSeconds =
      0.1;               // a longer real frame (a stall, a drag of the window) counts as this
  double stopAfter = 0;  // seconds of game time after which the loop ends; 0 = until closed
};

/// The shortest real time a frame of the window loop may take: one refresh of the window's
/// display when presenting waits for it (60 Hz when the rate is unknown), else 1/60 s. The loop
/// holds it itself, because some drivers report vsync and return at once (an off-screen or
/// minimised window, vsync forced off), and a loop trusting them would spin a core or more.
double minFrameSeconds(const ek::sdl::SdlWindow& window);

/// Opens the window and runs the client in real time until the window is closed or the game
/// asks to quit: events, then a frame of the real elapsed time (clamped), then drawing, then a
/// sleep for what is left of minFrameSeconds. Returns the exit code: 0, or 1 when the window
/// cannot be opened (the reason goes to stderr).
int runWindow(ek::Client& client, const WindowRunOptions& options = {});

/// Plays the replay's frames in a window at the pace they were recorded, drawing each, until all
/// have run or the window is closed; the window's own pointer and keys do not reach the game.
/// Returns 0, or 1 when the window cannot be opened (the reason goes to stderr).
int runWindowReplay(ReplayPlayer& player, const WindowRunOptions& options = {});

/// Makes `automation` draw `window` after every frame it advances (pumping the window's events
/// too, so real clicks also reach the game), and adds {"cmd":"screenshot","file":F}, which
/// saves the window as a PNG at F and replies with its pixel size.
void attachWindow(Automation& automation, ek::Client& client, ek::sdl::SdlWindow& window);

/// Opens a window (no vsync, so advancing stays fast), attaches it and reads commands from `in`
/// until "quit" or the end of input. Returns 0, or 1 when the window cannot be opened.
int runWindowedAutomation(ek::Client& client, Automation& automation, std::istream& in,
                          std::ostream& out, ek::sdl::WindowConfig window = {});

}  // namespace emberkin
