#pragma once
// Saving what the renderer holds now as a PNG file.
#include <SDL.h>

#include <string>

namespace ek::sdl {

/// Writes the renderer's current picture (the logical area, in output pixels) to `path` as a
/// PNG; returns false with the reason in `error` when the pixels cannot be read or the file
/// cannot be written. Call it after drawing and before presenting.
bool saveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error);

}  // namespace ek::sdl
