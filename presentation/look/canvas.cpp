/*
 * Turns shapes and paints into pixels. Each fill or stroke method hands a bounding box and a
 * signed-distance function to the templates in the header, which sample it at pixel centres, take
 * the colour from Paint::at and blend it into px_. Later calls land on top of earlier ones, so
 * call order decides the picture, and grain only affects what is already drawn. The buffer stays
 * premultiplied until image() divides the alpha out and packs 8-bit pixels.
 */
#include "presentation/look/canvas.hpp"

namespace emberkin::look {

Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba shade(Rgba c, float amount) {
  return amount >= 0 ? mix(c, Rgba{1, 1, 1, c.a}, amount) : mix(c, Rgba{0, 0, 0, c.a}, -amount);
}

Rgba hsv(float h, float s, float v, float a) {
  // fmod keeps the sign of its input, so 360 is added and the remainder taken again: -30 becomes
  // 330, then 5.5, which is sector 5 with f = 0.5.
  h = std::fmod(std::fmod(h, 360.f) + 360.f, 360.f) / 60.f;
  const int i = static_cast<int>(h);
  const float f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

Paint Paint::linear(float x0, float y0, Rgba a, float x1, float y1, Rgba b) {
  Paint p(a);
  p.kind = Kind::Linear;
  p.c1 = b;
  p.x0 = x0;
  p.y0 = y0;
  p.x1 = x1;
  p.y1 = y1;
  return p;
}

Paint Paint::radial(float cx, float cy, float radius, Rgba inner, Rgba outer) {
  Paint p(inner);
  p.kind = Kind::Radial;
  p.c1 = outer;
  p.x0 = cx;
  p.y0 = cy;
  // at() divides by x1, so a zero or negative radius is raised to a tiny positive one.
  p.x1 = std::max(radius, 0.001f);
  return p;
}

Rgba Paint::at(float x, float y) const {
  switch (kind) {
    case Kind::Solid: return c0;
    case Kind::Linear: {
      const float dx = x1 - x0, dy = y1 - y0;
      const float len2 = dx * dx + dy * dy;
      // Projects the point onto the gradient line: from y = 0 to 100, y = 25 gives 2500 / 10000 =
      // 0.25. Points beyond either end keep the end colour, and coinciding ends give c0 instead of
      // dividing by zero.
      const float t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.f, 1.f) : 0.f;
      return mix(c0, c1, t);
    }
    case Kind::Radial: return mix(c0, c1, std::clamp(std::hypot(x - x0, y - y0) / x1, 0.f, 1.f));
  }
  return c0;
}

float sdRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float hx = std::abs(x1 - x0) / 2, hy = std::abs(y1 - y0) / 2;
  r = std::clamp(r, 0.f, std::min(hx, hy));
  const float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
  // Outside a corner the first term is the distance to the corner's centre; deep inside, the
  // second picks the nearest side. With r = 0 and a 20 by 10 box, an offset of (13, 9) from the
  // centre gives hypot(3, 4) = 5, and the centre gives -5.
  return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  rx = std::max(rx, 0.01f);
  ry = std::max(ry, 0.01f);
  const float px = (x - cx) / rx, py = (y - cy) / ry;
  const float k = std::hypot(px, py);
  // Distance in the scaled space, brought back by the local scale along the gradient.
  const float gx = px / rx, gy = py / ry;
  const float g = std::hypot(gx, gy);
  // At the centre the gradient vanishes and the division below would be 0 / 0, so the shorter
  // radius stands in as the depth.
  if (g < 1e-6f) return -std::min(rx, ry);
  return (k - 1) * k / g;
}

float sdCapsule(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
  const float len2 = bax * bax + bay * bay;
  const float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.f, 1.f) : 0.f;
  return std::hypot(pax - bax * h, pay - bay * h) - r;
}

// Keeps the smallest squared distance to an edge in d and flips s at each edge crossed by a ray
// from the point, so either winding works and an area enclosed twice counts as outside. Needs at
// least one point, since v[0] and v[1] are read first.
float sdPolygon(float x, float y, const float* v, int n) {
  float d = (x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]);
  float s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    const float ex = v[2 * j] - v[2 * i], ey = v[2 * j + 1] - v[2 * i + 1];
    const float wx = x - v[2 * i], wy = y - v[2 * i + 1];
    const float h = std::clamp((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-9f), 0.f, 1.f);
    const float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    // An edge spans rows from its lower y inclusive to its higher y exclusive, so a vertex shared
    // by two edges isn't counted twice and horizontal edges never flip the sign.
    const bool c1 = y >= v[2 * i + 1], c2 = y<v[2 * j + 1], c3 = ex * wy> ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

Canvas::Canvas(int width, int height)
    : w_(std::max(1, width)), h_(std::max(1, height)), px_(static_cast<size_t>(w_) * h_ * 4, 0.f) {}

