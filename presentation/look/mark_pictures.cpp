// Class icons, the marks of legal moves (death, taunt, sleep, arrows) and the on-attack marks.
#include "presentation/look/look_painter.hpp"
#include "presentation/look/picture_names.hpp"
#include "presentation/look/shapes.hpp"

namespace emberkin::look {

namespace {

// A dark medallion with a gold rim that every class icon sits in, so it reads on any frame.
void medallion(Canvas& c, Rgba core) {
  // Sizes come from the shorter side, so the medallion stays round on a canvas that isn't square.
  // The discs are painted from largest to smallest and each leaves a ring of the one below: at u =
  // 100 the radii 49, 44 and 36 give a dark edge of 5 pixels and a gold rim of 8.
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fillCircle(w / 2, h / 2, u * 0.49f, Rgba::hex(0x100b08));
  c.fillCircle(w / 2, h / 2, u * 0.44f,
               Paint::vertical(0, Rgba::hex(0xf2cf6e), h, Rgba::hex(0x8a5e18)));
  // The gradient's centre sits above the middle of the disc, which makes the core look lit from
  // above.
  c.fillCircle(w / 2, h / 2, u * 0.36f,
               Paint::radial(w / 2, h * 0.4f, u * 0.45f, shade(core, 0.2f), shade(core, -0.5f)));
}

// Gives a centred square whose side is k times the shorter side of the canvas. For 200 by 100 and
// k = 0.5 it runs from (75, 25) to (125, 75), so a symbol drawn into it keeps its proportions.
Box inner(const Canvas& c, float k) {
  const float w = c.width(), h = c.height(), u = std::min(w, h) * k;
  return {w / 2 - u / 2, h / 2 - u / 2, w / 2 + u / 2, h / 2 + u / 2};
}

void iconTaunt(Canvas& c) {
  // The medallion has to come first in each icon that uses it, because its opaque discs would
  // cover a symbol painted earlier.
  medallion(c, Rgba::hex(0x4a5a6a));
  drawShield(c, inner(c, 0.5f), Rgba::hex(0xc0392b), Rgba::hex(0xe8e2d0));
}

void iconSpell(Canvas& c) {
  medallion(c, Rgba::hex(0x4a2a8a));
  const Box b = inner(c, 0.56f);
  const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2, r = (b.x1 - b.x0) / 2;
  c.fillPolygon(starPoints(cx, cy, r * 0.25f, r, 4), Rgba::hex(0xf4e8ff));
  // A second, smaller star up and to the right of the main one; both scale with r, so their
  // spacing holds at each size.
  c.fillPolygon(starPoints(cx + r * 0.6f, cy - r * 0.6f, r * 0.1f, r * 0.35f, 4),
                Rgba::hex(0xd8c0ff));
}

void iconHero(Canvas& c) {
  medallion(c, Rgba::hex(0x8a2a1a));
  const Box b = inner(c, 0.56f);
  const float w = b.x1 - b.x0, h = b.y1 - b.y0;
  // Seven x, y pairs trace the crown: left tip, valley, middle tip, valley, right tip, then the
  // two base corners. The middle tip touches the top of the box and the side tips sit a quarter of
  // its height lower. The base is drawn in by 8% on each side, so the crown flares upwards.
  std::vector<float> crown = {b.x0,
                              b.y0 + h * 0.25f,
                              b.x0 + w * 0.28f,
                              b.y0 + h * 0.55f,
                              b.x0 + w * 0.5f,
                              b.y0,
                              b.x1 - w * 0.28f,
                              b.y0 + h * 0.55f,
                              b.x1,
                              b.y0 + h * 0.25f,
                              b.x1 - w * 0.08f,
                              b.y1 - h * 0.1f,
                              b.x0 + w * 0.08f,
                              b.y1 - h * 0.1f};
  c.fillPolygon(crown, Paint::vertical(b.y0, Rgba::hex(0xfff0a0), b.y1, Rgba::hex(0xe0a020)));
  // Stroking after the fill keeps the full width of the outline visible, and the 0.8 floor stops
  // it from vanishing on small icons.
  c.strokePolygon(crown, Rgba::hex(0x3a2208), std::max(0.8f, w * 0.06f));
}

void iconSpecial(Canvas& c) {
  medallion(c, Rgba::hex(0x1a6a5a));
  const Box b = inner(c, 0.58f);
  const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2, r = (b.x1 - b.x0) / 2;
  // A swirl of three arcs.
  for (int k = 0; k < 3; ++k) {
    // The step is a third of a turn in radians, which spaces the three arms evenly.
    const float a0 = k * 2.0944f;
    for (int i = 0; i < 8; ++i) {
      // Segment i ends at the angle and radius where segment i + 1 starts, so the eight short
      // lines join into one curve. Over an arm the angle advances 8 * 0.18 = 1.44 radians while
      // the radius grows from 0.2 r to 0.92 r.
      const float t0 = a0 + i * 0.18f, t1 = a0 + (i + 1) * 0.18f;
      const float r0 = r * (0.2f + 0.09f * i), r1 = r * (0.2f + 0.09f * (i + 1));
      c.line(cx + r0 * std::cos(t0), cy + r0 * std::sin(t0), cx + r1 * std::cos(t1),
             cy + r1 * std::sin(t1), std::max(1.f, r * 0.22f), Rgba::hex(0x9affe0));
    }
  }
  // This disc has the radius at which the arms begin, so it covers their inner ends and must be
  // painted after them.
  c.fillCircle(cx, cy, r * 0.2f, Rgba::hex(0xffffff));
}

void iconSpellCast(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // There is no medallion here: the halo is laid down first and the bright core then covers its
  // middle. The core's radius of 0.2 u is slightly more than the 0.18 u of the glowing circle, so
  // no gap shows between them.
  c.glow(
      {w * 0.3f, h * 0.3f, w * 0.7f, h * 0.7f},
      [&](float x, float y) { return sdCircle(x, y, w / 2, h / 2, u * 0.18f); },
      Rgba::hex(0xb89cff), u * 0.3f);
  c.fillCircle(w / 2, h / 2, u * 0.2f,
               Paint::radial(w / 2, h / 2, u * 0.2f, Rgba::hex(0xffffff), Rgba::hex(0xc8b0ff)));
}

void markDeath(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // The disc is slightly transparent, so a trace of what lies under the mark still shows through.
  c.fillCircle(w / 2, h / 2, u * 0.48f, Rgba::hex(0x2a0404, 0.85f));
  c.strokeCircle(w / 2, h / 2, u * 0.46f, Rgba::hex(0xe03020), std::max(1.f, u * 0.05f));
  drawSkull(c, {w / 2 - u * 0.3f, h / 2 - u * 0.32f, w / 2 + u * 0.3f, h / 2 + u * 0.3f});
}

void markTaunt(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.glow(
      {w * 0.2f, h * 0.2f, w * 0.8f, h * 0.8f},
      [&](float x, float y) { return sdCircle(x, y, w / 2, h / 2, u * 0.3f); }, Rgba::hex(0xffb020),
      u * 0.18f, 0.7f);
  drawShield(c, {w / 2 - u * 0.34f, h / 2 - u * 0.38f, w / 2 + u * 0.34f, h / 2 + u * 0.4f},
             Rgba::hex(0xd8a020), Rgba::hex(0x6a4a18));
  // The two strokes form a cross on the shield, with the bar 0.06 u above the centre. They follow
  // drawShield because the shield would otherwise cover them.
  c.line(w / 2, h / 2 - u * 0.2f, w / 2, h / 2 + u * 0.2f, u * 0.08f, Rgba::hex(0x3a2208));
  c.line(w / 2 - u * 0.16f, h / 2 - u * 0.06f, w / 2 + u * 0.16f, h / 2 - u * 0.06f, u * 0.08f,
         Rgba::hex(0x3a2208));
}

// "Zz" drawn as strokes, white and blue-grey.
void markSleep(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // Draws one letter with its top left corner at (x, y) and side s. All three dark strokes go down
  // before the light ones; if each stroke were finished in turn, the dark edge of the next would
  // cut across the light ink at the corners. With s = 38, t is 7.6 and the dark stroke 13.7 wide,
  // leaving about 3 pixels of edge on each side.
  auto z = [&](float x, float y, float s) {
    const float t = std::max(1.f, s * 0.2f);
    const Rgba ink = Rgba::hex(0xe8f0ff);
    c.line(x, y, x + s, y, t * 1.8f, Rgba::hex(0x1a2030));
    c.line(x + s, y, x, y + s, t * 1.8f, Rgba::hex(0x1a2030));
    c.line(x, y + s, x + s, y + s, t * 1.8f, Rgba::hex(0x1a2030));
    c.line(x, y, x + s, y, t, ink);
    c.line(x + s, y, x, y + s, t, ink);
    c.line(x, y + s, x + s, y + s, t, ink);
  };
  // On a 100 by 100 canvas the large letter fills x 12 to 50 and y 45 to 83, and the small one x
  // 60 to 86 and y 15 to 41, so the pair rises to the right without touching.
  z(w * 0.12f, h * 0.45f, u * 0.38f);
  z(w * 0.6f, h * 0.15f, u * 0.26f);
}

// An upward chevron arrow, white so the sprite's green or red shows.
void markArrow(Canvas& c) {
  const float w = c.width(), h = c.height();
  // The points run clockwise from the tip: right corner of the head, right side of the shaft,
  // base, then back up the left side. The shaft spans 0.32 to 0.68 of the width. Both axes scale
  // separately, so a canvas that isn't square stretches the arrow.
  std::vector<float> p = {w / 2,     h * 0.05f, w * 0.95f, h * 0.55f, w * 0.68f,
                          h * 0.55f, w * 0.68f, h * 0.95f, w * 0.32f, h * 0.95f,
                          w * 0.32f, h * 0.55f, w * 0.05f, h * 0.55f};
  // The outline goes first so that the fill covers its inner half: the white shape keeps its full
  // size and the dark edge shows outside it.
  c.strokePolygon(p, Rgba::hex(0x000000, 0.6f), std::max(1.5f, w * 0.1f));
  c.fillPolygon(p, Paint::vertical(0, Rgba::hex(0xffffff), h, Rgba::hex(0xd0d0d0)));
}

// Shared by the four stat marks: damage picks the sword or the heart, and up picks the arrow's
// direction and colour. The same green and red serve both stats.
void markStat(Canvas& c, bool damage, bool up) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fillCircle(w / 2, h / 2, u * 0.48f, Rgba::hex(0x0e0a08, 0.85f));
  const Box b{w / 2 - u * 0.34f, h / 2 - u * 0.34f, w / 2 + u * 0.34f, h / 2 + u * 0.34f};
  if (damage)
    drawSword(c, b, 0.6f);
  else
    drawHeart(c, b, Rgba::hex(0xe0303a), 0.6f);
  // The arrow is painted last and shifted to the right, from 0.1 u left of centre to 0.38 u right
  // of it, so it overlaps the symbol while the symbol's left part stays readable.
  drawUpDownArrow(c, {w / 2 - u * 0.1f, h / 2 - u * 0.3f, w / 2 + u * 0.38f, h / 2 + u * 0.36f}, up,
                  up ? Rgba::hex(0x4ce05a) : Rgba::hex(0xff4a3a));
}

}  // namespace

