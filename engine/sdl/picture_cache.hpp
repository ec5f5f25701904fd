#pragma once
// Textures of painted pictures, keyed by picture name and pixel size, so each picture is painted
// once per size it is shown at; the least recently used ones go when the cache is full.
#include <SDL.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/sdl/painter.hpp"
#include "engine/sdl/picture_store.hpp"

namespace ek::sdl {

class PictureCache {
 public:
  /// Keeps at most `budgetBytes` of texture pixels (the entry in use is never evicted).
  PictureCache(SDL_Renderer* renderer, PicturePainter& painter, size_t budgetBytes = 96u << 20);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  /// A painted picture: its texture (nullptr only when SDL cannot make one, which is logged
  /// once) and whether every pixel is opaque (such pictures can be copied without blending).
  struct Painted {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
  };
  /// The picture painted at width × height pixels (clamped to 1..4096), painted on first use.
  /// A tint other than white (0xRRGGBB) is multiplied into the pixels once, so tinted pictures
  /// are copied by the renderer's fast path instead of being modulated at every frame.
  Painted get(const std::string& picture, int width, int height, uint32_t tint = 0xffffff);
  PictureStyle style(const std::string& picture) const { return painter_.style(picture); }
  /// Keeps large pictures in `store` too, and loads them from it before painting (nullptr:
  /// paint everything).
  void setStore(const PictureStore* store) { store_ = store; }
  /// Pictures of at least this many pixels go through the store; smaller ones paint faster
  /// than a file opens.
  static constexpr int kStoredPixels = 24 * 24;

  size_t size() const { return entries_.size(); }
  /// Pictures painted since the cache was made (a measure of repaint work).
  uint64_t paints() const { return paints_; }
  void clear();

 private:
  struct Entry {
    std::string key;
    Painted painted;
    size_t bytes = 0;
  };
  SDL_Renderer* renderer_;
  PicturePainter& painter_;
  const PictureStore* store_ = nullptr;
  size_t budget_;
  size_t bytes_ = 0;
  uint64_t paints_ = 0;
  bool warned_ = false;
  std::list<Entry> lru_;  // front = most recently used
  std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
};

/// Makes a texture of a painted image (blended, linear scaling); nullptr when SDL refuses.
SDL_Texture* textureFromImage(SDL_Renderer* renderer, const PixelImage& image);

}  // namespace ek::sdl
