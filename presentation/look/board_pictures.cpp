// The board and its controls: the table, the battlefield strips and slots, hand trays, gods,
// mana and health plates, the rope, the end-turn control, the turn banner, the attack line, the
// zoom panel and the result emblems.
#include "presentation/look/look_painter.hpp"
#include "presentation/look/picture_names.hpp"
#include "presentation/look/shapes.hpp"

namespace emberkin::look {

namespace {

// A dark table of charred wood, warmer towards the middle, with an ember seam across it.
void boardBackground(Canvas& c) {
  const float w = c.width(), h = c.height();
  c.fillRect(0, 0, w, h, Paint::vertical(0, Rgba::hex(0x1d1712), h, Rgba::hex(0x120e0b)));
  // Planks: long horizontal boards with slightly different tones.
  Dice dice(2024);
  // Nine planks fill the height exactly. Each takes one roll of the dice for its tone, so an extra
  // roll inside the loop would change the tone of the planks after it.
  const float plank = h / 9;
  for (int i = 0; i < 9; ++i) {
    const float y0 = i * plank;
    c.fillRect(0, y0, w, y0 + plank, shade(Rgba::hex(0x2c2119), dice.range(-0.25f, 0.05f)), 0.55f);
    // The gap is drawn at the plank's top edge after both planks that touch it, so neither paints
    // over it.
    c.line(0, y0, w, y0, std::max(1.f, h * 0.003f), Rgba::hex(0x070504, 0.8f));
  }
  // The grain goes on before the light, so the warm middle and the dark edges tint it together
  // with the wood.
  c.grain(0.035f, 3, {0, 0, w, h});
  // Warm light in the middle, dark edges.
  c.fillRect(0, 0, w, h,
             Paint::radial(w / 2, h / 2, std::hypot(w, h) * 0.55f, Rgba::hex(0x6a3a1a, 0.28f),
                           Rgba::hex(0x000000, 0.55f)));
  // The seam between the two sides.
  const float y = h / 2;
  // A vertical paint blends just two colours, so the glow is made of two strips that meet at the
  // middle with the same 0.18 alpha. For h = 1000 it rises from 480 to 500 and fades out again by
  // 520.
  c.fillRect(0, y - h * 0.02f, w, y + h * 0.02f,
             Paint::vertical(y - h * 0.02f, Rgba::hex(0xff7a20, 0), y, Rgba::hex(0xff7a20, 0.18f)));
  c.fillRect(0, y, w, y + h * 0.02f,
             Paint::vertical(y, Rgba::hex(0xff7a20, 0.18f), y + h * 0.02f, Rgba::hex(0xff7a20, 0)));
  c.line(w * 0.05f, y, w * 0.95f, y, std::max(1.f, h * 0.003f), Rgba::hex(0xffb060, 0.45f));
}

// A recessed strip behind one side's slots.
void battlefield(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float r = u * 0.12f;
  // Both ends of the fill are translucent, so the table shows through the strip.
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r,
                  Paint::vertical(0, Rgba::hex(0x0a0807, 0.55f), h, Rgba::hex(0x1a140f, 0.55f)));
  c.strokeRoundRect(1, 1, w - 1, h - 1, r, Rgba::hex(0xc8904a, 0.35f), std::max(1.f, u * 0.015f));
  // The inner line sits further in than the rim, so its corner radius is reduced to 0.8 of r to
  // follow the same curve.
  c.strokeRoundRect(u * 0.04f, u * 0.04f, w - u * 0.04f, h - u * 0.04f, r * 0.8f,
                    Rgba::hex(0x000000, 0.35f), std::max(1.f, u * 0.02f));
}

void handTray(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, u * 0.2f,
                  Paint::vertical(0, Rgba::hex(0x3a2616, 0.65f), h, Rgba::hex(0x160e08, 0.75f)));
  c.strokeRoundRect(1, 1, w - 1, h - 1, u * 0.2f, Rgba::hex(0xd9a25a, 0.4f),
                    std::max(1.f, u * 0.015f));
}

