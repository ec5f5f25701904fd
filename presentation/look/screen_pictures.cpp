// The pictures of the board's edges and of the screens over it: the carved decorations (whole
// and damaged at the end of a match), the god plate, the result titles and veils, the
// experience bar, dialogs and the loading screen.
#include "presentation/look/look_painter.hpp"
#include "presentation/look/picture_names.hpp"
#include "presentation/look/shapes.hpp"

namespace emberkin::look {

namespace {

// A carved pillar with ember runes; a damaged one is cracked and its embers are out.
void pillar(Canvas& c, bool damaged) {
  // Sizes of details hang on u, the shorter side, so corners, lines and runes keep their
  // proportions on a long narrow canvas.
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float r = u * 0.25f;
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r,
                  Paint::linear(0, 0, Rgba::hex(0x4a3422), w, 0, Rgba::hex(0x1e140c)));
  c.grain(0.06f, 17, {0, 0, w, h});
  c.strokeRoundRect(1, 1, w - 1, h - 1, r, Rgba::hex(0xc8904a, damaged ? 0.25f : 0.55f),
                    std::max(1.f, u * 0.05f));
  const Rgba ember = damaged ? Rgba::hex(0x4a3a30) : Rgba::hex(0xffa040);
  // The runes sit at 0.2, 0.4, 0.6 and 0.8 of the height: on a canvas 200 high, i = 3 gives cy =
  // 160.
  for (int i = 0; i < 4; ++i) {
    const float cy = h * (0.2f + 0.2f * i), cx = w / 2;
    // The glow goes down before its rune, so the rune's solid diamond stays crisp on top of it.
    if (!damaged)
      c.glow(
          {cx - u * 0.15f, cy - u * 0.15f, cx + u * 0.15f, cy + u * 0.15f},
          [&](float x, float y) { return sdCircle(x, y, cx, cy, u * 0.08f); }, ember, u * 0.25f,
          0.5f);
    c.fillPolygon(polygonPoints(cx, cy, u * 0.16f, 4), ember);
  }
  if (damaged) {
    // Each segment starts where the last one ended, so the three read as a single zigzag crack
    // from near the top to near the bottom.
    c.line(w * 0.3f, h * 0.05f, w * 0.6f, h * 0.35f, std::max(1.f, u * 0.05f), Rgba::hex(0x050302));
    c.line(w * 0.6f, h * 0.35f, w * 0.35f, h * 0.6f, std::max(1.f, u * 0.05f), Rgba::hex(0x050302));
    c.line(w * 0.35f, h * 0.6f, w * 0.7f, h * 0.95f, std::max(1.f, u * 0.05f), Rgba::hex(0x050302));
    // The shading comes last because it must also darken the runes and cracks; it deepens from 10%
    // black at the top to 45% at the bottom.
    c.fillRect(0, 0, w, h,
               Paint::vertical(0, Rgba::hex(0x000000, 0.1f), h, Rgba::hex(0x000000, 0.45f)));
  }
}

// Builds the plate in layers: a dark base over the whole canvas, then a face inset by u * 0.08 and
// shaded from the given tone, so the base stays visible as a border. The gold line follows the
// edge of the face.
void plaque(Canvas& c, Rgba tone) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, u * 0.3f, Rgba::hex(0x0c0806, 0.9f));
  c.fillRoundRect(u * 0.08f, u * 0.08f, w - u * 0.08f, h - u * 0.08f, u * 0.25f,
                  Paint::vertical(0, shade(tone, 0.1f), h, shade(tone, -0.5f)));
  c.strokeRoundRect(u * 0.08f, u * 0.08f, w - u * 0.08f, h - u * 0.08f, u * 0.25f,
                    Rgba::hex(0xd9a25a, 0.8f), std::max(1.f, u * 0.05f));
  // s is -1, then 1, which puts one diamond u * 0.45 in from each end. On a 200 by 40 canvas u is
  // 40, so they are centred at x = 18 and x = 182.
  for (int s = -1; s <= 1; s += 2)
    c.fillPolygon(polygonPoints(w / 2 + s * (w / 2 - u * 0.45f), h / 2, u * 0.14f, 4),
                  Rgba::hex(0xe8b04a));
}

