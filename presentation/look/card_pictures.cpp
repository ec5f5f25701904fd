// Card frames by type, the card back, the move mark around a card, the lock cover and the spell
// portrait. A frame leaves a dark window where the portrait lies (the upper half), a ribbon for
// the name and a dark box for the type and description, matching the card template's layout.
#include "presentation/look/look_painter.hpp"
#include "presentation/look/picture_names.hpp"
#include "presentation/look/shapes.hpp"

namespace emberkin::look {

namespace {

struct FrameTheme {
  Rgba rimLight, rimDark, inner, ribbon, gem;
};

void drawFrame(Canvas& c, const FrameTheme& t) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float r = u * 0.08f, edge = std::max(1.f, u * 0.012f);
  // Rim, bevelled from light at the top to dark at the bottom.
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r, Paint::vertical(0, t.rimLight, h, t.rimDark));
  c.grain(0.05f, 11, {0, 0, w, h});
  c.strokeRoundRect(0.5f + edge, 0.5f + edge, w - 0.5f - edge, h - 0.5f - edge, r,
                    Rgba::hex(0xffffff, 0.35f), edge);
  c.strokeRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r, Rgba::hex(0x120c08), edge * 1.5f);
  // Body inside the rim.
  const float in = w * 0.045f;
  c.fillRoundRect(in, in, w - in, h - in, r * 0.7f,
                  Paint::vertical(0, shade(t.inner, 0.12f), h, shade(t.inner, -0.25f)));
  // The portrait's window: a recess with a thin bright lip.
  const float px0 = w * 0.085f, py0 = h * 0.09f, px1 = w * 0.915f, py1 = h * 0.54f;
  // The portrait is drawn beneath the frame, so the window is cut out of it, with a bright lip
  // and a soft inner shadow that sit over the portrait's edge.
  const float pr = u * 0.045f;
  c.fillRoundRect(px0 - edge * 1.5f, py0 - edge * 1.5f, px1 + edge * 1.5f, py1 + edge * 1.5f,
                  pr * 1.2f, shade(t.rimLight, 0.3f));
  c.cutOut({px0, py0, px1, py1},
           [=](float x, float y) { return sdRoundRect(x, y, px0, py0, px1, py1, pr); });
  c.fill(
      {px0, py0, px1, py1},
      [=](float x, float y) {
        const float d = sdRoundRect(x, y, px0, py0, px1, py1, pr);
        return d < 0 ? -d - edge * 2.5f : 1e9f;
      },
      Rgba::hex(0x000000, 0.35f));
  // The name ribbon, slightly wider than the body, with folded ends.
  const float ry0 = h * 0.55f, ry1 = h * 0.66f;
  c.fillPolygon(
      {0, ry0 + (ry1 - ry0) * 0.2f, w * 0.06f, ry0, w * 0.94f, ry0, w, ry0 + (ry1 - ry0) * 0.2f, w,
       ry1 - (ry1 - ry0) * 0.2f, w * 0.94f, ry1, w * 0.06f, ry1, 0, ry1 - (ry1 - ry0) * 0.2f},
      Paint::vertical(ry0, shade(t.ribbon, 0.2f), ry1, shade(t.ribbon, -0.3f)));
  c.line(w * 0.06f, ry0 + edge, w * 0.94f, ry0 + edge, edge, Rgba::hex(0xffffff, 0.3f));
  c.line(w * 0.06f, ry1 - edge / 2, w * 0.94f, ry1 - edge / 2, edge, Rgba::hex(0x000000, 0.5f));
  // The text box for the type and description.
  c.fillRoundRect(w * 0.09f, h * 0.675f, w * 0.91f, h * 0.955f, u * 0.05f,
                  Rgba::hex(0x0d0b0a, 0.72f));
  c.strokeRoundRect(w * 0.09f, h * 0.675f, w * 0.91f, h * 0.955f, u * 0.05f,
                    Rgba::hex(0xffffff, 0.12f), edge);
  // A gem at the bottom of the rim telling the type at a glance.
  c.fillPolygon(polygonPoints(w / 2, h - in * 0.6f, u * 0.06f, 4), t.gem);
  c.strokePolygon(polygonPoints(w / 2, h - in * 0.6f, u * 0.06f, 4), Rgba::hex(0x120c08), edge);
}

void drawBack(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float r = u * 0.08f, edge = std::max(1.f, u * 0.012f);
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r,
                  Paint::vertical(0, Rgba::hex(0x8a5a2b), h, Rgba::hex(0x4a2a12)));
  c.strokeRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r, Rgba::hex(0x120c08), edge * 1.5f);
  const float in = w * 0.07f;
  c.fillRoundRect(in, in, w - in, h - in, r * 0.7f,
                  Paint::radial(w / 2, h / 2, h * 0.6f, Rgba::hex(0x7a1f12), Rgba::hex(0x2a0906)));
  c.grain(0.06f, 5, {0, 0, w, h});
  // A diamond lattice.
  for (float k = -h; k < w + h; k += u * 0.16f) {
    c.line(k, in, k + (h - 2 * in), h - in, std::max(1.f, u * 0.012f), Rgba::hex(0xe8a23c, 0.12f));
    c.line(k, h - in, k + (h - 2 * in), in, std::max(1.f, u * 0.012f), Rgba::hex(0xe8a23c, 0.12f));
  }
  c.clipTo([&](float x, float y) { return sdRoundRect(x, y, 0.5f, 0.5f, w - 0.5f, h - 0.5f, r); });
  c.strokeRoundRect(in, in, w - in, h - in, r * 0.7f, Rgba::hex(0xe8b04a, 0.8f), edge * 1.4f);
  // The ember emblem: a flame in a ring.
  const float cx = w / 2, cy = h / 2, er = u * 0.3f;
  c.glow(
      {cx - er, cy - er, cx + er, cy + er},
      [&](float x, float y) { return sdCircle(x, y, cx, cy, er * 0.8f); }, Rgba::hex(0xff8a2a),
      er * 0.6f, 0.35f);
  c.fillCircle(cx, cy, er, Rgba::hex(0x1e0a06));
  c.strokeCircle(cx, cy, er, Rgba::hex(0xe8b04a), edge * 2);
  drawFlame(c, {cx - er * 0.6f, cy - er * 0.75f, cx + er * 0.6f, cy + er * 0.7f},
            Rgba::hex(0xe0521c), Rgba::hex(0xffc04a));
}