// A slot: a light outline with a faint fill, so the sprite's colour (white at rest, green when
// a card may go there) is the slot's colour.
void slot(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // The outline is inset by its own thickness t, which keeps the whole stroke on the canvas; the
  // 1.5 pixel minimum keeps it visible on small slots.
  const float r = u * 0.1f, t = std::max(1.5f, u * 0.03f);
  c.fillRoundRect(t, t, w - t, h - t, r, Rgba::hex(0xffffff, 0.1f));
  c.strokeRoundRect(t, t, w - t, h - t, r, Rgba::hex(0xffffff, 0.55f), t);
  // Corner ticks, brighter, so a green slot stands out.
  const float k = u * 0.16f;
  // sx and sy pick the corner, and the sign of k turns both ticks inwards. On a 100 by 100 canvas
  // t is 3 and k is 16, so the top left ticks start at (4.5, 4.5) and run to 20.5 along each axis.
  for (int sx = 0; sx < 2; ++sx)
    for (int sy = 0; sy < 2; ++sy) {
      const float x = sx ? w - t * 1.5f : t * 1.5f, y = sy ? h - t * 1.5f : t * 1.5f;
      c.line(x, y, x + (sx ? -k : k), y, t * 1.4f, Rgba::hex(0xffffff, 0.9f));
      c.line(x, y, x, y + (sy ? -k : k), t * 1.4f, Rgba::hex(0xffffff, 0.9f));
    }
}

void handSlot(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // Much fainter than the battlefield slot (alpha 0.18 against 0.55) and without fill or ticks.
  c.strokeRoundRect(2, 2, w - 2, h - 2, u * 0.1f, Rgba::hex(0xffffff, 0.18f),
                    std::max(1.f, u * 0.02f));
}