// Draws only the ribbon, with no lettering; won chooses between gold and grey-blue cloth, and the
// darker tails are derived from the same cloth colour.
void title(Canvas& c, bool won) {
  const float w = c.width(), h = c.height();
  const Rgba cloth = won ? Rgba::hex(0xc8901c) : Rgba::hex(0x4a5468);
  const Rgba dark = shade(cloth, -0.5f);
  // The fifth point, at w * 0.06, cuts the swallowtail notch into the outer edge. The tail reaches
  // in to w * 0.14 while the body starts at w * 0.1, so the tails must be drawn first for the body
  // to cover their inner ends.
  c.fillPolygon(
      {0, h * 0.35f, w * 0.14f, h * 0.35f, w * 0.14f, h * 0.9f, 0, h * 0.9f, w * 0.06f, h * 0.62f},
      dark);
  c.fillPolygon(
      {w, h * 0.35f, w * 0.86f, h * 0.35f, w * 0.86f, h * 0.9f, w, h * 0.9f, w * 0.94f, h * 0.62f},
      dark);
  // The gradient runs between the body's own top and bottom, not the canvas's, so the full range
  // from light to dark shows on the cloth.
  c.fillRoundRect(w * 0.1f, h * 0.12f, w * 0.9f, h * 0.8f, h * 0.1f,
                  Paint::vertical(h * 0.12f, shade(cloth, 0.35f), h * 0.8f, shade(cloth, -0.25f)));
  c.strokeRoundRect(w * 0.1f, h * 0.12f, w * 0.9f, h * 0.8f, h * 0.1f,
                    won ? Rgba::hex(0xfff0b0) : Rgba::hex(0xb0b8c8), std::max(2.f, h * 0.04f));
  c.line(w * 0.12f, h * 0.22f, w * 0.88f, h * 0.22f, std::max(1.f, h * 0.02f),
         Rgba::hex(0xffffff, 0.3f));
}

void expFrame(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, u * 0.45f, Rgba::hex(0x0c0806, 0.9f));
  c.strokeRoundRect(1, 1, w - 1, h - 1, u * 0.45f, Rgba::hex(0xd9a25a), std::max(1.f, u * 0.08f));
}

void expBar(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // Uses the same rectangle and corner radius as expFrame, so the two outlines match when both are
  // drawn at one size. Change them together.
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, u * 0.45f,
                  Paint::vertical(0, Rgba::hex(0xb8f060), h, Rgba::hex(0x3a8a20)));
  c.fillRoundRect(u * 0.2f, u * 0.12f, w - u * 0.2f, h * 0.45f, u * 0.3f,
                  Rgba::hex(0xffffff, 0.3f));
}

void veil(Canvas& c, float centre, float edge) {
  const float w = c.width(), h = c.height();
  // The radius is half the diagonal, so the edge strength is reached exactly in the corners: on
  // 600 by 800 it is 500. The veil is black with varying opacity, and whatever was drawn before it
  // shows through.
  c.fillRect(0, 0, w, h,
             Paint::radial(w / 2, h / 2, std::hypot(w, h) / 2, Rgba::hex(0x000000, centre),
                           Rgba::hex(0x000000, edge)));
}

void loadingScreen(Canvas& c, const Drawing& background) {
  background(c);
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // The veil must follow the background and precede the emblem, or it would dim the flame as well.
  veil(c, 0.2f, 0.6f);
  const float cx = w / 2, cy = h / 2, r = u * 0.16f;
  c.glow(
      {cx - r, cy - r, cx + r, cy + r}, [&](float x, float y) { return sdCircle(x, y, cx, cy, r); },
      Rgba::hex(0xff8a2a), r, 0.4f);
  c.fillCircle(cx, cy, r, Rgba::hex(0x1e0a06));
  c.strokeCircle(cx, cy, r, Rgba::hex(0xe8b04a), std::max(2.f, u * 0.01f));
  // The farthest corner of the flame's box is about 0.96 r from the centre (0.6 across, 0.75 up),
  // so the whole box fits inside the disc.
  drawFlame(c, {cx - r * 0.6f, cy - r * 0.75f, cx + r * 0.6f, cy + r * 0.7f}, Rgba::hex(0xe0521c),
            Rgba::hex(0xffc04a));
}

void dialog(Canvas& c, const Drawing& panel) {
  const float w = c.width(), h = c.height();
  veil(c, 0.5f, 0.75f);
  // The panel is drawn on a canvas of its own because a drawing fills the canvas it is given. The
  // size is cut to whole pixels: a width of 1001 gives 500.
  const int pw = static_cast<int>(w * 0.5f), ph = static_cast<int>(h * 0.45f);
  Canvas p(pw, ph);
  panel(p);
  const auto img = p.image();
  // Whole-pixel offsets make each panel pixel cover exactly one pixel of the target, without
  // blurring.
  const int ox = static_cast<int>((w - pw) / 2), oy = static_cast<int>((h - ph) / 2);
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      // Pixels lie row by row, with opacity in the top byte and colour in the lower 24 bits.
      const uint32_t px = img.pixels[static_cast<size_t>(y) * pw + x];
      // Fully transparent pixels, such as those outside rounded corners, leave the veil as it is.
      if ((px >> 24) == 0) continue;
      c.fillRect(ox + x, oy + y, ox + x + 1, oy + y + 1,
                 Rgba::hex(px & 0xffffff, (px >> 24) / 255.f));
    }
}

