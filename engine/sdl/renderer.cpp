#include "engine/sdl/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/object.hpp"
#include "engine/scene.hpp"

namespace ek::sdl {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// A picture shown at a whole number of pixels is painted at exactly that size, so it is copied
// without scaling; other sizes (a scaling tween) are rounded up by a few percent so that the
// tween reuses a handful of textures instead of painting one per frame.
int quantize(float px) {
  const float whole = std::round(px);
  if (std::abs(px - whole) < 0.02f) return std::max(1, static_cast<int>(whole));
  const int v = std::max(1, static_cast<int>(std::ceil(px - 0.01f)));
  const int step = v < 48 ? 1 : v < 128 ? 4 : v < 384 ? 8 : 16;
  return (v + step - 1) / step * step;
}

// Text is rasterised at a few fixed scales and stretched between them, for the same reason.
float textBucket(float s) {
  static constexpr float kBuckets[] = {0.5f, 0.75f, 1.f, 1.25f, 1.5f, 2.f, 2.5f, 3.f};
  for (float b : kBuckets)
    if (s <= b + 0.01f) return b;
  return 3.f;
}

// A short number, alone or with its unit of seconds ("35s"): such labels are drawn bold, so a
// column of numbers reads the same whichever carry a unit.
bool isNumber(const std::string& t) {
  const std::string_view v =
      t.size() > 1 && t.back() == 's' ? std::string_view(t).substr(0, t.size() - 1) : t;
  if (v.empty() || v.size() > 4) return false;
  for (char c : v)
    if (!(c >= '0' && c <= '9') && c != '-' && c != '+') return false;
  return true;
}

}  // namespace

TextStyle labelStyle(const Label& label, float rasterScale) {
  TextStyle s;
  s.pixelSize = std::max(4, static_cast<int>(std::lround(label.fontSize * rasterScale)));
  s.wrapPixels =
      label.width > 0 ? std::max(1, static_cast<int>(std::lround(label.width * rasterScale))) : 0;
  s.align = label.align;
  const bool number = isNumber(label.text);
  s.bold = number || label.fontSize >= 26;
  const float luma = 0.3f * label.color.r + 0.59f * label.color.g + 0.11f * label.color.b;
  if (luma > 0.55f) {
    s.outline = std::max(1, static_cast<int>(std::lround(s.pixelSize * (number ? 0.1f : 0.07f))));
  } else if (number && std::max({label.color.r, label.color.g, label.color.b}) > 0.8f) {
    // A strong-coloured number (the red of a wounded unit's health, on its red drop) gets a
    // light edge that sets it off from any badge.
    s.outline = std::max(1, static_cast<int>(std::lround(s.pixelSize * 0.1f)));
    s.lightOutline = true;
  }
  return s;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, PicturePainter& painter)
    : renderer_(renderer), pictures_(renderer, painter), texts_(renderer), views_(renderer) {}

bool SceneRenderer::offScreen(Vec2 c, float w, float h, float rotation) const {
  float hw = w / 2, hh = h / 2;
  if (rotation != 0) hw = hh = std::hypot(hw, hh);
  return c.x + hw < 0 || c.x - hw > kLogicalWidth || c.y + hh < 0 || c.y - hh > kLogicalHeight;
}

void SceneRenderer::collect(const GameObject& obj, Vec2 pos, Vec2 scale, float rotation) {
  for (auto& cp : obj.children()) {
    const GameObject& c = *cp;
    if (!c.activeInHierarchy() || c.destroyed()) continue;
    // The same composition as GameObject::worldPosition, carried down instead of walked up.
    Vec2 local{c.position.x * scale.x, c.position.y * scale.y};
    if (rotation != 0) {
      const float r = rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
      local = {local.x * cs - local.y * sn, local.x * sn + local.y * cs};
    }
    const Vec2 wp = pos + local;
    const Vec2 ws{scale.x * c.scale.x, scale.y * c.scale.y};
    const float wr = rotation + c.rotation;
    if (c.sprite && c.sprite->enabled && c.sprite->color.a > 0.002f)
      items_.push_back(Item{c.sprite->depth, order_++, Kind::Sprite, &c, wp, ws, wr});
    if (c.texture && c.texture->enabled)
      items_.push_back(Item{c.texture->depth, order_++, Kind::Texture, &c, wp, ws, wr});
    if (c.label && c.label->enabled && !c.label->text.empty() && c.label->color.a > 0.002f)
      items_.push_back(Item{c.label->depth, order_++, Kind::Label, &c, wp, ws, wr});
    collect(c, wp, ws, wr);
  }
}

