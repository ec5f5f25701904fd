#include "engine/textFit.hpp"

#include <algorithm>
#include <cstdint>

namespace ek {

namespace {

constexpr const char* kEllipsis = "\u2026";

// The length of the UTF-8 sequence starting with `c` (1 for a stray byte).
size_t sequenceLength(unsigned char c) {
  return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}

// The widest a letter of its kind is in DejaVu Sans (or the fallback font), in ems.
float letterEms(const std::string& s, size_t i, size_t n) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (n == 1) {
    if (c == 'W' || c == 'M' || c == 'm' || c == 'w' || c == '@' || c == '%') return 1.0f;
    if (c == ' ' || c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == '\'' ||
        c == '|' || c == '!' || c == ':' || c == ';')
      return 0.34f;
    if (c >= 'A' && c <= 'Z') return 0.8f;
    return 0.66f;
  }
  // Three-byte letters from U+2E80 on are the wide scripts (Chinese, Japanese, Korean); four
  // bytes are emoji and rarer letters.
  // They come from the fallback font, whose letters are a little over an em.
  if (n >= 3 && (c > 0xe2 || (c == 0xe2 && static_cast<unsigned char>(s[i + 1]) >= 0xba)))
    return 1.08f;
  return n >= 3 ? 1.08f : 0.8f;
}

}  // namespace

float textWidthEstimate(const std::string& text, int fontSize) {
  float ems = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    ems += letterEms(text, i, n);
    i += n;
  }
  return ems * static_cast<float>(fontSize);
}

std::string ellipsize(const std::string& text, int fontSize, float maxWidth) {
  if (textWidthEstimate(text, fontSize) <= maxWidth) return text;
  const float room = maxWidth - textWidthEstimate(kEllipsis, fontSize);
  float used = 0;
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    used += letterEms(text, i, n) * static_cast<float>(fontSize);
    if (used > room) break;
    i += n;
    end = i;
  }
  // No trailing space before the ellipsis.
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end) + kEllipsis;
}

FittedText fitText(const std::string& text, int fontSize, int minFontSize, float maxWidth) {
  minFontSize = std::clamp(minFontSize, 1, fontSize);
  for (int size = fontSize; size >= minFontSize; --size)
    if (textWidthEstimate(text, size) <= maxWidth) return {text, size};
  return {ellipsize(text, minFontSize, maxWidth), minFontSize};
}

}  // namespace ek

#include "engine/object.hpp"

namespace ek {

void FitToWidth::update() {
  Label* l = gameObject().label ? &*gameObject().label : nullptr;
  if (!l || (fitted_ && l->text == shown_)) return;
  FittedText f = fitText(l->text, fontSize, minFontSize, maxWidth);
  l->fontSize = f.fontSize;
  if (mayCut) l->text = std::move(f.text);
  shown_ = l->text;
  fitted_ = true;
}

FitToWidth& fitToWidth(GameObject& label, float maxWidth, int minFontSize) {
  auto& fit = label.add<FitToWidth>();
  fit.maxWidth = maxWidth;
  fit.fontSize = label.label ? label.label->fontSize : 20;
  fit.minFontSize = minFontSize;
  return fit;
}

}  // namespace ek
