#include "engine/sdl/picture_cache.hpp"

#include <algorithm>
#include <cstdio>

namespace ek::sdl {

SDL_Texture* textureFromImage(SDL_Renderer* renderer, const PixelImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() < static_cast<size_t>(image.width) * image.height) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

PictureCache::PictureCache(SDL_Renderer* renderer, PicturePainter& painter, size_t budgetBytes)
    : renderer_(renderer), painter_(painter), budget_(budgetBytes) {}

PictureCache::~PictureCache() { clear(); }

void PictureCache::clear() {
  for (auto& e : lru_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  lru_.clear();
  entries_.clear();
  bytes_ = 0;
}

SDL_Texture* PictureCache::get(const std::string& picture, int width, int height) {
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  std::string key = picture;
  key += '\x1f';
  key += std::to_string(width);
  key += 'x';
  key += std::to_string(height);
  if (auto it = entries_.find(key); it != entries_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->texture;
  }
  PixelImage img = painter_.paint(picture, width, height);
  ++paints_;
  SDL_Texture* t = textureFromImage(renderer_, img);
  if (!t && !warned_) {
    warned_ = true;
    std::fprintf(stderr, "emberkin: cannot make a picture texture: %s\n", SDL_GetError());
  }
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  lru_.push_front(Entry{key, t, bytes});
  entries_[key] = lru_.begin();
  bytes_ += bytes;
  while (bytes_ > budget_ && lru_.size() > 1) {
    Entry& old = lru_.back();
    bytes_ -= old.bytes;
    if (old.texture) SDL_DestroyTexture(old.texture);
    entries_.erase(old.key);
    lru_.pop_back();
  }
  return t;
}

}  // namespace ek::sdl
