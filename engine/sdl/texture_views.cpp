/*
 * Decodes encoded pictures into textures and keeps them until the cache is flushed or destroyed,
 * which must happen before the renderer goes.
 */
#include "engine/sdl/texture_views.hpp"

#include <SDL_image.h>

#include <functional>

namespace ek::sdl {

TextureViews::~TextureViews() {
  for (auto& [k, t] : textures_)
    if (t) SDL_DestroyTexture(t);
}

SDL_Texture* TextureViews::get(const std::string& name, const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  // The content is part of the key: a view whose picture is replaced shows the new one.
  const std::string key = name + '\x1f' + std::to_string(bytes.size()) + ':' +
                          std::to_string(std::hash<std::string>{}(bytes));
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  // Tested only on a miss, so up to 257 entries, failures included, can exist before all are
  // dropped. Pointers returned earlier are then invalid.
  if (textures_.size() > 256) {
    for (auto& [k, t] : textures_)
      if (t) SDL_DestroyTexture(t);
    textures_.clear();
  }
  // The stream reads the caller's bytes in place, and the final 1 makes the loader close it.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Texture* t = rw ? IMG_LoadTexture_RW(renderer_, rw, 1) : nullptr;
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  textures_[key] = t;
  return t;
}

}  // namespace ek::sdl
