#pragma once
// Texts that fit their place: a name too long for its panel or banner is drawn smaller, down to
// a least size, and past that cut with an ellipsis. The width is judged from the letters
// without the font (the game's code has none), on the wide side, so a fitted text never spills.
#include <string>

namespace ek {

/// About how wide `text` is at `fontSize`, in logical pixels, never narrower than drawn
/// (DejaVu Sans, regular; Chinese, Japanese and Korean letters a full em each).
float textWidthEstimate(const std::string& text, int fontSize);

/// The text cut at a whole letter, with "…" at its end, so that it fits `maxWidth` at
/// `fontSize`; the text itself when it fits.
std::string ellipsize(const std::string& text, int fontSize, float maxWidth);

struct FittedText {
  std::string text;
  int fontSize;
};
/// The size (from `fontSize` down to `minFontSize`) at which `text` fits `maxWidth`; at the
/// least size, the text cut with an ellipsis.
FittedText fitText(const std::string& text, int fontSize, int minFontSize, float maxWidth);

}  // namespace ek

#include "engine/behaviour.hpp"

namespace ek {

/// Keeps its object's label inside `maxWidth`: whenever the game writes a new text, the text is
/// drawn smaller (from `fontSize` down to `minFontSize`) or cut with an ellipsis, so a long name
/// stays on its panel or banner.
class FitToWidth : public BehaviourT<FitToWidth> {
 public:
  static constexpr const char* kTypeName = "FitToWidth";
  float maxWidth = 200;
  int fontSize = 20;
  int minFontSize = 14;
  /// Whether a text too long at the least size is cut; texts the game reads back (a card's
  /// name) are only drawn smaller.
  bool mayCut = true;
  void start() override { update(); }
  void update() override;

 private:
  std::string shown_;  // the text as last fitted, to tell a new text from it
  bool fitted_ = false;
};

/// Adds a FitToWidth to the label's object with its present size as the largest.
FitToWidth& fitToWidth(GameObject& label, float maxWidth, int minFontSize = 14);

}  // namespace ek