void Canvas::fillRect(float x0, float y0, float x1, float y1, const Paint& p, float o) {
  fillRoundRect(x0, y0, x1, y1, 0, p, o);
}

void Canvas::fillRoundRect(float x0, float y0, float x1, float y1, float r, const Paint& p,
                           float o) {
  fill(
      {x0, y0, x1, y1}, [=](float x, float y) { return sdRoundRect(x, y, x0, y0, x1, y1, r); }, p,
      o);
}

void Canvas::strokeRoundRect(float x0, float y0, float x1, float y1, float r, const Paint& p,
                             float w, float o) {
  stroke(
      {x0, y0, x1, y1}, [=](float x, float y) { return sdRoundRect(x, y, x0, y0, x1, y1, r); }, p,
      w, o);
}

void Canvas::fillCircle(float cx, float cy, float r, const Paint& p, float o) {
  fill(
      {cx - r, cy - r, cx + r, cy + r}, [=](float x, float y) { return sdCircle(x, y, cx, cy, r); },
      p, o);
}

void Canvas::strokeCircle(float cx, float cy, float r, const Paint& p, float w, float o) {
  stroke(
      {cx - r, cy - r, cx + r, cy + r}, [=](float x, float y) { return sdCircle(x, y, cx, cy, r); },
      p, w, o);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, const Paint& p, float o) {
  fill(
      {cx - rx, cy - ry, cx + rx, cy + ry},
      [=](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); }, p, o);
}

void Canvas::line(float ax, float ay, float bx, float by, float w, const Paint& p, float o) {
  const float r = w / 2;
  fill(
      {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r},
      [=](float x, float y) { return sdCapsule(x, y, ax, ay, bx, by, r); }, p, o);
}

namespace {
Box boundsOf(const std::vector<float>& pts) {
  // Starts inside out so the first point sets all four limits; with no points it stays inverted
  // and forEach would visit nothing.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (size_t i = 0; i + 1 < pts.size(); i += 2) {
    b.x0 = std::min(b.x0, pts[i]);
    b.x1 = std::max(b.x1, pts[i]);
    b.y0 = std::min(b.y0, pts[i + 1]);
    b.y1 = std::max(b.y1, pts[i + 1]);
  }
  return b;
}
}  // namespace

void Canvas::fillPolygon(const std::vector<float>& pts, const Paint& p, float o) {
  if (pts.size() < 6) return;
  const int n = static_cast<int>(pts.size() / 2);
  fill(
      boundsOf(pts), [&](float x, float y) { return sdPolygon(x, y, pts.data(), n); }, p, o);
}

void Canvas::strokePolygon(const std::vector<float>& pts, const Paint& p, float w, float o) {
  if (pts.size() < 6) return;
  const int n = static_cast<int>(pts.size() / 2);
  stroke(
      boundsOf(pts), [&](float x, float y) { return sdPolygon(x, y, pts.data(), n); }, p, w, o);
}

void Canvas::grain(float amount, uint32_t seed, Box b) {
  forEach(b, [&](int x, int y, float, float) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    const float n = ((h >> 8) & 0xffff) / 65535.f * 2 - 1;
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    // Colours are premultiplied, so the change is scaled by alpha and capped at it; transparent
    // pixels stay untouched.
    const float d = n * amount * p[3];
    for (int k = 0; k < 3; ++k) p[k] = std::clamp(p[k] + d, 0.f, p[3]);
  });
}

ek::sdl::PixelImage Canvas::image() const {
  ek::sdl::PixelImage img;
  img.width = w_;
  img.height = h_;
  img.pixels.resize(static_cast<size_t>(w_) * h_);
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const float* p = &px_[i * 4];
    const float a = std::clamp(p[3], 0.f, 1.f);
    auto ch = [a](float v) {
      // Undoes the premultiplication: 0.25 at alpha 0.5 becomes 0.5, stored as 128. Zero alpha
      // yields 0 rather than a division by zero.
      return static_cast<uint32_t>(std::lround(std::clamp(a > 0 ? v / a : 0.f, 0.f, 1.f) * 255.f));
    };
    img.pixels[i] = (static_cast<uint32_t>(std::lround(a * 255.f)) << 24) | (ch(p[0]) << 16) |
                    (ch(p[1]) << 8) | ch(p[2]);
  }
  return img;
}

uint32_t hashWord(const char* data, size_t n) {
  // FNV-1a, then a final mix so that similar words land far apart.
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) {
    // Without the cast, a signed char above 0x7f would sign-extend and alter the upper 24 bits,
    // making the hash depend on the platform.
    h ^= static_cast<uint8_t>(data[i]);
    h *= 16777619u;
  }
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

}  // namespace emberkin::look
