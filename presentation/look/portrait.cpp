// Procedural portraits: the portrait word's hash picks a palette, a backdrop and a creature put
// together from a body, an optional head, ears or horns, eyes, a mouth, markings and limbs, so
// that every card shows a creature of its own and the same word always draws the same one.
#include <functional>

#include "presentation/look/look_painter.hpp"
#include "presentation/look/shapes.hpp"

namespace emberkin::look {

namespace {

// Smooth minimum of two signed distances, used to melt shapes together. Where a and b differ by k
// or more it equals the plain minimum; closer than that it dips below, by k / 4 at most. With a =
// b = 0 and k = 4, h is 0.5 and the result is -1, so a point on both edges ends up inside and the
// seam is filled. k must be above zero, since it is a divisor.
float smin(float a, float b, float k) {
  const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.f, 1.f);
  return b + (a - b) * h - k * h * (1 - h);
}

using Sd = std::function<float(float, float)>;

// The geometry the later steps share, in canvas pixels. Both functions give signed distances,
// negative inside the shape, and they own copies of what they need, so a Creature can be returned
// and copied freely.
struct Creature {
  float cx, cy, bw, bh;  // body centre and radii
  float fx, fy, fr;      // where the face is, and its radius
  // False means that the face sits on the trunk itself; headwear then uses a different height for
  // its base.
  bool head;
  Sd body;   // the whole silhouette
  Sd trunk;  // the body without the head
};

// Takes the dice by reference, and its cases use different numbers of rolls. The backdrop chosen
// therefore also influences the creature rolled after it.
void backdrop(Canvas& c, Dice& d, float hue) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const Rgba top = hsv(hue, d.range(0.35f, 0.6f), d.range(0.45f, 0.65f)),
             bottom = hsv(hue + 25, 0.65f, 0.16f);
  c.fillRect(0, 0, w, h, Paint::vertical(0, top, h, bottom));
  const Rgba accent = hsv(hue + d.range(-30, 30), 0.3f, 0.95f, 0.16f);
  switch (d.pick(5)) {
    case 0:  // rays from behind the creature
      for (int i = 0; i < 12; ++i) {
        // Twelve steps of 30 degrees make the full turn. A ray is 0.2 radians wide and shifts by
        // up to 0.2, so it reaches at most 0.4 past its step, short of the next one at 0.5236, and
        // neighbours don't overlap.
        const float a = i * 0.5236f + d.range(0, 0.2f);
        const float x1 = w / 2 + std::cos(a) * w, y1 = h * 0.6f + std::sin(a) * w;
        const float x2 = w / 2 + std::cos(a + 0.2f) * w, y2 = h * 0.6f + std::sin(a + 0.2f) * w;
        c.fillPolygon({w / 2, h * 0.6f, x1, y1, x2, y2}, accent);
      }
      break;
    case 1:  // a sky of motes
      for (int i = 0; i < 18; ++i)
        c.fillCircle(d.range(0, w), d.range(0, h * 0.7f), u * d.range(0.01f, 0.035f),
                     accent.withAlpha(0.45f));
      break;
    case 2:  // rings
      // The radii grow in steps of 0.22 u around the same centre as the rays, and the larger rings
      // run off the canvas.
      for (int i = 1; i < 6; ++i) c.strokeCircle(w / 2, h * 0.6f, u * 0.22f * i, accent, u * 0.05f);
      break;
    case 3:  // hills
      // Both hills are centred below the bottom edge, so just their upper arcs show. Each crest
      // lies at 0.65 h (1.05 - 0.4 and 1.1 - 0.45).
      c.fillEllipse(w * d.range(0.1f, 0.4f), h * 1.05f, w * 0.45f, h * 0.4f,
                    hsv(hue + 40, 0.4f, 0.3f, 0.8f));
      c.fillEllipse(w * d.range(0.6f, 0.9f), h * 1.1f, w * 0.5f, h * 0.45f,
                    hsv(hue + 60, 0.4f, 0.24f, 0.8f));
      break;
    default:  // a big moon
      c.fillCircle(w * d.range(0.2f, 0.8f), h * d.range(0.2f, 0.35f), u * d.range(0.15f, 0.25f),
                   hsv(hue + 180, 0.15f, 1.f, 0.35f));
      break;
  }
}