// A god: a bust in a gold medallion. The first is of fire, the second of the forest.
void god(Canvas& c, bool fire) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float cx = w / 2, cy = h / 2, R = u * 0.48f;
  // The flag picks the colours here and, further down, the crown and the beard; the rest of the
  // bust is shared, so a change to its proportions affects both gods.
  const Rgba skin = fire ? Rgba::hex(0xd2693a) : Rgba::hex(0x6a9a5a);
  const Rgba robe = fire ? Rgba::hex(0x5a1208) : Rgba::hex(0x1c3a22);
  const Rgba eye = fire ? Rgba::hex(0xffe070) : Rgba::hex(0xb8ffd8);
  c.fillCircle(cx, cy, R, Rgba::hex(0x0e0a08));
  // The gold disc shows only as a ring: the dark disc behind it reaches out to R and the inner
  // background covers it up to 0.84 R.
  c.fillCircle(cx, cy, R * 0.95f,
               Paint::vertical(cy - R, Rgba::hex(0xf6d680), cy + R, Rgba::hex(0x7a5210)));
  c.fillCircle(cx, cy, R * 0.84f,
               Paint::radial(cx, cy - R * 0.2f, R, fire ? Rgba::hex(0x7a2a10) : Rgba::hex(0x1e4a3a),
                             Rgba::hex(0x0a0806)));
  // A reference to the same canvas, not a copy: drawing through k and through c lands on one
  // picture in call order.
  Canvas& k = c;
  const float hr = R * 0.3f;  // head radius
  const float hy = cy - R * 0.05f;
  // Crown of flames or antlers behind the head.
  if (fire) {
    // s shrinks the flames away from the middle: 1 at the centre, 0.82 beside it and 0.64 at the
    // ends. It scales width and tip height but not the foot, so all five stand on one line.
    for (int i = -2; i <= 2; ++i) {
      const float fx = cx + i * hr * 0.55f, s = 1.f - std::abs(i) * 0.18f;
      drawFlame(k, {fx - hr * 0.45f * s, hy - hr * 2.3f * s, fx + hr * 0.45f * s, hy - hr * 0.3f},
                Rgba::hex(0xe04a10), Rgba::hex(0xffd040));
    }
  } else {
    // The step of 2 visits just -1 and 1. Horizontal offsets are multiplied by sd and vertical
    // ones are not, which mirrors the antler about the centre line.
    for (int sd = -1; sd <= 1; sd += 2) {
      const float bx = cx + sd * hr * 0.6f, by = hy - hr * 0.7f;
      const float tx = cx + sd * hr * 1.6f, ty = hy - hr * 2.0f;
      const Rgba antler = Rgba::hex(0xd8c8a0);
      k.line(bx, by, tx, ty, hr * 0.2f, antler);
      // The two side tines start about 35% and 70% of the way along the main beam, so they stay
      // attached only while their offsets match the beam's slope. The last tine carries on from
      // the beam's tip.
      k.line(bx + sd * hr * 0.35f, by - hr * 0.45f, bx + sd * hr * 0.1f, by - hr * 1.3f, hr * 0.16f,
             antler);
      k.line(bx + sd * hr * 0.7f, by - hr * 0.85f, bx + sd * hr * 1.25f, by - hr * 0.95f,
             hr * 0.15f, antler);
      k.line(tx, ty, tx + sd * hr * 0.3f, ty - hr * 0.5f, hr * 0.14f, antler);
    }
  }
  // Shoulders and robe.
  k.fill(
      {cx - R, hy, cx + R, cy + R},
      [&](float x, float y) {
        // The larger of two signed distances is the overlap of the shapes, so the shoulders are
        // cut off at the medallion's inner circle. At (cx, cy + R) the ellipse alone would count
        // as inside, but the circle gives +0.16 R and the point stays empty.
        return std::max(sdEllipse(x, y, cx, cy + R * 0.75f, R * 0.72f, R * 0.55f),
                        sdCircle(x, y, cx, cy, R * 0.84f));
      },
      Paint::vertical(hy, shade(robe, 0.2f), cy + R, shade(robe, -0.4f)));
  k.line(cx - R * 0.3f, cy + R * 0.32f, cx, cy + R * 0.6f, R * 0.05f, Rgba::hex(0xe0b040));
  k.line(cx + R * 0.3f, cy + R * 0.32f, cx, cy + R * 0.6f, R * 0.05f, Rgba::hex(0xe0b040));
  // Head, with a dark outline, glowing eyes and a stern mouth.
  k.fillEllipse(cx, hy, hr * 1.08f, hr * 1.28f, Rgba::hex(0x140c08));
  k.fillEllipse(cx, hy, hr, hr * 1.2f,
                Paint::radial(cx - hr * 0.3f, hy - hr * 0.4f, hr * 1.6f, shade(skin, 0.25f),
                              shade(skin, -0.45f)));
  for (int sd = -1; sd <= 1; sd += 2) {
    const float ex = cx + sd * hr * 0.4f, ey = hy - hr * 0.1f;
    // The glow is laid down before the eye itself, which keeps the eye's edge crisp on top of it.
    k.glow(
        {ex - hr * 0.2f, ey - hr * 0.1f, ex + hr * 0.2f, ey + hr * 0.1f},
        [&](float x, float y) { return sdEllipse(x, y, ex, ey, hr * 0.2f, hr * 0.08f); }, eye,
        hr * 0.25f, 0.6f);
    k.fillEllipse(ex, ey, hr * 0.2f, hr * 0.08f, eye);
    k.line(ex - sd * hr * 0.25f, ey - hr * 0.25f, ex + sd * hr * 0.2f, ey - hr * 0.15f, hr * 0.09f,
           Rgba::hex(0x1a0c06));
  }
  k.line(cx - hr * 0.28f, hy + hr * 0.55f, cx + hr * 0.28f, hy + hr * 0.55f, hr * 0.08f,
         Rgba::hex(0x2a1008));
  // The leaves come after the mouth and climb towards the sides: the middle one is centred 0.95 hr
  // below the face's centre, the outermost 0.71 hr.
  if (!fire) {
    // A beard of leaves.
    for (int i = -2; i <= 2; ++i)
      k.fillEllipse(cx + i * hr * 0.28f, hy + hr * 0.95f + std::abs(i) * -hr * 0.12f, hr * 0.16f,
                    hr * 0.3f, Rgba::hex(0x3a7a2a));
  }
  // Drawn last so the line covers the cut edge of the robe. It also crosses the antlers, whose
  // tips reach about 0.98 R from the centre, beyond this circle at 0.84 R.
  c.strokeCircle(cx, cy, R * 0.84f, Rgba::hex(0x2a1a08), std::max(1.f, R * 0.03f));
}

// A soft halo, white so that the sprite's colour tints it.
void godGlow(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fill(
      {0, 0, w, h}, [&](float x, float y) { return sdCircle(x, y, w / 2, h / 2, u * 0.5f); },
      Paint::radial(w / 2, h / 2, u * 0.5f, Rgba::hex(0xffffff, 0.0f), Rgba::hex(0xffffff, 0.0f)));
  // Taking the absolute distance to a circle of 0.4 u and subtracting 0.1 u gives a ring from 0.3
  // u to 0.5 u. The paint reaches zero alpha at the same 0.5 u, so the halo has no hard outer
  // edge.
  c.fill(
      {0, 0, w, h},
      [&](float x, float y) { return std::abs(sdCircle(x, y, w / 2, h / 2, u * 0.4f)) - u * 0.1f; },
      Paint::radial(w / 2, h / 2, u * 0.5f, Rgba::hex(0xffffff, 0.9f), Rgba::hex(0xffffff, 0.0f)));
}