bool SceneRenderer::draw(Scene& scene, bool force) {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  pixelScale_ = std::max(0.1f, std::min(sx, sy));
  stats_ = {};
  items_.clear();
  order_ = 0;
  const GameObject& root = scene.root();
  if (root.activeInHierarchy()) {
    // The root itself may carry visuals too.
    if (root.sprite && root.sprite->enabled)
      items_.push_back(Item{root.sprite->depth, order_++, Kind::Sprite, &root, root.position,
                            root.scale, root.rotation});
    if (root.label && root.label->enabled && !root.label->text.empty())
      items_.push_back(Item{root.label->depth, order_++, Kind::Label, &root, root.position,
                            root.scale, root.rotation});
    collect(root, root.position, root.scale, root.rotation);
  }
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.depth < b.depth; });
  // A screen that looks as it did in the last frame is not drawn again: an idle menu costs the
  // walk over the scene, not the painting of a frame.
  const uint64_t look = signature(sx, sy);
  if (!force && drawnOnce_ && look == lastSignature_) {
    stats_ = drawnStats_;
    stats_.unchanged = true;
    return false;
  }
  lastSignature_ = look;
  drawnOnce_ = true;
  // The board's background covers the whole screen; clearing under it would be wasted work.
  // With letterbox bars the clear is still needed, for the bars.
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const bool noBars =
      std::abs(outW - kLogicalWidth * sx) < 1.f && std::abs(outH - kLogicalHeight * sy) < 1.f;
  if (!noBars || !coversScreen(items_.empty() ? nullptr : &items_.front())) {
    SDL_SetRenderDrawColor(renderer_, byte(clearColor.r), byte(clearColor.g), byte(clearColor.b),
                           255);
    SDL_RenderClear(renderer_);
  }
  for (const Item& it : items_) {
    switch (it.kind) {
      case Kind::Sprite: drawSprite(it); break;
      case Kind::Texture: drawTexture(it); break;
      case Kind::Label: drawLabel(it); break;
    }
  }
  drawnStats_ = stats_;
  return true;
}

namespace {

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= c[i];
      h *= 1099511628211ull;
    }
  }
  template <class T>
  void add(const T& v) {
    bytes(&v, sizeof v);
  }
  void add(const std::string& s) {
    add(s.size());
    bytes(s.data(), s.size());
  }
  void add(const Color& c) {
    add(c.r), add(c.g), add(c.b), add(c.a);
  }
};

}  // namespace

uint64_t SceneRenderer::signature(float sx, float sy) const {
  // Everything a draw reads: each item's place and the fields of what it draws.
  Fnv f;
  f.add(sx), f.add(sy), f.add(clearColor);
  for (const Item& it : items_) {
    f.add(it.kind), f.add(it.obj), f.add(it.depth);
    f.add(it.pos.x), f.add(it.pos.y), f.add(it.scale.x), f.add(it.scale.y), f.add(it.rotation);
    switch (it.kind) {
      case Kind::Sprite: {
        const Sprite& s = *it.obj->sprite;
        f.add(s.picture), f.add(s.color), f.add(s.size.x), f.add(s.size.y), f.add(s.fill);
        break;
      }
      case Kind::Texture: {
        const TextureView& t = *it.obj->texture;
        f.add(t.textureName), f.add(t.bytes.size()), f.add(t.size.x), f.add(t.size.y);
        if (!t.bytes.empty()) f.add(t.bytes.data());
        break;
      }
      case Kind::Label: {
        const Label& l = *it.obj->label;
        f.add(l.text), f.add(l.color), f.add(l.fontSize), f.add(l.width), f.add(l.align);
        break;
      }
    }
  }
  return f.h;
}

