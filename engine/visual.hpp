#pragma once
// The visual state an object may carry. The renderer only reads it, so a headless run and a
// windowed run behave the same.
#include <string>

#include "engine/math.hpp"

namespace ek {

enum class Align { Left, Center, Right };

/// A line (or lines) of text drawn at the object's position.
struct Label {
  std::string text;
  Color color = colors::white;
  int depth = 0;
  int fontSize = 20;
  float width = 0;  // wrap width in logical pixels; 0 = no wrapping
  Align align = Align::Center;
  bool enabled = true;  // a hidden label keeps its text
};

/// A picture (drawn by code from its name) filling a rectangle centred on the object.
struct Sprite {
  std::string picture;
  Color color = colors::white;
  int depth = 0;
  Vec2 size{64, 64};
  float fill = 1.f;  // 0..1 of the picture shown, left to right (progress bars)
  bool enabled = true;
};

/// A rectangle centred on the object that receives pointer events.
struct TouchArea {
  Vec2 size{64, 64};
  bool enabled = true;
  int depth = 0;  // the higher one wins where two areas overlap
};

/// Shows a texture, such as a downloaded profile picture, held as encoded bytes.
struct TextureView {
  std::string textureName;
  std::string bytes;
  Vec2 size{80, 80};
  int depth = 0;
  bool enabled = true;
};

}  // namespace ek