void godHealth(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // The box is centred and sized from u alone, so the drop keeps its proportions on a canvas that
  // is not square.
  const Box b{w / 2 - u * 0.42f, h / 2 - u * 0.48f, w / 2 + u * 0.42f, h / 2 + u * 0.46f};
  // Growing the drop by 0.05 u makes the dark rim; the red drop that follows uses the same box
  // without the offset.
  c.fill(
      b, [&](float x, float y) { return sdDrop(x, y, b) - u * 0.05f; }, Rgba::hex(0x120606));
  c.fill(
      b, [&](float x, float y) { return sdDrop(x, y, b); },
      Paint::radial(w * 0.42f, h * 0.55f, u * 0.6f, Rgba::hex(0xff5a4a), Rgba::hex(0x7a0a10)));
  c.fillEllipse(w * 0.36f, h * 0.5f, u * 0.06f, u * 0.11f, Rgba::hex(0xffffff, 0.45f));
}

void manaCrystal(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  auto pts = polygonPoints(w / 2, h / 2, u * 0.46f, 6, 0);
  // The circle's 0.38 u and the glow's 0.12 u add up to 0.5 u, so the light ends at the shorter
  // side's edge. It goes first, behind the gem.
  c.glow(
      {0, 0, w, h}, [&](float x, float y) { return sdCircle(x, y, w / 2, h / 2, u * 0.38f); },
      Rgba::hex(0x4aa0ff), u * 0.12f, 0.6f);
  c.fillPolygon(pts, Paint::linear(0, 0, Rgba::hex(0x9ad8ff), w, h, Rgba::hex(0x1a38a0)));
  c.fillPolygon(polygonPoints(w / 2, h / 2, u * 0.3f, 6, 0), Rgba::hex(0x2a5ad0, 0.7f));
  c.strokePolygon(pts, Rgba::hex(0x0a1028), std::max(1.f, u * 0.05f));
}

// A twisted rope; the fill shows what is left of the turn.
void rope(Canvas& c) {
  const float w = c.width(), h = c.height();
  // The band is 0.7 h high and its corner radius is half of that, which makes both ends full half
  // circles.
  c.fillRoundRect(0, h * 0.15f, w, h * 0.85f, h * 0.35f,
                  Paint::vertical(h * 0.15f, Rgba::hex(0xe0b878), h * 0.85f, Rgba::hex(0x7a5528)));
  // Each strand runs 0.7 h across and 0.7 h up, and the step is the same 0.7 h, so one begins
  // below where the last ended. Starting at -h lets strands cross the left end too. The step
  // depends on h, so the loop needs a height above zero to advance.
  for (float x = -h; x < w + h; x += h * 0.7f)
    c.line(x, h * 0.85f, x + h * 0.7f, h * 0.15f, std::max(1.f, h * 0.12f),
           Rgba::hex(0x4a3014, 0.6f));
  // This repeats the rope's own rectangle and radius; the two have to change together or the
  // strands and the band no longer share an outline.
  c.clipTo(
      [&](float x, float y) { return sdRoundRect(x, y, 0, h * 0.15f, w, h * 0.85f, h * 0.35f); });
  // A glowing burnt end at the right.
  c.glow(
      {w - h, 0, w, h},
      [&](float x, float y) { return sdCircle(x, y, w - h * 0.4f, h / 2, h * 0.25f); },
      Rgba::hex(0xffa030), h * 0.4f, 0.9f);
}

