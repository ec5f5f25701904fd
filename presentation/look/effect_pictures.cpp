// The board scene's other pictures (the turn timer, the dimmed end-turn control, the ropes, the
// deck piles, banners) and the rules' effects: placement and hit bursts, death smoke, spell
// glows and the attack indicator.
#include "presentation/look/look_painter.hpp"
#include "presentation/look/picture_names.hpp"
#include "presentation/look/shapes.hpp"

namespace emberkin::look {

namespace {

// Paints concentric discs from the largest down, each covering the middle of the last, so what
// stays visible of the lower ones forms the dark edge and the bevelled rim. own chooses gold or
// blue-grey for the rim and a matching tint for the face.
void timer(Canvas& c, bool own) {
  const float w = c.width(), h = c.height(), u = std::min(w, h), cx = w / 2, cy = h / 2;
  const Rgba rim = own ? Rgba::hex(0xf2c862) : Rgba::hex(0x8aa0c0);
  c.fillCircle(cx, cy, u * 0.49f, Rgba::hex(0x0c0806));
  c.fillCircle(cx, cy, u * 0.45f, Paint::vertical(0, shade(rim, 0.2f), h, shade(rim, -0.45f)));
  c.fillCircle(cx, cy, u * 0.37f,
               Paint::radial(cx, cy - u * 0.1f, u * 0.45f,
                             own ? Rgba::hex(0x5a2a10) : Rgba::hex(0x1a2a40), Rgba::hex(0x0a0806)));
  for (int i = 0; i < 12; ++i) {
    const float a = i * 0.5236f;
    c.line(cx + std::cos(a) * u * 0.31f, cy + std::sin(a) * u * 0.31f, cx + std::cos(a) * u * 0.36f,
           cy + std::sin(a) * u * 0.36f, std::max(1.f, u * 0.025f),
           shade(rim, 0.3f).withAlpha(0.8f));
  }
}

void endTurnEnemy(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h), r = u * 0.45f;
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r, Rgba::hex(0x0c0a08));
  // Insets and radii follow the shorter side, so the border is equally thick all round: with u =
  // 100 the layers start at 6 and 14 and their radii go from 45 to 40.5 and 36.
  c.fillRoundRect(u * 0.06f, u * 0.06f, w - u * 0.06f, h - u * 0.06f, r * 0.9f,
                  Paint::vertical(0, Rgba::hex(0x8a8a90), h, Rgba::hex(0x3a3a40)));
  c.fillRoundRect(u * 0.14f, u * 0.14f, w - u * 0.14f, h - u * 0.14f, r * 0.8f,
                  Paint::vertical(0, Rgba::hex(0x4a5060), h, Rgba::hex(0x242830)));
}

// A fuse: a thin cord that glows red (the player's time) or blue (the opponent's).
void fuse(Canvas& c, Rgba core) {
  const float w = c.width(), h = c.height();
  c.fillRoundRect(0, 0, w, h, h / 2,
                  Paint::vertical(0, Rgba::hex(0x2a1a10), h, Rgba::hex(0x120a06)));
  c.fillRoundRect(h * 0.15f, h * 0.2f, w - h * 0.15f, h * 0.8f, h * 0.3f,
                  Paint::vertical(h * 0.2f, shade(core, 0.35f), h * 0.8f, shade(core, -0.3f)));
  // The spark sits at the right end. Its light reaches 0.3 h + 0.8 h = 1.1 h from a centre at w -
  // 0.6 h, so a box starting at w - 2 h doesn't cut it off.
  c.glow(
      {w - h * 2, 0, w, h},
      [&](float x, float y) { return sdCircle(x, y, w - h * 0.6f, h / 2, h * 0.3f); },
      Rgba::hex(0xffe0a0), h * 0.8f, 0.9f);
}

void centreLine(Canvas& c) {
  const float w = c.width(), h = c.height();
  c.fillRect(0, 0, w, h,
             Paint::vertical(0, Rgba::hex(0xff8a30, 0.0f), h / 2, Rgba::hex(0xff8a30, 0.55f)));
  c.fillRect(0, h / 2, w, h,
             Paint::vertical(h / 2, Rgba::hex(0xff8a30, 0.55f), h, Rgba::hex(0xff8a30, 0.0f)));
  // Fade out towards both ends.
  c.cutOut({0, 0, w * 0.08f, h}, [&](float x, float) { return x - w * 0.04f; });
  c.cutOut({w * 0.92f, 0, w, h}, [&](float x, float) { return w * 0.96f - x; });
}

void bannerCorner(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fillPolygon(polygonPoints(w / 2, h / 2, u * 0.42f, 4), Rgba::hex(0x2a1a08));
  c.fillPolygon(polygonPoints(w / 2, h / 2, u * 0.34f, 4),
                Paint::vertical(0, Rgba::hex(0xfff0a0), h, Rgba::hex(0xb07a18)));
  c.fillCircle(w / 2, h / 2, u * 0.1f, Rgba::hex(0x9a1a14));
}

