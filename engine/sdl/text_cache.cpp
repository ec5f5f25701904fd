#include "engine/sdl/text_cache.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ek::sdl {

namespace {

// The code points of a UTF-8 text (a broken sequence reads as U+FFFD and is passed over).
template <class F>
void forEachCodePoint(const std::string& s, F f) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      f(0xfffdu);
      ++i;
      continue;
    }
    uint32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    f(cp);
    i += static_cast<size_t>(n);
  }
}

// A surface `r` pixels larger on every side whose alpha at each pixel is the most of `fill`'s
// alpha within `r` pixels, in the outline's colour.
SDL_Surface* grownEdge(SDL_Surface* fill, int r, uint32_t rgb) {
  SDL_Surface* src = SDL_ConvertSurfaceFormat(fill, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!src) return nullptr;
  const int w = src->w + 2 * r, h = src->h + 2 * r;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) {
    SDL_FreeSurface(src);
    return nullptr;
  }
  // The most along each row, then along each column: the edge grown as a square.
  std::vector<uint8_t> alpha(static_cast<size_t>(w) * h, 0), rows(alpha.size(), 0);
  for (int y = 0; y < src->h; ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                         static_cast<size_t>(y) * src->pitch);
    for (int x = 0; x < src->w; ++x) alpha[static_cast<size_t>(y + r) * w + x + r] = line[x] >> 24;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t m = 0;
      for (int d = -r; d <= r; ++d) {
        const int xx = x + d;
        if (xx >= 0 && xx < w) m = std::max(m, alpha[static_cast<size_t>(y) * w + xx]);
      }
      rows[static_cast<size_t>(y) * w + x] = m;
    }
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                             static_cast<size_t>(y) * out->pitch);
    for (int x = 0; x < w; ++x) {
      uint8_t m = 0;
      for (int d = -r; d <= r; ++d) {
        const int yy = y + d;
        if (yy >= 0 && yy < h) m = std::max(m, rows[static_cast<size_t>(yy) * w + x]);
      }
      line[x] = (static_cast<uint32_t>(m * 235 / 255) << 24) | rgb;
    }
  }
  SDL_FreeSurface(src);
  SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
  return out;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontDir, size_t capacity,
                     std::string fallbackFont)
    : renderer_(renderer),
      regularPath_(fontDir + "/DejaVuSans.ttf"),
      boldPath_(fontDir + "/DejaVuSans-Bold.ttf"),
      fallbackPath_(std::move(fallbackFont)),
      capacity_(std::max<size_t>(capacity, 16)) {
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "emberkin: the font library does not start: %s\n", TTF_GetError());
    fontsOk_ = false;
    return;
  }
  ttfStarted_ = true;
  // Probe once so that a missing font is reported at start-up and not on the first label.
  if (!font(20, false) || !font(20, true)) {
    std::fprintf(stderr, "emberkin: cannot open the DejaVu fonts in %s: %s\n", fontDir.c_str(),
                 TTF_GetError());
    fontsOk_ = false;
  }
  fallbackOk_ = !fallbackPath_.empty() && font(20, false, true) != nullptr;
}

TextCache::~TextCache() {
  clear();
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

// Both containers are emptied together because the map holds iterators into the list. References
// handed out earlier by get() dangle afterwards.
void TextCache::clear() {
  for (auto& e : lru_)
    if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  lru_.clear();
  entries_.clear();
}

TTF_Font* TextCache::font(int pixelSize, bool bold, bool fallback) {
  pixelSize = std::clamp(pixelSize, 4, 400);
  auto key = std::make_tuple(pixelSize, bold, fallback);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string& path = fallback ? fallbackPath_ : bold ? boldPath_ : regularPath_;
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (f) {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // The fallback has one weight: bold is made by the font library.
    if (fallback && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  fonts_[key] = f;
  return f;
}

bool TextCache::usesFallback(const std::string& text) {
  if (!fallbackOk_) return false;
  TTF_Font* main = font(20, false);
  TTF_Font* other = font(20, false, true);
  if (!main || !other) return false;
  bool missing = false;
  forEachCodePoint(text, [&](uint32_t cp) {
    if (!missing && cp > 0x7f && cp != '\n' && !TTF_GlyphIsProvided32(main, cp) &&
        TTF_GlyphIsProvided32(other, cp))
      missing = true;
  });
  return missing;
}

const TextTexture& TextCache::get(const std::string& text, const TextStyle& style) {
  if (text.empty() || !fontsOk_) return empty_;
  std::string key = text;
  key += '\x1f';
  key += std::to_string(style.pixelSize) + '/' + std::to_string(style.wrapPixels) + '/' +
         std::to_string(static_cast<int>(style.align)) + '/' + (style.bold ? 'b' : 'r') + '/' +
         std::to_string(style.outline) + (style.lightOutline ? "l" : "");
  if (auto it = entries_.find(key); it != entries_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->tex;
  }
  lru_.push_front(Entry{key, make(text, style)});
  entries_[key] = lru_.begin();
  while (lru_.size() > capacity_) {
    Entry& old = lru_.back();
    if (old.tex.texture) SDL_DestroyTexture(old.tex.texture);
    entries_.erase(old.key);
    lru_.pop_back();
  }
  return lru_.front().tex;
}

TextTexture TextCache::make(const std::string& text, const TextStyle& style) {
  ++rasterised_;
  TTF_Font* f = font(style.pixelSize, style.bold, usesFallback(text));
  if (!f) return {};
  const int wrapAlign = style.align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                        : style.align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER;
  TTF_SetFontWrappedAlign(f, wrapAlign);
  TTF_SetFontOutline(f, 0);
  const Uint32 wrap = static_cast<Uint32>(std::max(0, style.wrapPixels));
  SDL_Surface* fill =
      TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
  if (!fill) return {};
  SDL_Surface* out = fill;
  if (style.outline > 0) {
    // The outline is the letters' own shape grown by the outline's thickness in near-black,
    // with the white letters over it (the renderer tints them). (The font library's outlined rendering has wider letters, so a
    // wrapped text breaks its lines elsewhere and the edge shows as a second text.)
    SDL_Surface* edge = grownEdge(fill, style.outline, style.lightOutline ? 0xf4ead6u : 0x140e0au);
    if (edge) {
      SDL_Rect at{style.outline, style.outline, fill->w, fill->h};
      SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(fill, nullptr, edge, &at);
      SDL_FreeSurface(fill);
      out = edge;
    }
  }
  TextTexture t;
  t.texture = SDL_CreateTextureFromSurface(renderer_, out);
  t.width = out->w;
  t.height = out->h;
  SDL_FreeSurface(out);
  if (t.texture) {
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  }
  return t;
}

}  // namespace ek::sdl
