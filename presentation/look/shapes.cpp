/*
 * Builds outlines and signed distances for small shapes and paints them onto a canvas in layers.
 * The point builders return flat lists of alternating x and y, ready to be filled or stroked as
 * polygons. The distance functions join simple parts by taking the smallest distance, which gives
 * their union, and subtracting a margin from the result widens the shape for a dark outline. The
 * drawing functions scale their parts to the box and paint from back to front, so the order of
 * their calls decides what stays visible. No state is kept between calls.
 */
#include "presentation/look/shapes.hpp"

namespace emberkin::look {

std::vector<float> starPoints(float cx, float cy, float r0, float r1, int n, float turn) {
  std::vector<float> p;
  // Even steps land on the outer radius and odd ones on the inner, half a point apart. With n = 5
  // that is ten corners 36 degrees apart, or 20 floats; n = 0 gives an empty list.
  for (int i = 0; i < 2 * n; ++i) {
    const float a = turn + 3.14159265f * i / n;
    const float r = i % 2 ? r0 : r1;
    p.push_back(cx + r * std::cos(a));
    p.push_back(cy + r * std::sin(a));
  }
  return p;
}

std::vector<float> polygonPoints(float cx, float cy, float r, int n, float turn) {
  std::vector<float> p;
  for (int i = 0; i < n; ++i) {
    // The float multiplication comes first, so dividing by n is not an integer division. With n =
    // 4 and the default turn the first corner points up, which makes a diamond.
    const float a = turn + 6.2831853f * i / n;
    p.push_back(cx + r * std::cos(a));
    p.push_back(cy + r * std::sin(a));
  }
  return p;
}

std::vector<float> shieldPoints(Box b) {
  const float w = b.x1 - b.x0, h = b.y1 - b.y0;
  std::vector<float> p;
  // Flat top with rounded shoulders, sides curving in to a point at the bottom.
  const int steps = 10;
  // The outline starts at the middle of the top, slightly below the shoulders, and runs down the
  // right side, through the tip and back up the left.
  p.insert(p.end(),
           {b.x0 + w * 0.5f, b.y0 + h * 0.04f, b.x0 + w * 0.82f, b.y0, b.x1, b.y0 + h * 0.1f});
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    // Squaring t keeps the side steep at first and bends it in later: halfway down it has moved in
    // by only w * 0.125, and at t = 1 it meets the middle of the bottom edge.
    p.push_back(b.x1 - w * 0.5f * t * t);
    p.push_back(b.y0 + h * 0.1f + h * 0.9f * t);
  }
  // Mirrors the right side upward. It starts at steps - 1 because the tip is already in the list,
  // and stops at 1 because the corner for t = 0 is added below.
  for (int i = steps - 1; i >= 1; --i) {
    const float t = static_cast<float>(i) / steps;
    p.push_back(b.x0 + w * 0.5f * t * t);
    p.push_back(b.y0 + h * 0.1f + h * 0.9f * t);
  }
  p.insert(p.end(), {b.x0, b.y0 + h * 0.1f, b.x0 + w * 0.18f, b.y0});
  return p;
}

float sdHeart(float x, float y, Box b) {
  const float w = b.x1 - b.x0, h = b.y1 - b.y0;
  const float cx = (b.x0 + b.x1) / 2;
  // With centres w * 0.22 off the middle, this radius makes the two lobes overlap by w * 0.05 on
  // either side of it and end w * 0.01 inside the box.
  const float r = w * 0.27f;
  const float d1 = sdCircle(x, y, cx - w * 0.22f, b.y0 + h * 0.32f, r);
  const float d2 = sdCircle(x, y, cx + w * 0.22f, b.y0 + h * 0.32f, r);
  const float tri[] = {
      b.x0 + w * 0.02f, b.y0 + h * 0.38f, b.x1 - w * 0.02f, b.y0 + h * 0.38f, cx, b.y1};
  const float d3 = sdPolygon(x, y, tri, 3);
  return std::min({d1, d2, d3});
}