void playerBanner(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, u * 0.3f,
                  Paint::vertical(0, Rgba::hex(0x3a2616, 0.92f), h, Rgba::hex(0x1a0e08, 0.92f)));
  // The stroke is centred on its path, so the 1 pixel inset leaves room for the outer half of a
  // line up to 2 pixels wide.
  c.strokeRoundRect(1, 1, w - 1, h - 1, u * 0.3f, Rgba::hex(0xd9a25a), std::max(1.f, u * 0.06f));
}

// A few card backs stacked with a slight offset.
void deckPile(Canvas& c, const Drawing& drawBack) {
  const float w = c.width(), h = c.height();
  // The back is smaller than the canvas by just the room the offsets take: 0.9 w plus at most 0.1
  // w across, 0.92 h plus at most 0.08 h down.
  const int cw = static_cast<int>(w * 0.9f), ch = static_cast<int>(h * 0.92f);
  Canvas back(cw, ch);
  drawBack(back);
  const auto img = back.image();
  // Counts down so the card at k = 0, furthest left and lowest, is painted last and lies on top.
  for (int k = 2; k >= 0; --k) {
    const float ox = w * 0.05f * k, oy = h * 0.04f * (2 - k);
    c.fillRoundRect(ox + 2, oy + 2, ox + cw + 2, oy + ch + 2, cw * 0.08f,
                    Rgba::hex(0x000000, 0.4f));
    // Copy the back's pixels into place (whole-pixel offsets keep it sharp).
    const int ix = static_cast<int>(ox), iy = static_cast<int>(oy);
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        const uint32_t p = img.pixels[static_cast<size_t>(y) * cw + x];
        const float a = (p >> 24) / 255.f;
        if (a <= 0) continue;
        const Rgba col = Rgba::hex(p & 0xffffff, a * (k == 0 ? 1.f : 0.9f));
        // On whole coordinates the pixel's own centre is 0.5 inside the unit square, giving full
        // coverage, and its neighbours' are at least 0.5 outside, giving none, so exactly one
        // pixel changes.
        c.fillRect(ix + x, iy + y, ix + x + 1, iy + y + 1, col);
      }
  }
}

// A burst of light where a card lands: a ring with sparks.
void burst(Canvas& c, Rgba colour, bool ring) {
  const float w = c.width(), h = c.height(), u = std::min(w, h), cx = w / 2, cy = h / 2;
  c.fill(
      {0, 0, w, h}, [&](float x, float y) { return sdEllipse(x, y, cx, cy, w * 0.48f, h * 0.48f); },
      Paint::radial(cx, cy, u * 0.55f, colour.withAlpha(0.0f), colour.withAlpha(0.5f)));
  if (ring)
    c.stroke(
        {0, 0, w, h},
        [&](float x, float y) { return sdEllipse(x, y, cx, cy, w * 0.44f, h * 0.44f); },
        shade(colour, 0.5f), std::max(2.f, u * 0.04f));
  // The colour seeds the sparks, so the same colour repeats the same pattern: 0xffc060 gives 1000
  // + 75.3, cut to 1075. Adding a draw to the loop shifts the numbers of the sparks that follow.
  Dice d(static_cast<uint32_t>(colour.r * 1000 + colour.g * 100));
  for (int i = 0; i < 10; ++i) {
    const float a = d.range(0, 6.283f), r0 = d.range(0.2f, 0.3f), r1 = d.range(0.38f, 0.48f);
    c.line(cx + std::cos(a) * w * r0, cy + std::sin(a) * h * r0, cx + std::cos(a) * w * r1,
           cy + std::sin(a) * h * r1, std::max(1.5f, u * 0.03f), shade(colour, 0.6f));
  }
}

void hitBurst(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h), cx = w / 2, cy = h / 2;
  std::vector<float> pts;
  Dice d(91);
  for (int i = 0; i < 18; ++i) {
    // Even points are tips at a random 0.38 to 0.5 of u and odd ones notches at 0.2, making nine
    // spikes; only the tips draw from d.
    const float a = 6.2831853f * i / 18, r = u * (i % 2 ? 0.2f : d.range(0.38f, 0.5f));
    pts.push_back(cx + r * std::cos(a));
    pts.push_back(cy + r * std::sin(a));
  }
  c.fillPolygon(
      pts, Paint::radial(cx, cy, u * 0.5f, Rgba::hex(0xffffff, 0.95f), Rgba::hex(0xff4010, 0.8f)));
}

