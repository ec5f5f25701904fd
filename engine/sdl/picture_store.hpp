#pragma once
// Painted pictures kept on disk, so that a start of the game loads what an earlier start
// painted instead of painting it again on the CPU (the board's background alone takes tens of
// milliseconds). A picture is found by its content's key: the painter's identity (which changes
// with every build of the program), the picture's name and its pixel size. Files are raw pixels
// behind a small header that repeats the key; a file that does not match, is cut short or cannot
// be read is passed over and painted anew. Writes go to a temporary file renamed into place, so
// two windows starting at once never read half a picture.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/sdl/painter.hpp"

namespace ek::sdl {

class PictureStore {
 public:
  /// Keeps pictures in `folder` (made when missing) for the painter named `painterIdentity`;
  /// an empty folder keeps nothing. When the folder holds more than `budgetBytes`, it is
  /// emptied at start (the pictures are painted again as they are needed).
  PictureStore(std::string folder, std::string painterIdentity,
               uint64_t budgetBytes = 256ull << 20);

  /// The folder of the user's cache ($EMBERKIN_PICTURE_CACHE, else
  /// $XDG_CACHE_HOME/emberkin/pictures, else ~/.cache/emberkin/pictures); "" when
  /// $EMBERKIN_PICTURE_CACHE is "off" or no home is known.
  static std::string defaultFolder();
  /// An identity of the running program that changes with every build (its file's size and
  /// time), so a changed painter never meets its predecessor's pictures.
  static std::string programIdentity();

  bool enabled() const { return !folder_.empty(); }
  std::optional<PixelImage> load(const std::string& picture, int width, int height) const;
  void save(const std::string& picture, int width, int height, const PixelImage& image) const;

  uint64_t loads() const { return loads_; }

 private:
  std::string keyOf(const std::string& picture, int width, int height) const;
  std::string pathOf(const std::string& key) const;
  std::string folder_;
  std::string identity_;
  mutable uint64_t loads_ = 0;
};

}  // namespace ek::sdl