float sdDrop(float x, float y, Box b) {
  const float w = b.x1 - b.x0, h = b.y1 - b.y0;
  const float cx = (b.x0 + b.x1) / 2;
  const float r = std::min(w * 0.5f, h * 0.36f);
  const float cy = b.y1 - r;
  const float d1 = sdCircle(x, y, cx, cy, r);
  // The triangle's lower corners lie almost exactly on the circle (0.93² + 0.38² is about 1.01),
  // so the straight sides run into the round bottom without a step.
  const float tri[] = {cx, b.y0, cx + r * 0.93f, cy - r * 0.38f, cx - r * 0.93f, cy - r * 0.38f};
  return std::min(d1, sdPolygon(x, y, tri, 3));
}

void drawSword(Canvas& c, Box b, float opacity) {
  const float w = b.x1 - b.x0, h = b.y1 - b.y0, u = std::min(w, h);
  const float ax = b.x0 + w * 0.22f, ay = b.y1 - h * 0.22f;  // hilt end
  const float tx = b.x1 - w * 0.08f, ty = b.y0 + h * 0.08f;  // tip
  const float gx = b.x0 + w * 0.36f, gy = b.y1 - h * 0.36f;  // guard
  // This wider dark line lies under the blade and leaves an edge of u * 0.04 on each side.
  c.line(gx, gy, tx, ty, u * 0.2f, Rgba::hex(0x2a2622), opacity);
  c.line(gx, gy, tx, ty, u * 0.12f,
         Paint::linear(gx, gy, Rgba::hex(0xdfe6ee), tx, ty, Rgba::hex(0xffffff)), opacity);
  c.line(ax, ay, gx, gy, u * 0.13f, Rgba::hex(0x6b3f1d), opacity);
  // (px, py) is the sword's direction turned by a right angle; divided by its length it places the
  // guard across the blade. In a 100 by 100 box it is (-70, -70), so the guard reaches about 15.6
  // in x and y each way. The box must not be empty, or pl would be zero.
  const float px = (ty - ay), py = -(tx - ax);
  const float pl = std::hypot(px, py);
  const float gl = u * 0.22f;
  c.line(gx - px / pl * gl, gy - py / pl * gl, gx + px / pl * gl, gy + py / pl * gl, u * 0.12f,
         Rgba::hex(0xe0b341), opacity);
  // Continues the line from guard to hilt end by a quarter of the grip, which puts the pommel just
  // beyond the end.
  c.fillCircle(ax - (gx - ax) * 0.25f, ay - (gy - ay) * 0.25f, u * 0.08f, Rgba::hex(0xe0b341),
               opacity);
}

void drawHeart(Canvas& c, Box b, Rgba colour, float opacity) {
  const float w = b.x1 - b.x0;
  auto sd = [b](float x, float y) { return sdHeart(x, y, b); };
  c.fill(
      b, [&](float x, float y) { return sd(x, y) - std::max(0.8f, w * 0.05f); },
      Rgba::hex(0x2a0d0d), opacity);
  c.fill(b, sd,
         Paint::radial(b.x0 + w * 0.35f, b.y0 + (b.y1 - b.y0) * 0.3f, w * 0.8f,
                       shade(colour, 0.35f), shade(colour, -0.35f)),
         opacity);
  c.fillEllipse(b.x0 + w * 0.3f, b.y0 + (b.y1 - b.y0) * 0.3f, w * 0.1f, w * 0.07f,
                Rgba::hex(0xffffff, 0.55f), opacity);
}

void drawSkull(Canvas& c, Box b) {
  const float w = b.x1 - b.x0, h = b.y1 - b.y0, cx = (b.x0 + b.x1) / 2;
  const Rgba bone = Rgba::hex(0xf1ead8), dark = Rgba::hex(0x1b1212);
  // Joins the cranium and jaw into one distance, so the outline runs around both without a seam
  // between them.
  auto head = [&](float x, float y) {
    const float d1 = sdEllipse(x, y, cx, b.y0 + h * 0.42f, w * 0.42f, h * 0.38f);
    const float d2 = sdRoundRect(x, y, cx - w * 0.24f, b.y0 + h * 0.6f, cx + w * 0.24f,
                                 b.y1 - h * 0.04f, w * 0.08f);
    return std::min(d1, d2);
  };
  c.fill(
      b, [&](float x, float y) { return head(x, y) - std::max(1.f, w * 0.05f); }, dark);
  c.fill(b, head, Paint::vertical(b.y0, bone, b.y1, Rgba::hex(0xbfb59c)));
  c.fillEllipse(cx - w * 0.17f, b.y0 + h * 0.46f, w * 0.12f, h * 0.12f, dark);
  c.fillEllipse(cx + w * 0.17f, b.y0 + h * 0.46f, w * 0.12f, h * 0.12f, dark);
  c.fillPolygon(
      {cx, b.y0 + h * 0.58f, cx - w * 0.06f, b.y0 + h * 0.7f, cx + w * 0.06f, b.y0 + h * 0.7f},
      dark);
  for (int i = -1; i <= 1; ++i)
    c.line(cx + i * w * 0.1f, b.y0 + h * 0.8f, cx + i * w * 0.1f, b.y1 - h * 0.07f,
           std::max(1.f, w * 0.04f), dark);
}