void endTurn(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float r = u * 0.45f;
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r, Rgba::hex(0x140c06));
  // Each plate is inset further than the one below it, and what stays uncovered becomes the
  // border: 0.06 u of dark, then 0.08 u of gold around the orange face. The corner radius shrinks
  // with each inset.
  c.fillRoundRect(u * 0.06f, u * 0.06f, w - u * 0.06f, h - u * 0.06f, r * 0.9f,
                  Paint::vertical(0, Rgba::hex(0xf6d070), h, Rgba::hex(0x9a6212)));
  c.fillRoundRect(u * 0.14f, u * 0.14f, w - u * 0.14f, h - u * 0.14f, r * 0.8f,
                  Paint::vertical(0, Rgba::hex(0xe08a2a), h, Rgba::hex(0x8a3a0a)));
  // The gloss ends at 45% of the height, so only the upper part of the face is lightened.
  c.fillRoundRect(u * 0.18f, u * 0.16f, w - u * 0.18f, h * 0.45f, r * 0.6f,
                  Rgba::hex(0xffffff, 0.14f));
}

// A ribbon banner with forked tails.
void turnBanner(Canvas& c) {
  const float w = c.width(), h = c.height();
  const Rgba red = Rgba::hex(0x9a1a14), dark = Rgba::hex(0x5a0a08);
  // The fifth point is the fork: it lies at 0.05 w, halfway between the tail's top at 0.3 h and
  // its bottom at 0.9 h. The right tail is the same shape with each x taken from w.
  c.fillPolygon(
      {0, h * 0.3f, w * 0.12f, h * 0.3f, w * 0.12f, h * 0.9f, 0, h * 0.9f, w * 0.05f, h * 0.6f},
      dark);
  c.fillPolygon(
      {w, h * 0.3f, w * 0.88f, h * 0.3f, w * 0.88f, h * 0.9f, w, h * 0.9f, w * 0.95f, h * 0.6f},
      dark);
  // The ribbon starts at 0.08 w while the tails reach in to 0.12 w, so painting it afterwards
  // hides their inner ends. The tails still hang 0.12 h below it.
  c.fillRoundRect(w * 0.08f, h * 0.1f, w * 0.92f, h * 0.78f, h * 0.08f,
                  Paint::vertical(h * 0.1f, shade(red, 0.25f), h * 0.78f, shade(red, -0.2f)));
  c.strokeRoundRect(w * 0.08f, h * 0.1f, w * 0.92f, h * 0.78f, h * 0.08f, Rgba::hex(0xf0c050),
                    std::max(1.5f, h * 0.05f));
  c.line(w * 0.1f, h * 0.2f, w * 0.9f, h * 0.2f, std::max(1.f, h * 0.02f),
         Rgba::hex(0xffffff, 0.25f));
}

void roundPlate(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, u * 0.3f, Rgba::hex(0x120c08, 0.85f));
  c.strokeRoundRect(1, 1, w - 1, h - 1, u * 0.3f, Rgba::hex(0xd9a25a, 0.7f),
                    std::max(1.f, u * 0.06f));
}

// One tile of the attack line: a glowing chevron pointing along +x.
void attackLine(Canvas& c) {
  const float w = c.width(), h = c.height();
  // A glowing cord that runs through the chevrons, so the line reads as one piece.
  c.fillRect(
      0, h * 0.32f, w, h * 0.68f,
      Paint::vertical(h * 0.32f, Rgba::hex(0xff6a2a, 0.0f), h * 0.5f, Rgba::hex(0xff7a2a, 0.45f)));
  c.fillRect(
      0, h * 0.5f, w, h * 0.68f,
      Paint::vertical(h * 0.5f, Rgba::hex(0xff7a2a, 0.45f), h * 0.68f, Rgba::hex(0xff6a2a, 0.0f)));
  // The cord spans the full width while the chevron stops short of both edges, so tiles laid end
  // to end join without a gap.
  c.fillRect(0, h * 0.46f, w, h * 0.54f, Rgba::hex(0xffd080, 0.85f));
  // Six corners in order around the shape: the tip is at 0.9 w and the notch at the back at 0.5 w.
  std::vector<float> chev = {w * 0.15f, h * 0.1f, w * 0.55f, h * 0.1f, w * 0.9f, h * 0.5f,
                             w * 0.55f, h * 0.9f, w * 0.15f, h * 0.9f, w * 0.5f, h * 0.5f};
  // The outline is stroked before the fill, so the fill covers its inner part and the chevron
  // keeps its full size.
  c.strokePolygon(chev, Rgba::hex(0x3a0a04, 0.8f), std::max(1.f, h * 0.12f));
  c.fillPolygon(chev, Paint::linear(0, 0, Rgba::hex(0xff4a1a), w, 0, Rgba::hex(0xffd060)));
}

