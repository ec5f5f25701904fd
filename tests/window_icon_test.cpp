// The window's icon, drawn by code: the flame on its dark tile, with clear corners, at any size.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/sdl/window_icon.hpp"

namespace {

struct Rgba {
  int r, g, b, a;
};

// The pixel under the point (x, y) of the 64×64 drawing.
Rgba at(SDL_Surface* icon, double x, double y) {
  const int px = static_cast<int>(x * icon->w / 64), py = static_cast<int>(y * icon->h / 64);
  const auto* p = static_cast<const std::uint8_t*>(icon->pixels) + py * icon->pitch + px * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(WindowIcon, TheFlameSitsOnADarkTileWithClearCorners) {
  for (int size : {16, 32, 64, 128}) {
    SCOPED_TRACE(size);
    SDL_Surface* icon = ek::sdl::drawWindowIcon(size);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, size);
    EXPECT_EQ(icon->h, size);
    EXPECT_EQ(icon->format->format, SDL_PIXELFORMAT_RGBA32);
    // The corners lie outside the rounded tile.
    for (auto [x, y] : {std::pair{0.5, 0.5}, {63.5, 0.5}, {0.5, 63.5}, {63.5, 63.5}})
      EXPECT_EQ(at(icon, x, y).a, 0) << x << "," << y;
    // The tile beside the flame: dark and opaque.
    const Rgba tile = at(icon, 8, 32);
    EXPECT_EQ(tile.a, 255);
    EXPECT_LT(tile.r + tile.g + tile.b, 120);
    // The flame's outer part is orange, its core yellow.
    const Rgba flame = at(icon, 32, 22);
    EXPECT_EQ(flame.a, 255);
    EXPECT_GT(flame.r, 200);
    EXPECT_LT(flame.g, 150);
    const Rgba core = at(icon, 32, 46);
    EXPECT_GT(core.r, 200);
    EXPECT_GT(core.g, 180);
    SDL_FreeSurface(icon);
  }
}

}  // namespace
