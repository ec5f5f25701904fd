/*
 * Turns a picture word into pixels through a table of drawing functions that the constructor
 * fills. Each paint request makes a fresh canvas, hands it to the portrait maker, a table entry or
 * the neutral panel, and returns the canvas's image. The queries about known words read the same
 * table, so their answers follow from what the drawing families registered.
 */
#include "presentation/look/look_painter.hpp"

#include "presentation/look/picture_names.hpp"

namespace emberkin::look {

LookPainter::LookPainter() {
  addBoardDrawings(drawings_);
  addCardDrawings(drawings_);
  addBadgeDrawings(drawings_);
  addMarkDrawings(drawings_);
  addEffectDrawings(drawings_);
  addScreenDrawings(drawings_);
}

ek::sdl::PixelImage LookPainter::paint(const std::string& picture, int width, int height) {
  Canvas c(width, height);
  // The prefix is tested before the table, so an entry registered under it would not be reached.
  // "Avatar/wolf" is drawn from "wolf" alone.
  if (picture.rfind(pictures::kPortraitPrefix, 0) == 0) {
    drawPortrait(c, picture.substr(pictures::kPortraitPrefix.size()));
  } else if (auto it = drawings_.find(picture); it != drawings_.end()) {
    it->second(c);
  } else {
    drawNeutralPanel(c);
  }
  return c.image();
}

ek::sdl::PictureStyle LookPainter::style(const std::string& picture) const {
  ek::sdl::PictureStyle s;
  if (picture == pictures::kAttackLine) {
    s.tileX = true;
    s.tileAspect = 2.f;
  }
  return s;
}

bool LookPainter::knows(const std::string& picture) const {
  return picture.rfind(pictures::kPortraitPrefix, 0) == 0 || drawings_.count(picture) > 0;
}

std::vector<std::string> LookPainter::names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : drawings_) out.push_back(k);
  return out;
}

void drawNeutralPanel(Canvas& c) {
  const float w = c.width(), h = c.height(), u = std::min(w, h);
  // On a 100 by 100 canvas r is 14 (18 before the cap) and b is 4.
  const float r = std::min(u * 0.18f, 14.f), b = std::max(1.f, u * 0.04f);
  c.fillRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r,
                  Paint::vertical(0, Rgba::hex(0xf4f1ea), h, Rgba::hex(0xc9c4ba)));
  c.strokeRoundRect(b, b, w - b, h - b, r - b / 2, Rgba::hex(0xffffff, 0.7f),
                    std::max(1.f, b * 0.6f));
  c.strokeRoundRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, r, Rgba::hex(0x6b655c),
                    std::max(1.f, b * 0.8f));
}

}  // namespace emberkin::look
