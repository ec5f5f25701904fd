#include "engine/sdl/screenshot.hpp"

#include <SDL_image.h>

#include <cstring>

namespace ek::sdl {

bool saveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "empty file name";
    return false;
  }
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    error = "the window has no area";
    return false;
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    error = SDL_GetError();
    return false;
  }
  std::memset(shot->pixels, 0, static_cast<size_t>(shot->pitch) * h);
  // Asking for the whole output lets SDL place the letterboxed game area where it is, so the
  // buffer can never be smaller than what it writes.
  SDL_Rect all{0, 0, w, h};
  bool ok = SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                 shot->pitch) == 0;
  if (!ok) error = std::string("cannot read the window's pixels: ") + SDL_GetError();
  if (ok) {
    // Screens are opaque; renderers may leave the alpha channel undefined.
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shot->pixels) +
                                            static_cast<size_t>(y) * shot->pitch);
      for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
    }
    ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) error = "cannot write \"" + path + "\": " + SDL_GetError();
  }
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace ek::sdl