// Rolls the proportions and builds the distance functions without painting anything. The caller
// needs the finished shape early, since wings, tail, outline and markings are all placed from it.
Creature shapeCreature(const Canvas& c, Dice& d) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  Creature k{};
  k.cx = w / 2 + d.range(-0.06f, 0.06f) * w;
  k.bw = u * d.range(0.3f, 0.44f);
  k.bh = u * d.range(0.26f, 0.38f);
  // Seats the body on the bottom edge and lets it run slightly past. With h = 100 and bh = 30, cy
  // is 74.5 and a plain ellipse would end at 104.5, so no gap opens beneath it.
  k.cy = h - k.bh * 0.85f;
  // Local copies for the lambdas to capture by value. A reference to k would dangle once this
  // function returns.
  const float cx = k.cx, cy = k.cy, bw = k.bw, bh = k.bh;
  switch (d.pick(6)) {
    case 0: k.trunk = [=](float x, float y) { return sdEllipse(x, y, cx, cy, bw, bh); }; break;
    case 1:  // pear
      k.trunk = [=](float x, float y) {
        // A wide ellipse low down and a smaller circle above it, blended over bw * 0.3 so that no
        // crease shows at the waist.
        return smin(sdEllipse(x, y, cx, cy + bh * 0.2f, bw, bh * 0.8f),
                    sdCircle(x, y, cx, cy - bh * 0.55f, bw * 0.6f), bw * 0.3f);
      };
      break;
    case 2:  // tall and square-shouldered
      k.trunk = [=](float x, float y) {
        return sdRoundRect(x, y, cx - bw * 0.7f, cy - bh * 1.1f, cx + bw * 0.7f, cy + bh * 1.2f,
                           bw * 0.45f);
      };
      break;
    case 3:  // a wide beast
      k.trunk = [=](float x, float y) {
        return sdEllipse(x, y, cx, cy + bh * 0.2f, bw * 1.25f, bh * 0.75f);
      };
      break;
    case 4: {  // spiky
      // Nine spikes give 18 vertices, inner and outer ones in turn, hence the 9 * 2 below. The
      // lambda holds its own copy of the vector, so the data pointer it takes stays valid for as
      // long as the function exists.
      auto spikes = starPoints(cx, cy, bw * 0.8f, bw * 1.12f, 9);
      k.trunk = [=](float x, float y) {
        return smin(sdEllipse(x, y, cx, cy, bw * 0.9f, bh), sdPolygon(x, y, spikes.data(), 9 * 2),
                    bw * 0.1f);
      };
      break;
    }
    default: {  // a cone, like a cloaked figure
      const float pts[] = {
          cx, cy - bh * 1.3f, cx + bw * 1.05f, cy + bh * 1.3f, cx - bw * 1.05f, cy + bh * 1.3f};
      // The array is captured by value as a whole. Subtracting from the distance pushes the edge
      // outwards, which widens the triangle and rounds its corners: with bw = 40 it grows by about
      // 4.8 pixels.
      k.trunk = [=](float x, float y) { return sdPolygon(x, y, pts, 3) - bw * 0.12f; };
      break;
    }
  }
  k.head = d.unit() < 0.5f;
  if (k.head) {
    k.fr = bw * d.range(0.55f, 0.75f);
    k.fx = cx + d.range(-0.15f, 0.15f) * bw;
    // Places the head so that it sinks into the trunk: its lower edge comes to 0.65 fr below cy -
    // 0.95 bh, which gives the blend an overlap to work on.
    k.fy = cy - bh * 0.95f - k.fr * 0.35f;
    const float fx = k.fx, fy = k.fy, fr = k.fr;
    const bool square = d.unit() < 0.3f;
    // The new function captures this copy, so body keeps working on its own and k.trunk stays free
    // of the head for the markings.
    auto trunk = k.trunk;
    k.body = [=](float x, float y) {
      const float hd =
          square ? sdRoundRect(x, y, fx - fr, fy - fr * 0.9f, fx + fr, fy + fr * 0.9f, fr * 0.4f)
                 : sdCircle(x, y, fx, fy, fr);
      return smin(trunk(x, y), hd, fr * 0.25f);
    };
  } else {
    // Without a head the face goes on the upper part of the trunk, and silhouette and trunk are
    // the same function.
    k.fr = bw * 0.75f;
    k.fx = cx;
    k.fy = cy - bh * 0.25f;
    k.body = k.trunk;
  }
  return k;
}

