#pragma once
// Text drawn through SDL2_ttf with the DejaVu fonts: each distinct text (with its size, wrap,
// alignment and style) is rasterised once into a white texture that the renderer tints, so
// labels that stay the same cost no font work from frame to frame.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/visual.hpp"

namespace ek::sdl {

/// One rasterised text: its texture and size in pixels (nullptr texture for an empty text).
struct TextTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

struct TextStyle {
  int pixelSize = 20;  // font size in output pixels
  int wrapPixels = 0;  // 0 = break only at line feeds
  Align align = Align::Center;
  bool bold = false;
  int outline = 0;  // dark outline thickness in pixels, 0 = none
  bool lightOutline = false;  // a cream outline instead, for dark or strong-coloured letters
};

class TextCache {
 public:
  /// Opens DejaVu Sans (regular and bold) from `fontDir`; a missing font is logged once to
  /// stderr and its texts are then not drawn. A text with letters DejaVu lacks (Chinese,
  /// Japanese, Korean) is drawn whole in `fallbackFont` when that font has them; without the
  /// fallback such letters show as DejaVu's empty boxes.
  explicit TextCache(SDL_Renderer* renderer,
                     std::string fontDir = "/usr/share/fonts/truetype/dejavu",
                     size_t capacity = 2048,
                     std::string fallbackFont = kDefaultFallbackFont);

  static constexpr const char* kDefaultFallbackFont =
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The texture for `text` in `style`, made on first use; an empty text or a font failure gives
  /// an empty TextTexture (and the failure is remembered, not retried every frame).
  const TextTexture& get(const std::string& text, const TextStyle& style);

  /// Distinct texts held now.
  size_t size() const { return entries_.size(); }
  /// Texts rasterised since the cache was made.
  uint64_t rasterised() const { return rasterised_; }
  bool fontsLoaded() const { return fontsOk_; }
  /// Whether `text` is drawn in the fallback font (it has letters only that font holds).
  bool usesFallback(const std::string& text);
  void clear();

 private:
  TTF_Font* font(int pixelSize, bool bold, bool fallback = false);
  TextTexture make(const std::string& text, const TextStyle& style);
  struct Entry {
    std::string key;
    TextTexture tex;
  };
  SDL_Renderer* renderer_;
  std::string regularPath_, boldPath_, fallbackPath_;
  bool fallbackOk_ = false;
  size_t capacity_;
  bool fontsOk_ = true;
  bool ttfStarted_ = false;
  uint64_t rasterised_ = 0;
  std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
  std::list<Entry> lru_;
  std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
  TextTexture empty_;
};

}  // namespace ek::sdl