void attackArrow(Canvas& c) {
  const float w = c.width(), h = c.height();
  // The tip points along +x like the line's chevrons, and the third point, at 0.3 w, is the notch
  // in the back. As there, the outline goes under the fill.
  std::vector<float> head = {w * 0.98f, h * 0.5f, w * 0.1f, h * 0.05f,
                             w * 0.3f,  h * 0.5f, w * 0.1f, h * 0.95f};
  c.strokePolygon(head, Rgba::hex(0x3a0a04), std::max(1.5f, h * 0.08f));
  c.fillPolygon(head, Paint::linear(0, 0, Rgba::hex(0xff5a1a), w, 0, Rgba::hex(0xffe070)));
}

void attackTarget(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float cx = w / 2, cy = h / 2, r = u * 0.36f, t = std::max(1.5f, u * 0.07f);
  // The absolute distance to the circle less half of t describes a band of thickness t, the same
  // ring that is stroked over the glow next.
  c.glow(
      {cx - r, cy - r, cx + r, cy + r},
      [&](float x, float y) { return std::abs(sdCircle(x, y, cx, cy, r)) - t / 2; },
      Rgba::hex(0xff3010), u * 0.1f, 0.7f);
  c.strokeCircle(cx, cy, r, Rgba::hex(0xff5a2a), t);
  // Four ticks a quarter turn apart cross the ring from 0.6 r to 1.3 r. The outer end is 0.468 u
  // from the centre, so it stays on the canvas.
  for (int i = 0; i < 4; ++i) {
    const float a = 1.5707963f * i;
    c.line(cx + std::cos(a) * r * 0.6f, cy + std::sin(a) * r * 0.6f, cx + std::cos(a) * r * 1.3f,
           cy + std::sin(a) * r * 1.3f, t, Rgba::hex(0xffd0a0));
  }
  c.fillCircle(cx, cy, t * 0.8f, Rgba::hex(0xffd0a0));
}

// A dark panel with a gold rim (dialogs, the zoom view).
void panel(Canvas& c, Rgba top, Rgba bottom) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // The corner radius grows with the panel until u reaches 300 and then stays at 24, so a large
  // dialog does not get bloated corners.
  const float r = std::min(u * 0.08f, 24.f), t = std::max(2.f, u * 0.012f);
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r, Rgba::hex(0x0a0706));
  c.fillRoundRect(t, t, w - t, h - t, r,
                  Paint::vertical(0, Rgba::hex(0xe8c06a), h, Rgba::hex(0x7a5216)));
  // The gold plate starts at t and the body at 2.5 t, which leaves a rim 1.5 t wide: with u = 500,
  // t is 6 and the rim 9 pixels.
  c.fillRoundRect(t * 2.5f, t * 2.5f, w - t * 2.5f, h - t * 2.5f, r * 0.8f,
                  Paint::vertical(0, top, h, bottom));
  // The grain comes last, so it falls on the rim and the body alike.
  c.grain(0.03f, 9, {0, 0, w, h});
}

void resultEmblem(Canvas& c, bool win) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float cx = w / 2, cy = h / 2;
  if (win) {
    c.fillPolygon(
        starPoints(cx, cy, u * 0.3f, u * 0.5f, 16),
        Paint::radial(cx, cy, u * 0.5f, Rgba::hex(0xfff0a0, 0.9f), Rgba::hex(0xe09020, 0.3f)));
    // The disc's 0.32 u is just more than the 0.3 u of the star's notches, so the rays seem to
    // come from behind it.
    c.fillCircle(
        cx, cy, u * 0.32f,
        Paint::radial(cx, cy - u * 0.1f, u * 0.4f, Rgba::hex(0xfff4c0), Rgba::hex(0xd08a18)));
    c.strokeCircle(cx, cy, u * 0.32f, Rgba::hex(0x5a3a08), std::max(2.f, u * 0.02f));
    // Laurels.
    for (int sd = -1; sd <= 1; sd += 2)
      for (int i = 0; i < 6; ++i) {
        // With y growing downwards, pi/2 points straight down. The leaves climb from there on both
        // sides, from 0.5 radians off the bottom at i = 0 to 1.9 at i = 5, a little above the
        // middle.
        const float a = 1.5707963f + sd * (0.5f + i * 0.28f);
        const float lx = cx + std::cos(a) * u * 0.38f, ly = cy + std::sin(a) * u * 0.38f;
        c.fillEllipse(lx, ly, u * 0.035f, u * 0.07f, Rgba::hex(0x4a9a3a));
      }
  } else {
    drawShield(c, {cx - u * 0.3f, cy - u * 0.36f, cx + u * 0.3f, cy + u * 0.4f},
               Rgba::hex(0x4a4a52), Rgba::hex(0x8a8a90));
    // The crack is three strokes, each starting where the one before ended, from the shield's top
    // edge almost to its tip. Moving one joint means changing two calls.
    c.line(cx - u * 0.05f, cy - u * 0.36f, cx + u * 0.06f, cy - u * 0.05f, u * 0.04f,
           Rgba::hex(0x0a0a0c));
    c.line(cx + u * 0.06f, cy - u * 0.05f, cx - u * 0.04f, cy + u * 0.15f, u * 0.04f,
           Rgba::hex(0x0a0a0c));
    c.line(cx - u * 0.04f, cy + u * 0.15f, cx + u * 0.03f, cy + u * 0.38f, u * 0.04f,
           Rgba::hex(0x0a0a0c));
  }
}

