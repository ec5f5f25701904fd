#pragma once
// Textures of texture views (downloaded pictures held as encoded bytes), decoded once by
// SDL_image and kept by name and content.
#include <SDL.h>

#include <string>
#include <unordered_map>

namespace ek::sdl {

class TextureViews {
 public:
  explicit TextureViews(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureViews();
  TextureViews(const TextureViews&) = delete;
  TextureViews& operator=(const TextureViews&) = delete;

  /// The decoded texture of these bytes, or nullptr when they are empty or not an image the
  /// library reads (the failure is remembered, so bad bytes are decoded only once).
  SDL_Texture* get(const std::string& name, const std::string& bytes);
  size_t size() const { return textures_.size(); }

 private:
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, SDL_Texture*> textures_;
};

}  // namespace ek::sdl
