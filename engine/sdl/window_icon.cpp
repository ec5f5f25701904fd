#include "engine/sdl/window_icon.hpp"

#include <cmath>
#include <cstdint>

namespace ek::sdl {

namespace {

struct Colour {
  float r, g, b;
};

// The drawing, on a 64×64 grid as in packaging/emberkin.svg.
constexpr Colour kTile{0x2b, 0x1a, 0x12};
constexpr Colour kFlame{0xf0, 0x7a, 0x1a};
constexpr Colour kCore{0xff, 0xd2, 0x3f};

bool insideRoundedTile(float x, float y) {
  constexpr float lo = 2, hi = 62, radius = 11;
  if (x < lo || x > hi || y < lo || y > hi) return false;
  const float cx = std::fmin(std::fmax(x, lo + radius), hi - radius);
  const float cy = std::fmin(std::fmax(y, lo + radius), hi - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// A flame: a round base of `radius` at (32, baseY) and a point at (32, tipY) above it.
bool insideFlame(float x, float y, float tipY, float baseY, float radius) {
  const float dx = x - 32, dy = y - baseY;
  if (dx * dx + dy * dy <= radius * radius) return true;
  if (y < tipY || y > baseY) return false;
  return std::fabs(dx) <= radius * (y - tipY) / (baseY - tipY);
}

}  // namespace

SDL_Surface* drawWindowIcon(int size) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return nullptr;
  SDL_LockSurface(icon);
  constexpr int kSamples = 4;  // per side of a pixel, for smooth edges
  for (int py = 0; py < size; ++py) {
    auto* row = static_cast<std::uint8_t*>(icon->pixels) + py * icon->pitch;
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const float x = (px + (sx + 0.5f) / kSamples) * 64.0f / size;
          const float y = (py + (sy + 0.5f) / kSamples) * 64.0f / size;
          if (!insideRoundedTile(x, y)) continue;
          Colour c = kTile;
          if (insideFlame(x, y, 26, 44, 8)) c = kCore;
          else if (insideFlame(x, y, 9.6f, 39.7f, 15.4f)) c = kFlame;
          r += c.r, g += c.g, b += c.b, a += 255;
        }
      }
      constexpr float n = kSamples * kSamples;
      // Straight (not premultiplied) alpha: the colour of the covered samples only.
      const float covered = a / 255;
      row[px * 4 + 0] = static_cast<std::uint8_t>(covered > 0 ? r / covered : 0);
      row[px * 4 + 1] = static_cast<std::uint8_t>(covered > 0 ? g / covered : 0);
      row[px * 4 + 2] = static_cast<std::uint8_t>(covered > 0 ? b / covered : 0);
      row[px * 4 + 3] = static_cast<std::uint8_t>(a / n);
    }
  }
  SDL_UnlockSurface(icon);
  return icon;
}

}  // namespace ek::sdl