void button(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float r = u * 0.3f;
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r, Rgba::hex(0x120a06));
  // Built like the end-turn control, but with a single pale face directly on the dark plate and no
  // gold border.
  c.fillRoundRect(u * 0.06f, u * 0.06f, w - u * 0.06f, h - u * 0.06f, r * 0.9f,
                  Paint::vertical(0, Rgba::hex(0xf4f0e8), h, Rgba::hex(0xa8a090)));
  c.fillRoundRect(u * 0.12f, u * 0.1f, w - u * 0.12f, h * 0.45f, r * 0.7f,
                  Rgba::hex(0xffffff, 0.3f));
}

}  // namespace

// Adds the board's pictures to the caller's map; assigning through the index replaces a drawing
// already held under that name. Drawings that need more than a canvas are wrapped in lambdas that
// fix the extra arguments and capture nothing.
void addBoardDrawings(Drawings& d) {
  d[std::string(pictures::kBoardBackground)] = boardBackground;
  d[std::string(pictures::kBattlefield)] = battlefield;
  d[std::string(pictures::kHandTray)] = handTray;
  d[std::string(pictures::kSlot)] = slot;
  d[std::string(pictures::kHandSlot)] = handSlot;
  d[std::string(pictures::kGod1)] = [](Canvas& c) { god(c, true); };
  d[std::string(pictures::kGod2)] = [](Canvas& c) { god(c, false); };
  d[std::string(pictures::kGodGlow)] = godGlow;
  d[std::string(pictures::kGodHealth)] = godHealth;
  d[std::string(pictures::kManaCrystal)] = manaCrystal;
  d[std::string(pictures::kRope)] = rope;
  d[std::string(pictures::kEndTurn)] = endTurn;
  d[std::string(pictures::kTurnBanner)] = turnBanner;
  d[std::string(pictures::kRoundPlate)] = roundPlate;
  d[std::string(pictures::kAttackLine)] = attackLine;
  d[std::string(pictures::kAttackArrow)] = attackArrow;
  d[std::string(pictures::kAttackTarget)] = attackTarget;
  // The zoom panel and the dialog panel share one drawing and differ only in the two body colours.
  d[std::string(pictures::kZoomPanel)] = [](Canvas& c) {
    panel(c, Rgba::hex(0x2a201a), Rgba::hex(0x120d0a));
  };
  d[std::string(pictures::kPanel)] = [](Canvas& c) {
    panel(c, Rgba::hex(0x3a2c22), Rgba::hex(0x1a130e));
  };
  d[std::string(pictures::kResultWin)] = [](Canvas& c) { resultEmblem(c, true); };
  d[std::string(pictures::kResultLose)] = [](Canvas& c) { resultEmblem(c, false); };
  d[std::string(pictures::kButton)] = button;
  // Black at 0.6 alpha over the whole canvas, so whatever lies beneath stays visible but darker.
  d[std::string(pictures::kDim)] = [](Canvas& c) {
    c.fillRect(0, 0, c.width(), c.height(), Rgba::hex(0x000000, 0.6f));
  };
  d[std::string(pictures::kWhite)] = [](Canvas& c) {
    c.fillRect(0, 0, c.width(), c.height(), Rgba::hex(0xffffff));
  };
}

}  // namespace emberkin::look