void deathSmoke(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h), cx = w / 2, cy = h / 2;
  Dice d(13);
  for (int i = 0; i < 9; ++i) {
    // Nine steps of 0.698 close the circle. Where two puffs overlap the smoke thickens from 0.55
    // to 1 - 0.45 * 0.45, about 0.8.
    const float a = i * 0.698f, r = u * 0.22f;
    c.fillCircle(cx + std::cos(a) * r, cy + std::sin(a) * r, u * d.range(0.14f, 0.22f),
                 Rgba::hex(0x3a3438, 0.55f));
  }
  c.fillCircle(cx, cy, u * 0.25f, Rgba::hex(0x1a1418, 0.6f));
  drawSkull(c, {cx - u * 0.17f, cy - u * 0.19f, cx + u * 0.17f, cy + u * 0.17f});
}

void softGlow(Canvas& c) {
  const float w = c.width(), h = c.height();
  // The gradient is round and reaches zero alpha at half the shorter side, so on a long canvas the
  // ends of the ellipse stay clear. Both stops are white, so the edge fades without darkening.
  c.fill(
      {0, 0, w, h}, [&](float x, float y) { return sdEllipse(x, y, w / 2, h / 2, w / 2, h / 2); },
      Paint::radial(w / 2, h / 2, std::min(w, h) / 2, Rgba::hex(0xffffff, 0.9f),
                    Rgba::hex(0xffffff, 0.0f)));
}

void spellAnim(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h), cx = w / 2, cy = h / 2;
  c.glow(
      {cx - u * 0.1f, cy - u * 0.1f, cx + u * 0.1f, cy + u * 0.1f},
      [&](float x, float y) { return sdCircle(x, y, cx, cy, u * 0.1f); }, Rgba::hex(0xd8c8ff),
      u * 0.35f, 0.9f);
  // Radii grow 0.2, 0.3, 0.4 of u while the opacity drops 0.7, 0.5, 0.3, so the rings fade as they
  // spread.
  for (int k = 0; k < 3; ++k)
    c.strokeCircle(cx, cy, u * (0.2f + 0.1f * k), Rgba::hex(0xe8dcff, 0.7f - 0.2f * k),
                   std::max(1.f, u * 0.03f));
  c.fillPolygon(starPoints(cx, cy, u * 0.06f, u * 0.22f, 4), Rgba::hex(0xffffff));
}

}  // namespace

// Registers each drawing under its picture name. The first entries, and the deck pile, reuse
// drawings looked up in d at this moment, so those must be registered beforehand; addCardDrawings,
// for one, has to run first to provide the card back.
void addEffectDrawings(Drawings& d) {
  d[std::string(pictures::kSlotBattlefield)] = d[std::string(pictures::kSlot)];
  d[std::string(pictures::kSlotHand)] = d[std::string(pictures::kHandSlot)];
  d[std::string(pictures::kEndTurnOwn)] = d[std::string(pictures::kEndTurn)];
  d[std::string(pictures::kAttackIndicator)] = d[std::string(pictures::kAttackTarget)];
  d[std::string(pictures::kSpellTarget)] = d[std::string(pictures::kAttackTarget)];
  d[std::string(pictures::kDarkScreen)] = d[std::string(pictures::kWhite)];
  d[std::string(pictures::kBoardCentreLine)] = centreLine;
  d[std::string(pictures::kTimerOwn)] = [](Canvas& c) { timer(c, true); };
  d[std::string(pictures::kTimerEnemy)] = [](Canvas& c) { timer(c, false); };
  d[std::string(pictures::kEndTurnEnemy)] = endTurnEnemy;
  d[std::string(pictures::kRopeRed)] = [](Canvas& c) { fuse(c, Rgba::hex(0xe8402a)); };
  d[std::string(pictures::kRopeRedBlue)] = [](Canvas& c) { fuse(c, Rgba::hex(0x3a7ae8)); };
  d[std::string(pictures::kBannerCorner)] = bannerCorner;
  d[std::string(pictures::kPlayerBanner)] = playerBanner;
  // The init-capture copies the card back into the closure, so painting the pile later needs no
  // access to d.
  d[std::string(pictures::kDeckPile)] = [back = d[std::string(pictures::kCardBack)]](Canvas& c) {
    deckPile(c, back);
  };
  d[std::string(pictures::kEffectPlacement)] = [](Canvas& c) {
    burst(c, Rgba::hex(0xffc060), true);
  };
  d[std::string(pictures::kEffectDeployPlacement)] = [](Canvas& c) {
    burst(c, Rgba::hex(0x60ffd0), true);
  };
  d[std::string(pictures::kEffectHit)] = hitBurst;
  d[std::string(pictures::kEffectDeath)] = deathSmoke;
  d[std::string(pictures::kSpellGlow)] = softGlow;
  d[std::string(pictures::kSpellBoardGlow)] = softGlow;
  d[std::string(pictures::kSpellAnim)] = spellAnim;
}

}  // namespace emberkin::look