// The move mark: a bright rim just outside the card that fades outward, white so the sprite's
// colour (blue, green or red) is what shows.
void drawState(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float m = u * 0.045f;
  auto card = [&](float x, float y) { return sdRoundRect(x, y, m, m, w - m, h - m, u * 0.08f); };
  c.fill(
      {0, 0, w, h},
      [&](float x, float y) {
        const float d = card(x, y);
        return d < 0 ? -d - m * 2.5f : d - m;  // a band from inside the edge to the margin
      },
      Rgba::hex(0xffffff, 0.95f));
  c.glow(
      {m, m, w - m, h - m}, [&](float x, float y) { return std::abs(card(x, y)) - m * 0.5f; },
      Rgba::hex(0xffffff), m * 1.2f, 0.6f);
}

void drawLock(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, u * 0.08f, Rgba::hex(0x0b0908, 0.78f));
  const float cx = w / 2, cy = h * 0.4f, s = u * 0.28f;
  c.stroke(
      {cx - s * 0.6f, cy - s * 1.2f, cx + s * 0.6f, cy},
      [&](float x, float y) {
        return std::max(sdCircle(x, y, cx, cy - s * 0.45f, s * 0.55f), y - (cy - s * 0.3f));
      },
      Rgba::hex(0xb9b2a6), s * 0.22f);
  c.line(cx - s * 0.55f, cy - s * 0.45f, cx - s * 0.55f, cy, s * 0.22f, Rgba::hex(0xb9b2a6));
  c.line(cx + s * 0.55f, cy - s * 0.45f, cx + s * 0.55f, cy, s * 0.22f, Rgba::hex(0xb9b2a6));
  c.fillRoundRect(cx - s * 0.85f, cy - s * 0.1f, cx + s * 0.85f, cy + s * 0.95f, s * 0.15f,
                  Paint::vertical(cy, Rgba::hex(0xe2b659), cy + s, Rgba::hex(0x8c6420)));
  c.fillCircle(cx, cy + s * 0.35f, s * 0.15f, Rgba::hex(0x2a1a08));
  c.line(cx, cy + s * 0.35f, cx, cy + s * 0.7f, s * 0.12f, Rgba::hex(0x2a1a08));
}

// The spell portrait: a rune circle with a bright core.
void drawSpellPortrait(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fillRoundRect(
      0, 0, w, h, u * 0.06f,
      Paint::radial(w / 2, h / 2, std::hypot(w, h) / 2, Rgba::hex(0x3a2a6a), Rgba::hex(0x0d0820)));
  const float cx = w / 2, cy = h / 2, r = u * 0.38f;
  c.strokeCircle(cx, cy, r, Rgba::hex(0xc8b6ff, 0.8f), std::max(1.f, u * 0.03f));
  c.strokePolygon(starPoints(cx, cy, r * 0.45f, r, 5), Rgba::hex(0xc8b6ff, 0.6f),
                  std::max(1.f, u * 0.02f));
  c.glow(
      {cx - r, cy - r, cx + r, cy + r},
      [&](float x, float y) { return sdCircle(x, y, cx, cy, r * 0.15f); }, Rgba::hex(0xffffff),
      r * 0.7f, 0.9f);
}

}  // namespace

void addCardDrawings(Drawings& d) {
  d[std::string(pictures::kFrameUnit)] = [](Canvas& c) {
    drawFrame(c, {Rgba::hex(0xd9a25a), Rgba::hex(0x6e4018), Rgba::hex(0x3a2a1e),
                  Rgba::hex(0x9b4a1c), Rgba::hex(0xff8a3a)});
  };
  d[std::string(pictures::kFrameSpell)] = [](Canvas& c) {
    drawFrame(c, {Rgba::hex(0xa58be0), Rgba::hex(0x3e2a78), Rgba::hex(0x24203e),
                  Rgba::hex(0x5a3aa8), Rgba::hex(0xb89cff)});
  };
  d[std::string(pictures::kFrameSpellDeploy)] = [](Canvas& c) {
    drawFrame(c, {Rgba::hex(0x6fc9b4), Rgba::hex(0x1e5e52), Rgba::hex(0x1c302c),
                  Rgba::hex(0x1f7a68), Rgba::hex(0x7affd8)});
  };
  d[std::string(pictures::kFramePeriodic)] = [](Canvas& c) {
    drawFrame(c, {Rgba::hex(0xd77a8c), Rgba::hex(0x6a1f30), Rgba::hex(0x341c22),
                  Rgba::hex(0x8e2a40), Rgba::hex(0xff8aa8)});
  };
  d[std::string(pictures::kCardBack)] = drawBack;
  d[std::string(pictures::kCardState)] = drawState;
  d[std::string(pictures::kCardLock)] = drawLock;
  d[std::string(pictures::kSpellPortrait)] = drawSpellPortrait;
}

}  // namespace emberkin::look
