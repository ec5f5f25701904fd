// The number badges of a card (mana gem, health heart, damage disc, shield, class value star)
// and the hit and stat pop-ups. Each leaves its middle calm so the number over it reads.
#include "presentation/look/look_painter.hpp"
#include "presentation/look/picture_names.hpp"
#include "presentation/look/shapes.hpp"

namespace emberkin::look {

namespace {

// Paints each badge and pop-up as a stack of shapes laid back to front, so a later fill covers an
// earlier one. Sizes are fractions of u, the canvas's shorter side, which lets one function serve
// any resolution. The drawing functions share no state: each builds its own Dim from the canvas it
// is given, and addBadgeDrawings files them in the caller's map by picture name. Dim's fields are
// initialised in declaration order, so w and h must stay ahead of u, cx and cy.
struct Dim {
  float w, h, u, cx, cy;
  explicit Dim(const Canvas& c)
      : w(static_cast<float>(c.width())),
        h(static_cast<float>(c.height())),
        u(std::min(w, h)),
        cx(w / 2),
        cy(h / 2) {}
};

void outlineFor(Canvas& c, const std::vector<float>& pts, float u) {
  c.strokePolygon(pts, Rgba::hex(0x0e0a08), std::max(1.f, u * 0.08f));
}

void drawManaGem(Canvas& c) {
  Dim d(c);
  // The list is flat, x then y for each of six corners, so the facet below reads pts[8] to pts[11]
  // as the fifth and sixth corners and pts[0], pts[1] as the first. With fewer than six sides
  // those reads would run past the end.
  auto pts = polygonPoints(d.cx, d.cy, d.u * 0.46f, 6, 0);
  c.fillPolygon(pts, Paint::linear(0, 0, Rgba::hex(0x7fd0ff), d.w, d.h, Rgba::hex(0x1a3fa8)));
  // Facets: a lighter upper-left half and a bright table.
  c.fillPolygon({d.cx, d.cy, pts[8], pts[9], pts[10], pts[11], pts[0], pts[1]},
                Rgba::hex(0xffffff, 0.18f));
  c.fillPolygon(polygonPoints(d.cx, d.cy, d.u * 0.26f, 6, 0), Rgba::hex(0x3a78e0, 0.6f));
  outlineFor(c, pts, d.u);
  c.fillEllipse(d.cx - d.u * 0.18f, d.cy - d.u * 0.2f, d.u * 0.09f, d.u * 0.05f,
                Rgba::hex(0xffffff, 0.7f));
}

void drawHealthBadge(Canvas& c) {
  Dim d(c);
  const Box b{d.u * 0.06f, d.u * 0.04f, d.w - d.u * 0.06f, d.h - d.u * 0.02f};
  auto sd = [&](float x, float y) { return sdDrop(x, y, b); };
  // Subtracting from a signed distance grows the shape outwards, which leaves a dark rim around
  // the red drop painted next from the same function.
  c.fill(
      b, [&](float x, float y) { return sd(x, y) - std::max(1.f, d.u * 0.05f); },
      Rgba::hex(0x1a0606));
  c.fill(b, sd,
         Paint::radial(d.cx - d.u * 0.12f, d.cy - d.u * 0.05f, d.u * 0.7f, Rgba::hex(0xff6a5a),
                       Rgba::hex(0x8a0c12)));
  c.fillEllipse(d.cx - d.u * 0.17f, d.cy - d.u * 0.02f, d.u * 0.06f, d.u * 0.1f,
                Rgba::hex(0xffffff, 0.5f));
}

void drawDamageBadge(Canvas& c) {
  Dim d(c);
  // 0.3927 is pi/8, half of the 45 degree step between two of the eight points, so the star is
  // turned half a step from one that starts straight up.
  auto pts = starPoints(d.cx, d.cy, d.u * 0.38f, d.u * 0.49f, 8, -1.5707963f + 0.3927f);
  c.fillPolygon(pts, Paint::linear(0, 0, Rgba::hex(0xffd36a), d.w, d.h, Rgba::hex(0xb4540c)));
  outlineFor(c, pts, d.u);
  c.fillCircle(d.cx, d.cy, d.u * 0.3f,
               Paint::vertical(d.cy - d.u * 0.3f, Rgba::hex(0xf0902a), d.cy + d.u * 0.3f,
                               Rgba::hex(0x9a3a06)));
  // A faint sword behind the number.
  drawSword(c, {d.cx - d.u * 0.3f, d.cy - d.u * 0.3f, d.cx + d.u * 0.3f, d.cy + d.u * 0.3f}, 0.35f);
}

void drawShieldBadge(Canvas& c) {
  Dim d(c);
  drawShield(c, {d.u * 0.08f, d.u * 0.04f, d.w - d.u * 0.08f, d.h - d.u * 0.02f},
             Rgba::hex(0x8fa3b8), Rgba::hex(0xd8dde4));
}

void drawSpellBadge(Canvas& c) {
  Dim d(c);
  auto pts = starPoints(d.cx, d.cy, d.u * 0.3f, d.u * 0.5f, 5);
  c.fillPolygon(pts, Paint::radial(d.cx, d.cy - d.u * 0.1f, d.u * 0.55f, Rgba::hex(0xe6c8ff),
                                   Rgba::hex(0x6a2ab8)));
  outlineFor(c, pts, d.u);
}

// A jagged burst for damage taken.
void drawHit(Canvas& c) {
  Dim d(c);
  std::vector<float> pts;
  Dice dice(77);
  // Even steps roll a long radius and odd steps use the short one, which gives 11 spikes. The
  // count must stay even, or two long points would meet where the outline closes.
  for (int i = 0; i < 22; ++i) {
    const float a = 6.2831853f * i / 22;
    const float r = d.u * (i % 2 ? 0.3f : dice.range(0.44f, 0.5f));
    pts.push_back(d.cx + r * std::cos(a));
    pts.push_back(d.cy + r * std::sin(a));
  }
  c.fillPolygon(pts,
                Paint::radial(d.cx, d.cy, d.u * 0.5f, Rgba::hex(0xffe08a), Rgba::hex(0xd4200c)));
  outlineFor(c, pts, d.u);
  // The radius stays below the 0.3 of the notches, so the disc never breaks through the burst's
  // outline.
  c.fillCircle(d.cx, d.cy, d.u * 0.26f, Rgba::hex(0xb8140a));
}

void drawHealthEvent(Canvas& c) {
  Dim d(c);
  c.fillCircle(d.cx, d.cy, d.u * 0.47f, Rgba::hex(0x0e0a08));
  c.fillCircle(d.cx, d.cy, d.u * 0.42f,
               Paint::radial(d.cx, d.cy - d.u * 0.15f, d.u * 0.5f, Rgba::hex(0xff8a8a),
                             Rgba::hex(0xa81420)));
  drawHeart(c, {d.cx - d.u * 0.28f, d.cy - d.u * 0.24f, d.cx + d.u * 0.28f, d.cy + d.u * 0.28f},
            Rgba::hex(0xff3a4a), 0.35f);
}

// Same disc sizes as the health pop-up (a dark ring from 0.42 to 0.47 of u), so the two differ
// only in colours and emblem.
void drawDamageEvent(Canvas& c) {
  Dim d(c);
  c.fillCircle(d.cx, d.cy, d.u * 0.47f, Rgba::hex(0x0e0a08));
  c.fillCircle(d.cx, d.cy, d.u * 0.42f,
               Paint::radial(d.cx, d.cy - d.u * 0.15f, d.u * 0.5f, Rgba::hex(0xffd07a),
                             Rgba::hex(0xb45a0c)));
  drawSword(c, {d.cx - d.u * 0.3f, d.cy - d.u * 0.3f, d.cx + d.u * 0.3f, d.cy + d.u * 0.3f}, 0.35f);
}

void drawShieldEvent(Canvas& c) {
  Dim d(c);
  drawShield(c, {d.u * 0.1f, d.u * 0.06f, d.w - d.u * 0.1f, d.h - d.u * 0.04f}, Rgba::hex(0x5a8ad8),
             Rgba::hex(0xe0e8f4));
}

}  // namespace

void addBadgeDrawings(Drawings& d) {
  d[std::string(pictures::kBadgeMana)] = drawManaGem;
  d[std::string(pictures::kBadgeHealth)] = drawHealthBadge;
  d[std::string(pictures::kBadgeDamage)] = drawDamageBadge;
  d[std::string(pictures::kBadgeShield)] = drawShieldBadge;
  d[std::string(pictures::kBadgeSpell)] = drawSpellBadge;
  // The class value shares the spell star's drawing, so a change to drawSpellBadge alters both.
  d[std::string(pictures::kBadgeClass)] = drawSpellBadge;
  d[std::string(pictures::kBadgeHit)] = drawHit;
  d[std::string(pictures::kBadgeHealthEvent)] = drawHealthEvent;
  d[std::string(pictures::kBadgeDamageEvent)] = drawDamageEvent;
  d[std::string(pictures::kBadgeShieldEvent)] = drawShieldEvent;
}

}  // namespace emberkin::look
