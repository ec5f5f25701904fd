#pragma once
// The renderer's view of the game's pictures: a picture is a name that a painter turns into
// pixels at a requested size. The renderer caches what the painter makes and tints it with the
// sprite's colour, so the painter never sees colours, depths or positions.
#include <cstdint>
#include <string>
#include <vector>

namespace ek::sdl {

/// Straight-alpha pixels, 0xAARRGGBB, row by row from the top left.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

/// How the renderer may use one painted picture.
struct PictureStyle {
  /// Painted once as a tile of (height × tileAspect) by height and repeated along the sprite's
  /// length (lines whose length changes every frame).
  bool tileX = false;
  float tileAspect = 1.f;
};

class PicturePainter {
 public:
  virtual ~PicturePainter() = default;
  /// Paints `picture` at exactly width × height pixels (both at least 1). Never fails: a name
  /// the painter does not know gets its neutral panel.
  virtual PixelImage paint(const std::string& picture, int width, int height) = 0;
  /// How the picture is reused; the default paints it at each (rounded) size it is drawn at.
  virtual PictureStyle style(const std::string& picture) const {
    (void)picture;
    return {};
  }
};

}  // namespace ek::sdl