// Assigning through the index operator means that a word registered twice keeps the later drawing
// without any error. Each word must therefore be unique across all the families that share the
// table.
void addMarkDrawings(Drawings& d) {
  d[std::string(pictures::kIconTaunt)] = iconTaunt;
  d[std::string(pictures::kIconSpell)] = iconSpell;
  d[std::string(pictures::kIconHero)] = iconHero;
  d[std::string(pictures::kIconSpecial)] = iconSpecial;
  // The empty drawing is needed: without an entry the word would count as unknown and be painted
  // as the neutral panel instead of leaving the canvas untouched.
  d[std::string(pictures::kIconNone)] = [](Canvas&) {};
  d[std::string(pictures::kIconSpellCast)] = iconSpellCast;
  d[std::string(pictures::kMarkDeath)] = markDeath;
  d[std::string(pictures::kMarkTaunt)] = markTaunt;
  d[std::string(pictures::kMarkSleep)] = markSleep;
  d[std::string(pictures::kMarkArrow)] = markArrow;
  // A Drawing takes just the canvas, so these small lambdas fix the two flags of markStat.
  d[std::string(pictures::kMarkGrowDamage)] = [](Canvas& c) { markStat(c, true, true); };
  d[std::string(pictures::kMarkReduceDamage)] = [](Canvas& c) { markStat(c, true, false); };
  d[std::string(pictures::kMarkGrowHealth)] = [](Canvas& c) { markStat(c, false, true); };
  d[std::string(pictures::kMarkReduceHealth)] = [](Canvas& c) { markStat(c, false, false); };
  d[std::string(pictures::kArtSword)] = [](Canvas& c) {
    drawSword(c, {0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())});
  };
  d[std::string(pictures::kArtHealth)] = [](Canvas& c) {
    const float w = c.width(), h = c.height();
    drawHeart(c, {w * 0.08f, h * 0.12f, w * 0.92f, h * 0.92f}, Rgba::hex(0xe0303a));
  };
}

}  // namespace emberkin::look