bool SceneRenderer::coversScreen(const Item* it) {
  if (!it || it->kind != Kind::Sprite || it->rotation != 0) return false;
  const Sprite& s = *it->obj->sprite;
  if (s.color.a < 0.999f || s.fill < 1.f || pictures_.style(s.picture).tileX) return false;
  const float w = std::abs(s.size.x * it->scale.x), h = std::abs(s.size.y * it->scale.y);
  if (it->pos.x - w / 2 > 0.5f || it->pos.x + w / 2 < kLogicalWidth - 0.5f ||
      it->pos.y - h / 2 > 0.5f || it->pos.y + h / 2 < kLogicalHeight - 0.5f)
    return false;
  const int pw = std::max(1, static_cast<int>(std::lround(w * pixelScale_))),
            ph = std::max(1, static_cast<int>(std::lround(h * pixelScale_)));
  const uint32_t tint = (static_cast<uint32_t>(byte(s.color.r)) << 16) |
                        (static_cast<uint32_t>(byte(s.color.g)) << 8) | byte(s.color.b);
  // Only a whole-screen picture at its exact size counts, so that its cached texture is the one
  // drawn.
  if (std::abs(w * pixelScale_ - pw) > 0.02f || std::abs(h * pixelScale_ - ph) > 0.02f)
    return false;
  return pictures_.get(s.picture, pw, ph, tint).opaque;
}

void SceneRenderer::drawSprite(const Item& it) {
  const Sprite& s = *it.obj->sprite;
  const float w = std::abs(s.size.x * it.scale.x), h = std::abs(s.size.y * it.scale.y);
  const float fill = std::clamp(s.fill, 0.f, 1.f);
  if (w < 0.5f || h < 0.5f || fill <= 0.f) return;
  if (offScreen(it.pos, w, h, it.rotation)) {
    ++stats_.culled;
    return;
  }
  const PictureStyle style = pictures_.style(s.picture);
  const int flip =
      (it.scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (it.scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
  if (style.tileX) {
    // A line: one tile painted at the line's thickness, repeated along its length.
    const int ph = quantize(h * pixelScale_);
    const float tileW = h * std::max(0.1f, style.tileAspect);
    const int pw = std::max(1, static_cast<int>(std::lround(tileW * pixelScale_)));
    SDL_Texture* t = pictures_.get(s.picture, pw, ph).texture;
    if (!t) return;
    SDL_SetTextureColorMod(t, byte(s.color.r), byte(s.color.g), byte(s.color.b));
    SDL_SetTextureAlphaMod(t, byte(s.color.a));
    const float len = w * fill;
    const float r = it.rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    for (float at = 0; at < len - 0.01f; at += tileW) {
      const float seg = std::min(tileW, len - at);
      const float mid = -w / 2 + at + seg / 2;
      const Vec2 c{it.pos.x + mid * cs, it.pos.y + mid * sn};
      SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(pw * seg / tileW))), ph};
      SDL_FRect dst{c.x - seg / 2, c.y - h / 2, seg, h};
      SDL_RenderCopyExF(renderer_, t, &src, &dst, it.rotation, nullptr,
                        static_cast<SDL_RendererFlip>(flip));
    }
    ++stats_.sprites;
    return;
  }
  const int pw = quantize(w * pixelScale_), ph = quantize(h * pixelScale_);
  const uint32_t tint = (static_cast<uint32_t>(byte(s.color.r)) << 16) |
                        (static_cast<uint32_t>(byte(s.color.g)) << 8) | byte(s.color.b);
  const PictureCache::Painted painted = pictures_.get(s.picture, pw, ph, tint);
  SDL_Texture* t = painted.texture;
  if (!t) return;
  SDL_SetTextureAlphaMod(t, byte(s.color.a));
  // Opaque pictures at full alpha need no blending (the board's background is most pixels).
  SDL_SetTextureBlendMode(
      t, painted.opaque && s.color.a >= 0.999f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_FRect dst{it.pos.x - w / 2, it.pos.y - h / 2, w * fill, h};
  if (fill >= 1.f) {
    if (it.rotation == 0 && flip == 0)
      SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    else
      SDL_RenderCopyExF(renderer_, t, nullptr, &dst, it.rotation, nullptr,
                        static_cast<SDL_RendererFlip>(flip));
  } else {
    // Progress bars show their left part; the rotation stays about the whole picture's centre.
    SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(pw * fill))), ph};
    SDL_FPoint centre{w / 2, h / 2};
    SDL_RenderCopyExF(renderer_, t, &src, &dst, it.rotation, &centre,
                      static_cast<SDL_RendererFlip>(flip));
  }
  ++stats_.sprites;
}