void headwear(Canvas& c, Dice& d, const Creature& k, Rgba bodyCol, Rgba ink) {
  const float fx = k.fx, fy = k.fy, fr = k.fr;
  // The base line for ears, horns and crests. With fy = 40 and fr = 20 it is 23 on a head and 18
  // without one, because a face on the trunk has more body above it.
  const float top = fy - fr * (k.head ? 0.85f : 1.1f);
  const Rgba horn = hsv(d.range(20, 50), 0.25f, 0.92f);
  switch (d.pick(6)) {
    case 0: break;
    case 1:  // pointed ears
      // s is -1 for the left side and 1 for the right, which mirrors the points about the face's
      // centre; the same loop recurs for the other paired parts.
      for (int s = -1; s <= 1; s += 2) {
        std::vector<float> ear = {fx + s * fr * 0.35f, top + fr * 0.3f,     fx + s * fr * 1.05f,
                                  top - fr * 0.55f,    fx + s * fr * 0.85f, top + fr * 0.5f};
        c.strokePolygon(ear, ink, std::max(1.f, fr * 0.1f));
        c.fillPolygon(ear, shade(bodyCol, -0.1f));
      }
      break;
    case 2:  // round ears
      for (int s = -1; s <= 1; s += 2) {
        // The larger ink disc acts as the outline: 0.08 fr of it stays visible around the fill.
        c.fillCircle(fx + s * fr * 0.75f, top + fr * 0.1f, fr * 0.38f, ink);
        c.fillCircle(fx + s * fr * 0.75f, top + fr * 0.1f, fr * 0.3f, shade(bodyCol, -0.1f));
        c.fillCircle(fx + s * fr * 0.75f, top + fr * 0.12f, fr * 0.16f, shade(bodyCol, 0.35f));
      }
      break;
    case 3:  // curled horns
      for (int s = -1; s <= 1; s += 2) {
        float px = fx + s * fr * 0.5f, py = top + fr * 0.25f;
        for (int i = 0; i < 6; ++i) {
          const float a = -1.5707963f + s * (0.3f + i * 0.35f);
          const float nx = px + std::cos(a) * fr * 0.22f * s, ny = py + std::sin(a) * fr * 0.22f;
          // Each piece starts where the last one ended and is thinner, going from 0.3 fr to 0.125
          // fr over the six. The ink line is 1.5 pixels wider and goes beneath the horn colour to
          // form its edge.
          c.line(px, py, nx, ny, fr * (0.3f - i * 0.035f) + 1.5f, ink);
          c.line(px, py, nx, ny, fr * (0.3f - i * 0.035f), horn);
          px = nx;
          py = ny;
        }
      }
      break;
    case 4:  // antennae
      for (int s = -1; s <= 1; s += 2) {
        const float ex = fx + s * fr * 0.9f, ey = top - fr * 0.7f;
        c.line(fx + s * fr * 0.25f, top + fr * 0.2f, ex, ey, std::max(1.f, fr * 0.09f), ink);
        c.fillCircle(ex, ey, fr * 0.16f, ink);
        // The colour is rolled inside the loop, so the two tips can differ.
        c.fillCircle(ex, ey, fr * 0.12f, hsv(d.range(0, 360), 0.7f, 1.f));
      }
      break;
    default: {  // a crest of spikes
      const int n = 3 + d.pick(3);
      for (int i = 0; i < n; ++i) {
        const float t = n == 1 ? 0.5f : static_cast<float>(i) / (n - 1);
        const float x = fx - fr * 0.6f + t * fr * 1.2f;
        // Height peaks in the middle of the row: with three spikes t is 0, 0.5 and 1, and the
        // heights are 0.5, 0.9 and 0.5 fr.
        const float hgt = fr * (0.5f + 0.4f * (1 - std::abs(t - 0.5f) * 2));
        std::vector<float> sp = {x - fr * 0.18f, top + fr * 0.3f, x,
                                 top - hgt,      x + fr * 0.18f,  top + fr * 0.3f};
        c.strokePolygon(sp, ink, std::max(1.f, fr * 0.08f));
        c.fillPolygon(sp, hsv(d.range(0, 360), 0.6f, 0.85f));
      }
      break;
    }
  }
}