// The title's backdrop: the board's wood darkened, an ember glowing over the title.
void menuBackground(Canvas& c, const Drawing& background) {
  background(c);
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  veil(c, 0.45f, 0.8f);
  const float cx = w / 2, cy = h * 0.22f, r = u * 0.12f;
  c.glow(
      {cx - r, cy - r, cx + r, cy + r}, [&](float x, float y) { return sdCircle(x, y, cx, cy, r); },
      Rgba::hex(0xff6a1a), r * 1.6f, 0.35f);
}

// A chosen mode: the push button in ember gold with a bright rim.
void selectedButton(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float r = u * 0.3f;
  // This full-size fill is the rim: the face drawn next is inset by u * 0.08 and leaves only a
  // bright border of it.
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r, Rgba::hex(0xffd27a));
  c.fillRoundRect(u * 0.08f, u * 0.08f, w - u * 0.08f, h - u * 0.08f, r * 0.9f,
                  Paint::vertical(0, Rgba::hex(0xffc04a), h, Rgba::hex(0xd0701c)));
  c.fillRoundRect(u * 0.14f, u * 0.12f, w - u * 0.14f, h * 0.45f, r * 0.7f,
                  Rgba::hex(0xffffff, 0.35f));
}

// A guest: a grey head and shoulders on a dark disc.
void guest(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  const float cx = w / 2, cy = h / 2;
  c.fillCircle(cx, cy, u * 0.5f, Rgba::hex(0x2a2420));
  c.fillCircle(cx, cy - u * 0.1f, u * 0.18f, Rgba::hex(0x9a928a));
  // The corner radius keeps the shoulders on the disc: a square corner would lie about 0.52 u from
  // the centre, past the disc's 0.5 u, while the rounded one reaches about 0.46 u.
  c.fillRoundRect(cx - u * 0.3f, cy + u * 0.12f, cx + u * 0.3f, cy + u * 0.42f, u * 0.14f,
                  Rgba::hex(0x9a928a));
}

}  // namespace

// Expects the board background and the panel to be in d already. The captures below copy those
// drawings, so replacing either entry afterwards does not change the pictures made from it here.
void addScreenDrawings(Drawings& d) {
  d[std::string(pictures::kMenuBackground)] =
      [bg = d[std::string(pictures::kBoardBackground)]](Canvas& c) { menuBackground(c, bg); };
  d[std::string(pictures::kButtonSelected)] = selectedButton;
  d[std::string(pictures::kGuest)] = guest;
  // Registers design_1 to design_3, each with a _damaged partner; all three numbers share the same
  // pillar drawing.
  for (int i = 1; i <= 3; ++i) {
    d["design_" + std::to_string(i)] = [](Canvas& c) { pillar(c, false); };
    d["design_" + std::to_string(i) + "_damaged"] = [](Canvas& c) { pillar(c, true); };
  }
  d[std::string(pictures::kDesignOwn)] = [](Canvas& c) { plaque(c, Rgba::hex(0x7a3a18)); };
  d[std::string(pictures::kDesignEnemy)] = [](Canvas& c) { plaque(c, Rgba::hex(0x2a3a5a)); };
  d[std::string(pictures::kGodDisplay)] = [](Canvas& c) { plaque(c, Rgba::hex(0x4a3422)); };
  d[std::string(pictures::kTitleWin)] = [](Canvas& c) { title(c, true); };
  d[std::string(pictures::kTitleLose)] = [](Canvas& c) { title(c, false); };
  d[std::string(pictures::kExpFrame)] = expFrame;
  d[std::string(pictures::kExpBar)] = expBar;
  d[std::string(pictures::kResultPanel)] = d[std::string(pictures::kPanel)];
  d[std::string(pictures::kResultScreen)] = [](Canvas& c) { veil(c, 0.55f, 0.85f); };
  d[std::string(pictures::kLoadingScreen)] =
      [bg = d[std::string(pictures::kBoardBackground)]](Canvas& c) { loadingScreen(c, bg); };
  d[std::string(pictures::kDialog)] = [panel = d[std::string(pictures::kPanel)]](Canvas& c) {
    dialog(c, panel);
  };
}

}  // namespace emberkin::look