void SceneRenderer::drawTexture(const Item& it) {
  const TextureView& v = *it.obj->texture;
  const float w = std::abs(v.size.x * it.scale.x), h = std::abs(v.size.y * it.scale.y);
  if (w < 0.5f || h < 0.5f || offScreen(it.pos, w, h, it.rotation)) return;
  SDL_Texture* t = views_.get(v.textureName, v.bytes);
  SDL_FRect dst{it.pos.x - w / 2, it.pos.y - h / 2, w, h};
  if (!t) {
    // No picture (yet, or bytes that are not one): the object's own sprite stands in when it
    // has one, else a quiet placeholder of the same size.
    if (it.obj->sprite && it.obj->sprite->enabled) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 90, 84, 78, 160);
    SDL_RenderFillRectF(renderer_, &dst);
    return;
  }
  const float a = it.obj->sprite ? it.obj->sprite->color.a : 1.f;
  SDL_SetTextureAlphaMod(t, byte(a));
  SDL_RenderCopyExF(renderer_, t, nullptr, &dst, it.rotation, nullptr, SDL_FLIP_NONE);
  ++stats_.textures;
}

void SceneRenderer::drawLabel(const Item& it) {
  const Label& l = *it.obj->label;
  const float sy = std::abs(it.scale.y), sx = std::abs(it.scale.x);
  if (sy < 0.01f || sx < 0.01f) return;
  const float raster = pixelScale_ * textBucket(sy);
  const TextTexture& tex = texts_.get(l.text, labelStyle(l, raster));
  if (!tex.texture) return;
  const float w = tex.width / raster * sx, h = tex.height / raster * sy;
  // Centred on the object; with a wrap width the text sits in a box of that width centred on
  // the object, without one a left or right alignment anchors that edge at the object.
  float left = it.pos.x - w / 2;
  if (l.width > 0) {
    const float box = l.width * sx;
    if (l.align == Align::Left) left = it.pos.x - box / 2;
    if (l.align == Align::Right) left = it.pos.x + box / 2 - w;
  } else if (l.align == Align::Left) {
    left = it.pos.x;
  } else if (l.align == Align::Right) {
    left = it.pos.x - w;
  }
  if (offScreen({left + w / 2, it.pos.y}, w, h, it.rotation)) return;
  SDL_SetTextureColorMod(tex.texture, byte(l.color.r), byte(l.color.g), byte(l.color.b));
  SDL_SetTextureAlphaMod(tex.texture, byte(l.color.a));
  SDL_FRect dst{left, it.pos.y - h / 2, w, h};
  if (it.rotation == 0)
    SDL_RenderCopyF(renderer_, tex.texture, nullptr, &dst);
  else {
    SDL_FPoint centre{it.pos.x - left, h / 2};
    SDL_RenderCopyExF(renderer_, tex.texture, nullptr, &dst, it.rotation, &centre, SDL_FLIP_NONE);
  }
  ++stats_.labels;
}

}  // namespace ek::sdl