void drawFlame(Canvas& c, Box b, Rgba outer, Rgba inner, float opacity) {
  const float w = b.x1 - b.x0, h = b.y1 - b.y0, cx = (b.x0 + b.x1) / 2;
  // s scales the flame about the middle of the box's bottom edge, so a smaller flame stays rooted
  // there: at 1 the tip touches the top of the box, at 0.58 it reaches 58% of the height.
  auto flame = [&](float x, float y, float s) {
    const float by = b.y1 - h * 0.3f * s;
    const float d1 = sdCircle(x, y, cx, by, w * 0.32f * s);
    const float tri[] = {cx + w * 0.02f * s, b.y1 - h * s,       cx + w * 0.31f * s,
                         by - h * 0.05f * s, cx - w * 0.31f * s, by - h * 0.05f * s};
    const float d2 = sdPolygon(x, y, tri, 3);
    const float lick[] = {
        cx - w * 0.2f * s, by - h * 0.45f * s, cx - w * 0.05f * s, by, cx - w * 0.32f * s, by};
    return std::min({d1, d2, sdPolygon(x, y, lick, 3)});
  };
  c.fill(
      b, [&](float x, float y) { return flame(x, y, 1.f); },
      Paint::vertical(b.y0, shade(outer, 0.2f), b.y1, outer), opacity);
  c.fill(
      b, [&](float x, float y) { return flame(x, y, 0.58f); },
      Paint::vertical(b.y0, Rgba::hex(0xffffff), b.y1, inner), opacity);
}

void drawShield(Canvas& c, Box b, Rgba face, Rgba rim) {
  const float w = b.x1 - b.x0;
  auto pts = shieldPoints(b);
  c.fillPolygon(pts, rim);
  const float in = w * 0.12f;
  // Insets the face on all sides to leave the rim showing, with more at the tip: for a box 100
  // wide, 12 at the top and sides and 16.8 at the bottom.
  auto inner = shieldPoints({b.x0 + in, b.y0 + in, b.x1 - in, b.y1 - in * 1.4f});
  c.fillPolygon(inner,
                Paint::linear(b.x0, b.y0, shade(face, 0.3f), b.x1, b.y1, shade(face, -0.3f)));
  c.strokePolygon(pts, Rgba::hex(0x15110d, 0.9f), std::max(1.f, w * 0.05f));
}

void drawUpDownArrow(Canvas& c, Box b, bool up, Rgba colour) {
  const float w = b.x1 - b.x0, h = b.y1 - b.y0, cx = (b.x0 + b.x1) / 2;
  // For a box 100 high, an up arrow has its head from 0 to 55 and its shaft from 55 to 100; a down
  // arrow has its shaft from 0 to 45 and its head below.
  const float tipY = up ? b.y0 : b.y1, baseY = up ? b.y0 + h * 0.55f : b.y1 - h * 0.55f;
  const float tailY = up ? b.y1 : b.y0;
  std::vector<float> head = {cx, tipY, b.x1, baseY, b.x0, baseY};
  c.fill(
      b,
      [&](float x, float y) {
        // The base lies above the tail only when pointing up, so min and max put the shaft's top
        // edge first either way.
        return std::min(sdPolygon(x, y, head.data(), 3),
                        sdRoundRect(x, y, cx - w * 0.2f, std::min(baseY, tailY), cx + w * 0.2f,
                                    std::max(baseY, tailY), 0)) -
               std::max(0.8f, w * 0.07f);
      },
      Rgba::hex(0x101010));
  c.fillPolygon(head, colour);
  c.fillRect(cx - w * 0.18f, std::min(baseY, tailY), cx + w * 0.18f, std::max(baseY, tailY),
             colour);
}

}  // namespace emberkin::look