// Everything is measured in fr, so one set of proportions serves both a separate head and a face
// on the trunk.
void face(Canvas& c, Dice& d, const Creature& k, Rgba ink) {
  const float fx = k.fx, fy = k.fy, fr = k.fr;
  const int roll = d.pick(8);
  // A roll of 0 gives one eye, 1 gives three, and the rest give two. A single eye is also made
  // larger on the next line. Size, spacing, style and glow colour are rolled before the loop so
  // that all eyes of a creature match.
  const int eyes = roll == 0 ? 1 : roll == 1 ? 3 : 2;
  const float er = fr * (eyes == 1 ? d.range(0.3f, 0.38f) : d.range(0.16f, 0.25f));
  const float spread = fr * d.range(0.38f, 0.5f);
  const int style = d.pick(3);
  const Rgba glowCol = hsv(d.range(0, 360), 0.8f, 1.f);
  const float ey = fy - fr * 0.12f;
  for (int i = 0; i < eyes; ++i) {
    const float ex = eyes == 1   ? fx
                     : eyes == 2 ? fx + (i ? spread : -spread)
                                 : fx + (i - 1) * spread * 1.1f;
    // Lifts the middle one of three eyes, so that they form a triangle instead of a row.
    const float eyy = eyes == 3 && i == 1 ? ey - er * 0.8f : ey;
    if (style == 1) {  // glowing, no pupil
      c.glow(
          {ex - er, eyy - er, ex + er, eyy + er},
          [&](float x, float y) { return sdCircle(x, y, ex, eyy, er * 0.7f); }, glowCol, er, 0.7f);
      c.fillEllipse(ex, eyy, er, er * 0.7f, ink);
      c.fillEllipse(ex, eyy, er * 0.8f, er * 0.5f, shade(glowCol, 0.5f));
    } else {
      c.fillCircle(ex, eyy, er * 1.15f, ink);
      c.fillCircle(ex, eyy, er, Rgba::hex(0xfaf6ee));
      const float pr = er * (style == 2 ? 0.35f : 0.55f);
      // The pupil is shifted the same way in each eye, so the creature looks in one direction; the
      // small highlight goes on top of it.
      c.fillCircle(ex + er * 0.15f, eyy + er * 0.1f, pr, ink);
      c.fillCircle(ex + er * 0.05f, eyy - er * 0.15f, pr * 0.35f, Rgba::hex(0xffffff));
      if (style == 2)  // a heavy brow, a grumpy look
        c.line(ex - er * 1.1f, eyy - er * (i % 2 ? 0.9f : 1.3f), ex + er * 1.1f,
               eyy - er * (i % 2 ? 1.3f : 0.9f), er * 0.45f, ink);
    }
  }
  const float my = fy + fr * 0.42f;
  switch (d.pick(4)) {
    case 0:  // a smile
      for (int i = 0; i < 6; ++i) {
        // The arc runs from 0.5 to 2.66 radians. Sine is positive there and y points down, so it
        // is the lower part of an ellipse and curves as a smile.
        const float a0 = 0.5f + i * 0.36f, a1 = a0 + 0.36f;
        c.line(fx + std::cos(a0) * fr * 0.35f, my - fr * 0.2f + std::sin(a0) * fr * 0.25f,
               fx + std::cos(a1) * fr * 0.35f, my - fr * 0.2f + std::sin(a1) * fr * 0.25f,
               std::max(1.f, fr * 0.08f), ink);
      }
      break;
    case 1:  // fangs
      c.line(fx - fr * 0.35f, my, fx + fr * 0.35f, my, std::max(1.f, fr * 0.08f), ink);
      for (int s = -1; s <= 1; s += 2)
        c.fillPolygon({fx + s * fr * 0.22f - fr * 0.07f, my, fx + s * fr * 0.22f + fr * 0.07f, my,
                       fx + s * fr * 0.2f, my + fr * 0.2f},
                      Rgba::hex(0xffffff));
      break;
    case 2: {  // a beak
      std::vector<float> beak = {
          fx - fr * 0.22f, my - fr * 0.15f, fx + fr * 0.22f, my - fr * 0.15f, fx, my + fr * 0.25f};
      c.strokePolygon(beak, ink, std::max(1.f, fr * 0.08f));
      c.fillPolygon(beak, Rgba::hex(0xf0a030));
      break;
    }
    default:  // an open mouth
      c.fillEllipse(fx, my, fr * 0.2f, fr * 0.14f, ink);
      c.fillEllipse(fx, my + fr * 0.06f, fr * 0.1f, fr * 0.06f, Rgba::hex(0xd85a6a));
      break;
  }
  if (d.unit() < 0.35f)
    for (int s = -1; s <= 1; s += 2)
      c.fillEllipse(fx + s * fr * 0.6f, fy + fr * 0.25f, fr * 0.14f, fr * 0.08f,
                    Rgba::hex(0xff6a8a, 0.45f));
}

}  // namespace

