#pragma once
// The game's look drawn by code: the painter behind every picture word of picture_names.hpp.
#include <functional>
#include <map>
#include <string>

#include "engine/sdl/painter.hpp"
#include "presentation/look/canvas.hpp"

namespace emberkin::look {

/// Draws one picture onto a canvas of the size it is shown at.
using Drawing = std::function<void(Canvas&)>;
using Drawings = std::map<std::string, Drawing, std::less<>>;

class LookPainter : public ek::sdl::PicturePainter {
 public:
  LookPainter();
  /// Paints a named picture, a portrait for "Avatar/<word>", or the neutral panel.
  ek::sdl::PixelImage paint(const std::string& picture, int width, int height) override;
  ek::sdl::PictureStyle style(const std::string& picture) const override;
  /// Whether the word has a drawing of its own (portraits count as known).
  bool knows(const std::string& picture) const;
  /// Every picture word with a drawing of its own.
  std::vector<std::string> names() const;

 private:
  Drawings drawings_;
};

// The drawings, by family (each file adds its own).
void addBoardDrawings(Drawings& d);
void addCardDrawings(Drawings& d);
void addBadgeDrawings(Drawings& d);
void addMarkDrawings(Drawings& d);
void addEffectDrawings(Drawings& d);
void addScreenDrawings(Drawings& d);
/// A portrait made from the word: palette, background, a creature with its own body, head,
/// ears or horns, eyes, mouth and markings, all chosen by the word's hash.
void drawPortrait(Canvas& c, const std::string& word);
/// The plain rounded panel of unknown words, light so that the sprite's colour shows.
void drawNeutralPanel(Canvas& c);

}  // namespace emberkin::look
