#pragma once
// A small software canvas for drawing the game's pictures by code: shapes are signed distance
// functions (negative inside), filled with anti-aliased edges in a solid colour or a gradient,
// composed over what is already there. Coordinates are pixels, origin top left, y down.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/sdl/painter.hpp"

namespace emberkin::look {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
  static constexpr Rgba hex(uint32_t rgb, float alpha = 1.f) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
  }
  Rgba withAlpha(float a2) const { return {r, g, b, a2}; }
};

/// Mixes two colours: t = 0 gives a, 1 gives b.
Rgba mix(Rgba a, Rgba b, float t);
/// Lighter (amount > 0, towards white) or darker (< 0, towards black).
Rgba shade(Rgba c, float amount);
/// A colour from hue (0..360), saturation and value (0..1).
Rgba hsv(float h, float s, float v, float a = 1.f);

/// What fills a shape: one colour, a linear gradient between two points or a radial one.
struct Paint {
  enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
  Rgba c0, c1;
  float x0 = 0, y0 = 0, x1 = 0,
        y1 = 0;  // linear: from (x0,y0) to (x1,y1); radial: centre (x0,y0), radius x1
  Paint(Rgba c = {}) : c0(c), c1(c) {}  // NOLINT: a colour is a paint
  static Paint linear(float x0, float y0, Rgba a, float x1, float y1, Rgba b);
  static Paint vertical(float top, Rgba a, float bottom, Rgba b) {
    return linear(0, top, a, 0, bottom, b);
  }
  static Paint radial(float cx, float cy, float radius, Rgba inner, Rgba outer);
  Rgba at(float x, float y) const;
};

// --- signed distances (negative inside) ---
inline float sdCircle(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}
/// A rectangle from (x0,y0) to (x1,y1) with corner radius r.
float sdRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r);
/// An ellipse (a close approximation, exact on the axes).
float sdEllipse(float x, float y, float cx, float cy, float rx, float ry);
/// A segment from a to b with round caps, radius r.
float sdCapsule(float x, float y, float ax, float ay, float bx, float by, float r);
/// A closed polygon of n points given as x0,y0,x1,y1,...
float sdPolygon(float x, float y, const float* pts, int n);

struct Box {
  float x0, y0, x1, y1;
};

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }

  /// Fills where `sd` is negative, anti-aliased over about a pixel; `box` bounds the work.
  template <class Sd>
  void fill(Box box, Sd&& sd, const Paint& paint, float opacity = 1.f) {
    forEach(box, [&](int x, int y, float px, float py) {
      const float cov = std::clamp(0.5f - sd(px, py), 0.f, 1.f);
      if (cov > 0) blend(x, y, paint.at(px, py), cov * opacity);
    });
  }
  /// A soft glow around a shape: full inside, fading to nothing `radius` pixels outside.
  template <class Sd>
  void glow(Box box, Sd&& sd, Rgba colour, float radius, float opacity = 1.f) {
    forEach({box.x0 - radius, box.y0 - radius, box.x1 + radius, box.y1 + radius},
            [&](int x, int y, float px, float py) {
              const float d = sd(px, py);
              float cov = d <= 0 ? 1.f : std::max(0.f, 1.f - d / radius);
              cov *= cov;
              if (cov > 0) blend(x, y, colour, cov * opacity);
            });
  }
  /// An outline of width `w` centred on the shape's edge.
  template <class Sd>
  void stroke(Box box, Sd&& sd, const Paint& paint, float w, float opacity = 1.f) {
    fill(
        {box.x0 - w, box.y0 - w, box.x1 + w, box.y1 + w},
        [&](float x, float y) { return std::abs(sd(x, y)) - w / 2; }, paint, opacity);
  }

  // Conveniences over fill.
  void fillRect(float x0, float y0, float x1, float y1, const Paint& p, float opacity = 1.f);
  void fillRoundRect(float x0, float y0, float x1, float y1, float r, const Paint& p,
                     float opacity = 1.f);
  void strokeRoundRect(float x0, float y0, float x1, float y1, float r, const Paint& p, float w,
                       float opacity = 1.f);
  void fillCircle(float cx, float cy, float r, const Paint& p, float opacity = 1.f);
  void strokeCircle(float cx, float cy, float r, const Paint& p, float w, float opacity = 1.f);
  void fillEllipse(float cx, float cy, float rx, float ry, const Paint& p, float opacity = 1.f);
  void line(float ax, float ay, float bx, float by, float w, const Paint& p, float opacity = 1.f);
  void fillPolygon(const std::vector<float>& pts, const Paint& p, float opacity = 1.f);
  void strokePolygon(const std::vector<float>& pts, const Paint& p, float w, float opacity = 1.f);
  /// Grain: lightens or darkens each pixel by up to `amount` by a fixed hash (textures).
  void grain(float amount, uint32_t seed, Box box);
  /// Multiplies the alpha of every pixel outside the shape by 0 (clips a finished picture).
  template <class Sd>
  void clipTo(Sd&& sd) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const float cov = std::clamp(0.5f - sd(x + 0.5f, y + 0.5f), 0.f, 1.f);
        if (cov < 1) {
          float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
          for (int k = 0; k < 4; ++k) p[k] *= cov;
        }
      }
  }

  /// Clears the pixels inside the shape (a window that shows what lies beneath the picture).
  template <class Sd>
  void cutOut(Box box, Sd&& sd) {
    forEach(box, [&](int x, int y, float px, float py) {
      const float keep = 1.f - std::clamp(0.5f - sd(px, py), 0.f, 1.f);
      float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
      for (int k = 0; k < 4; ++k) p[k] *= keep;
    });
  }

  /// The picture with straight alpha, as the renderer takes it.
  ek::sdl::PixelImage image() const;

 private:
  template <class F>
  void forEach(Box b, F&& f) {
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0 - 1))),
              y0 = std::max(0, static_cast<int>(std::floor(b.y0 - 1)));
    const int x1 = std::min(w_, static_cast<int>(std::ceil(b.x1 + 1))),
              y1 = std::min(h_, static_cast<int>(std::ceil(b.y1 + 1)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) f(x, y, x + 0.5f, y + 0.5f);
  }
  void blend(int x, int y, Rgba c, float cov) {
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    const float a = std::clamp(c.a * cov, 0.f, 1.f);
    const float k = 1 - a;
    p[0] = c.r * a + p[0] * k;
    p[1] = c.g * a + p[1] * k;
    p[2] = c.b * a + p[2] * k;
    p[3] = a + p[3] * k;
  }
  int w_, h_;
  std::vector<float> px_;  // premultiplied r, g, b, a
};

/// A small fixed hash for procedural variety: the same word always gives the same numbers.
uint32_t hashWord(const char* data, size_t n);
/// A reproducible stream of numbers from a seed.
struct Dice {
  uint32_t s;
  explicit Dice(uint32_t seed) : s(seed ? seed : 0x1234567u) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  float unit() { return (next() & 0xffffff) / 16777216.f; }
  float range(float a, float b) { return a + (b - a) * unit(); }
  int pick(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

}  // namespace emberkin::look
