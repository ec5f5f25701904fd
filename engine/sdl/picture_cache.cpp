/*
 * Hands out textures for named pictures, keyed by name, size and tint, and keeps them within a
 * byte budget by dropping the least recently used. A miss takes pixels from the optional store or
 * the painter, tints them and uploads them. The list holds the entries in order of use, and the
 * map points into it.
 */
#include "engine/sdl/picture_cache.hpp"

#include <algorithm>
#include <cstdio>

namespace ek::sdl {

SDL_Texture* textureFromImage(SDL_Renderer* renderer, const PixelImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * image.height)
    return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     image.width, image.height);
  if (!t) return nullptr;
  // The pitch is in bytes: four per pixel, with no padding between rows.
  SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

PictureCache::PictureCache(SDL_Renderer* renderer, PicturePainter& painter, size_t budgetBytes)
    : renderer_(renderer), painter_(painter), budget_(budgetBytes) {}

// The renderer must still exist here, since destroying it frees its textures too.
PictureCache::~PictureCache() { clear(); }

void PictureCache::clear() {
  for (auto& e : lru_)
    if (e.painted.texture) SDL_DestroyTexture(e.painted.texture);
  lru_.clear();
  entries_.clear();
  bytes_ = 0;
}

PictureCache::Painted PictureCache::get(const std::string& picture, int width, int height,
                                        uint32_t tint) {
  // The clamp also keeps the size arithmetic small: 4096 × 4096 pixels fit an int.
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  std::string key = picture;
  key += '\x1f';
  key += std::to_string(width);
  key += 'x';
  key += std::to_string(height);
  if (tint != 0xffffff) {
    key += '#';
    key += std::to_string(tint);
  }
  if (auto it = entries_.find(key); it != entries_.end()) {
    // Splicing moves the entry to the front without invalidating the iterator in the map.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->painted;
  }
  const bool stored = store_ && store_->enabled() && width * height >= kStoredPixels;
  std::optional<PixelImage> kept;
  if (stored) kept = store_->load(picture, width, height);
  PixelImage img;
  if (kept) {
    img = std::move(*kept);
  } else {
    img = painter_.paint(picture, width, height);
    ++paints_;
    // Saved before tinting, so one stored picture serves all tints.
    if (stored) store_->save(picture, width, height, img);
  }
  if (tint != 0xffffff) {
    const uint32_t tr = (tint >> 16) & 0xff, tg = (tint >> 8) & 0xff, tb = tint & 0xff;
    for (uint32_t& px : img.pixels) {
      // Each channel is scaled by the tint's: 200 under 128 gives 200 * 128 / 255 = 100. Alpha
      // stays as painted.
      const uint32_t r = ((px >> 16) & 0xff) * tr / 255, g = ((px >> 8) & 0xff) * tg / 255,
                     b = (px & 0xff) * tb / 255;
      px = (px & 0xff000000u) | (r << 16) | (g << 8) | b;
    }
  }
  Painted p;
  p.texture = textureFromImage(renderer_, img);
  p.opaque = !img.pixels.empty() && std::all_of(img.pixels.begin(), img.pixels.end(),
                                                [](uint32_t px) { return (px >> 24) == 0xff; });
  SDL_Texture* t = p.texture;
  if (!t && !warned_) {
    warned_ = true;
    std::fprintf(stderr, "emberkin: cannot make a picture texture: %s\n", SDL_GetError());
  }
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  // A failed texture is cached as null too, so the picture is not painted again at each draw.
  lru_.push_front(Entry{key, p, bytes});
  entries_[key] = lru_.begin();
  bytes_ += bytes;
  // The newest entry stays even if it alone exceeds the budget, so the texture returned is alive.
  // A later get may destroy it, so callers must not hold on to it.
  while (bytes_ > budget_ && lru_.size() > 1) {
    Entry& old = lru_.back();
    bytes_ -= old.bytes;
    if (old.painted.texture) SDL_DestroyTexture(old.painted.texture);
    entries_.erase(old.key);
    lru_.pop_back();
  }
  return p;
}

}  // namespace ek::sdl