// Paints from back to front: backdrop, wings or tail, shadow, outline, body, markings, arms,
// headwear, face, then vignette and frame. Later parts hide the roots and edges of earlier ones,
// so moving a step changes what is covered.
void drawPortrait(Canvas& c, const std::string& word) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // This one sequence of rolls feeds every choice below. Adding, removing or reordering a roll
  // changes all the choices after it, and so the look of existing portraits.
  Dice d(hashWord(word.data(), word.size()));
  const float hueBg = d.range(0, 360);
  // The creature's hue is its own, kept at least 70 degrees from the backdrop's so it stands out.
  float hueBody = d.range(0, 360);
  // Hue is a circle, so the gap is the shorter way round: 10 and 350 differ by 340 but lie 20
  // apart. Adding 140 turns a signed gap between -70 and 70 into one between 70 and 210, which is
  // still at least 70 the short way. A hue of 350 becomes 490 and is passed on unreduced.
  const float apart = std::fmod(std::abs(hueBody - hueBg), 360.f);
  if (std::min(apart, 360 - apart) < 70) hueBody += 140;
  backdrop(c, d, hueBg);
  Creature k = shapeCreature(c, d);
  const Rgba bodyCol = hsv(hueBody, d.range(0.45f, 0.8f), d.range(0.6f, 0.9f));
  const Rgba ink = Rgba::hex(0x140e0c);
  const Box all{0, 0, w, h};
  const float outline = std::max(1.2f, u * 0.025f);

  // Wings or a tail behind the body.
  const int extra = d.pick(4);
  const Rgba wingCol = shade(hsv(hueBody + 20, 0.5f, 0.7f), -0.1f);
  if (extra == 1) {
    for (int s = -1; s <= 1; s += 2) {
      std::vector<float> wing = {
          k.cx + s * k.bw * 0.3f,  k.cy - k.bh * 0.4f, k.cx + s * k.bw * 1.6f, k.cy - k.bh * 1.3f,
          k.cx + s * k.bw * 1.45f, k.cy - k.bh * 0.2f, k.cx + s * k.bw * 1.2f, k.cy + k.bh * 0.3f};
      c.strokePolygon(wing, ink, outline);
      c.fillPolygon(wing, Paint::vertical(k.cy - k.bh * 1.3f, shade(wingCol, 0.2f),
                                          k.cy + k.bh * 0.3f, shade(wingCol, -0.3f)));
    }
  } else if (extra == 2) {
    const float s = d.unit() < 0.5f ? -1.f : 1.f;
    const float tx = k.cx + s * k.bw * 1.5f, ty = k.cy - k.bh * 0.6f;
    // The ink line is wider by twice the outline, leaving one outline width on each side of the
    // tail.
    c.line(k.cx + s * k.bw * 0.6f, k.cy + k.bh * 0.4f, tx, ty, k.bw * 0.26f + outline * 2, ink);
    c.line(k.cx + s * k.bw * 0.6f, k.cy + k.bh * 0.4f, tx, ty, k.bw * 0.26f,
           shade(bodyCol, -0.15f));
    c.fillCircle(tx, ty, k.bw * 0.2f, hsv(hueBody + 180, 0.6f, 0.9f));
  }
  // Ground shadow, outline, body with light from the upper left.
  c.fillEllipse(k.cx, h - u * 0.02f, k.bw * 1.2f, u * 0.06f, Rgba::hex(0x000000, 0.35f));
  // Subtracting the outline from the distance grows the silhouette by about that many pixels. The
  // body is filled over it next, leaving a dark rim that follows head and trunk as one shape.
  c.fill(
      all, [&](float x, float y) { return k.body(x, y) - outline; }, ink);
  c.fill(all, k.body,
         Paint::radial(k.cx - k.bw * 0.4f, k.cy - k.bh * 1.1f, std::max(k.bw, k.bh) * 2.4f,
                       shade(bodyCol, 0.3f), shade(bodyCol, -0.5f)));
  // Markings kept inside the body.
  const Rgba markCol =
      d.unit() < 0.5f ? shade(bodyCol, -0.3f) : shade(hsv(hueBody + 40, 0.5f, 0.9f), 0.1f);
  switch (d.pick(4)) {
    case 0: break;
    case 1:  // spots
      // n is set in the loop's initialiser so that the count is rolled once; in the condition it
      // would be rolled again on each pass.
      for (int i = 0, n = 3 + d.pick(4); i < n; ++i) {
        const float sx = k.cx + d.range(-0.8f, 0.8f) * k.bw,
                    sy = k.cy + d.range(-0.5f, 0.8f) * k.bh, sr = k.bw * d.range(0.1f, 0.2f);
        c.fill(
            all,
            [&](float x, float y) {
              // The maximum of two distances is the overlap of the shapes. Adding 1.5 shrinks the
              // trunk: a point 1 pixel inside gives 0.5 and stays bare, so a spot stops short of
              // the outline. Using trunk and not body keeps markings off the part of a head above
              // it.
              return std::max(sdCircle(x, y, sx, sy, sr), k.trunk(x, y) + 1.5f);
            },
            markCol.withAlpha(0.8f));
      }
      break;
    case 2:  // a belly
      c.fill(
          all,
          [&](float x, float y) {
            return std::max(sdEllipse(x, y, k.cx, k.cy + k.bh * 0.35f, k.bw * 0.55f, k.bh * 0.6f),
                            k.trunk(x, y) + 1.5f);
          },
          shade(bodyCol, 0.45f).withAlpha(0.85f));
      break;
    default:  // stripes
      for (int i = -2; i <= 2; ++i) {
        // Five slanted bands around the centre, 0.35 bh apart. They reach 1.3 bw to each side,
        // past most trunks, and the overlap test trims them to the body's shape.
        const float sy = k.cy + i * k.bh * 0.35f;
        c.fill(
            all,
            [&](float x, float y) {
              return std::max(sdCapsule(x, y, k.cx - k.bw * 1.3f, sy - k.bh * 0.15f,
                                        k.cx + k.bw * 1.3f, sy + k.bh * 0.1f, k.bh * 0.07f),
                              k.trunk(x, y) + 1.5f);
            },
            markCol.withAlpha(0.75f));
      }
      break;
  }
  // Little arms.
  if (d.unit() < 0.55f)
    for (int s = -1; s <= 1; s += 2) {
      const float ax = k.cx + s * k.bw * 0.95f, ay = k.cy + k.bh * 0.15f;
      // The arms straddle the body's edge and are painted over it, so they need an ink ellipse of
      // their own.
      c.fillEllipse(ax, ay, k.bw * 0.2f + outline, k.bh * 0.3f + outline, ink);
      c.fillEllipse(ax, ay, k.bw * 0.2f, k.bh * 0.3f, shade(bodyCol, -0.2f));
    }
  headwear(c, d, k, bodyCol, ink);
  // The face comes after the headwear so that the bases of ears and horns can't cover the eyes.
  face(c, d, k, ink);
  // Vignette and a thin frame.
  c.fillRect(0, 0, w, h,
             Paint::radial(w / 2, h / 2, std::hypot(w, h) * 0.55f, Rgba::hex(0x000000, 0),
                           Rgba::hex(0x000000, 0.45f)));
  const float r = u * 0.08f;
  // The clip and the dark frame line share the radius r, so the line follows the rounded corners;
  // change them together.
  c.clipTo([&](float x, float y) { return sdRoundRect(x, y, 0, 0, w, h, r); });
  c.strokeRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r, Rgba::hex(0x000000, 0.8f),
                    std::max(1.f, u * 0.03f));
  c.strokeRoundRect(u * 0.035f, u * 0.035f, w - u * 0.035f, h - u * 0.035f, r * 0.8f,
                    Rgba::hex(0xffffff, 0.18f), std::max(1.f, u * 0.015f));
}

}  // namespace emberkin::look
