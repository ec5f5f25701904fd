#pragma once
// Draws a scene: the sprites, texture views and labels of active objects, lowest depth first and
// ties in tree order, in the 1280×720 logical space (origin top left, y down), each centred on
// its object's world position with its world scale and rotation. It only reads the scene.
#include <SDL.h>

#include <vector>

#include "engine/math.hpp"
#include "engine/sdl/picture_cache.hpp"
#include "engine/sdl/text_cache.hpp"
#include "engine/sdl/texture_views.hpp"

namespace ek {
class GameObject;
class Scene;
}  // namespace ek

namespace ek::sdl {

inline constexpr int kLogicalWidth = 1280;
inline constexpr int kLogicalHeight = 720;

/// What one draw put on the screen.
struct DrawStats {
  int sprites = 0;
  int labels = 0;
  int textures = 0;
  int culled = 0;
  bool unchanged = false;  // the screen looked as in the last draw: nothing drawn, the counts
                           // are that draw's
};

/// The text look a label gets (bold for numbers and titles, a dark outline for light text, so
/// numbers read over any picture).
TextStyle labelStyle(const Label& label, float rasterScale);

class SceneRenderer {
 public:
  /// Draws with `painter`'s pictures on `renderer`, whose logical size the window has set.
  SceneRenderer(SDL_Renderer* renderer, PicturePainter& painter);

  /// Clears to the clear colour (unless an opaque picture covers the whole screen) and draws
  /// the scene (no present); true when it drew. A scene that would look exactly as in the last
  /// draw is not drawn again (false), unless `force` (a screenshot, a window shown anew).
  bool draw(Scene& scene, bool force = false);
  const DrawStats& lastStats() const { return stats_; }

  PictureCache& pictures() { return pictures_; }
  TextCache& texts() { return texts_; }
  TextureViews& textureViews() { return views_; }
  Color clearColor = Color::rgb(0x000000);

 private:
  enum class Kind : uint8_t { Sprite, Texture, Label };
  struct Item {
    int depth;
    uint32_t order;
    Kind kind;
    const GameObject* obj;
    Vec2 pos, scale;
    float rotation;
  };
  void collect(const GameObject& obj, Vec2 pos, Vec2 scale, float rotation);
  void drawSprite(const Item& it);
  void drawTexture(const Item& it);
  void drawLabel(const Item& it);
  bool offScreen(Vec2 centre, float w, float h, float rotation) const;
  bool coversScreen(const Item* first);
  uint64_t signature(float sx, float sy) const;

  SDL_Renderer* renderer_;
  PictureCache pictures_;
  TextCache texts_;
  TextureViews views_;
  std::vector<Item> items_;
  float pixelScale_ = 1.f;
  uint32_t order_ = 0;
  DrawStats stats_;
  uint64_t lastSignature_ = 0;
  DrawStats drawnStats_;  // what the last draw put on the screen
  bool drawnOnce_ = false;
};

}  // namespace ek::sdl
