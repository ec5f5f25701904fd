#pragma once
// The visual state an object may carry. The renderer only reads it, so a headless run and a
// windowed run behave the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math.hpp"

namespace ek {

enum class Align { Left, Center, Right };

/// A label's text. Written as a number (setNumber) it keeps the integer and makes the decimal
/// text only when the text is asked for (drawn, dumped, compared), so a rule that writes and
/// reads health, damage or mana does no formatting and no parsing. Written as text it is text.
class LabelText {
 public:
  LabelText() = default;
  LabelText(std::string text) : text_(std::move(text)) {}
  LabelText(std::string_view text) : text_(text) {}
  LabelText(const char* text) : text_(text) {}

  LabelText& operator=(std::string text) {
    text_ = std::move(text);
    kind_ = Kind::Text;
    return *this;
  }
  LabelText& operator=(std::string_view text) { return *this = std::string(text); }
  LabelText& operator=(const char* text) { return *this = std::string(text); }
  /// Shows `value` as its decimal text, made when first asked for.
  void setNumber(int32_t value) {
    number_ = value;
    kind_ = Kind::NumberOnly;
  }
  /// Whether the text was last written as a number (number() then holds it).
  bool holdsNumber() const { return kind_ != Kind::Text; }
  /// The number last written by setNumber; meaningful only when holdsNumber().
  int32_t number() const { return number_; }

  /// The text shown; a number's text is made here, once after each write.
  const std::string& str() const {
    if (kind_ == Kind::NumberOnly) {
      text_ = std::to_string(number_);
      kind_ = Kind::NumberWithText;
    }
    return text_;
  }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  bool empty() const { return !holdsNumber() && text_.empty(); }
  size_t size() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  char operator[](size_t i) const { return str()[i]; }
  char front() const { return str().front(); }

  friend bool operator==(const LabelText& a, std::string_view b) {
    return std::string_view(a.str()) == b;
  }
  friend std::string operator+(const LabelText& a, std::string_view b) {
    return a.str() + std::string(b);
  }
  friend std::string operator+(std::string_view a, const LabelText& b) {
    return std::string(a) + b.str();
  }
  friend std::string operator+(const char* a, const LabelText& b) {
    return std::string(a) + b.str();
  }
  friend std::string operator+(const LabelText& a, const char* b) { return a.str() + b; }

 private:
  // NumberOnly: text_ is stale; NumberWithText: text_ is number_'s text.
  enum class Kind : uint8_t { Text, NumberOnly, NumberWithText };
  mutable std::string text_;
  int32_t number_ = 0;
  mutable Kind kind_ = Kind::Text;
};

/// A line (or lines) of text drawn at the object's position.
struct Label {
  LabelText text;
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
