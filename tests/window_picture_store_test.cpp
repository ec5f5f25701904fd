// Painted pictures kept on disk between starts: a later start loads what an earlier one painted,
// pixel for pixel, without painting; a changed program, a damaged or cut-short file, or another
// size is painted anew; an oversized folder is emptied; no folder keeps nothing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/sdl/picture_cache.hpp"
#include "engine/sdl/picture_store.hpp"

namespace fs = std::filesystem;
using ek::sdl::PictureStore;
using ek::sdl::PixelImage;

namespace {

// The destructor removes the folder with whatever files are in it, also when a failed ASSERT
// leaves the test early.
struct TempFolder {
  std::string path;
  TempFolder() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char t[] = "/tmp/emberkin-pictures-test-XXXXXX";
    path = mkdtemp(t);
  }
  ~TempFolder() { fs::remove_all(path); }
};

// A painter whose pictures depend on their name and size, counting its paintings.
struct CountingPainter : ek::sdl::PicturePainter {
  // Counts direct calls from the tests as well as those a cache makes, so a check of it must come
  // before any further paint.
  int paints = 0;
  PixelImage paint(const std::string& picture, int w, int h) override {
    ++paints;
    PixelImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h);
    // Only the name's length enters the pixels, and the top byte keeps them opaque: pixel 0 is
    // 0xff000004 for "glow" and 0xff000005 for "glows".
    for (size_t i = 0; i < img.pixels.size(); ++i)
      img.pixels[i] = 0xff000000u | static_cast<uint32_t>((i * 2654435761u) ^ picture.size());
    return img;
  }
};

// Directory order is unspecified, so taking the front is meaningful only when the folder holds one
// file.
std::vector<fs::path> files(const std::string& folder) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
  return out;
}

struct SoftwareRenderer {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~SoftwareRenderer() {
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

}  // namespace

TEST(PictureStore, ALaterStartLoadsWhatAnEarlierOnePaintedWithoutPainting) {
  TempFolder dir;
  SoftwareRenderer sw;
  CountingPainter painter;
  {
    // Declared before the cache that keeps a pointer to it, the store outlives that cache. The
    // block's end drops both, leaving only the folder to carry pictures over.
    PictureStore store(dir.path, "build 1");
    ek::sdl::PictureCache cache(sw.renderer, painter);
    cache.setStore(&store);
    ASSERT_NE(cache.get("board_background", 320, 180).texture, nullptr);
    ASSERT_NE(cache.get("card_frame", 100, 140, 0x80ff80).texture, nullptr);
    EXPECT_EQ(painter.paints, 2);
  }
  PictureStore store(dir.path, "build 1");
  ek::sdl::PictureCache cache(sw.renderer, painter);
  cache.setStore(&store);
  EXPECT_NE(cache.get("board_background", 320, 180).texture, nullptr);
  EXPECT_NE(cache.get("card_frame", 100, 140, 0x80ff80).texture, nullptr);
  EXPECT_NE(cache.get("card_frame", 100, 140).texture, nullptr) << "the tint is the cache's own";
  EXPECT_EQ(painter.paints, 2) << "all three came from the folder";
  // Two files but three loads: the tinted and the plain card_frame are separate entries in the
  // cache, each filled from the same stored picture.
  EXPECT_EQ(store.loads(), 3u);

  const auto loaded = store.load("board_background", 320, 180);
  ASSERT_TRUE(loaded.has_value());
  // This paints once more, which is why the count of 2 is checked above.
  EXPECT_EQ(loaded->pixels, painter.paint("board_background", 320, 180).pixels);
}

TEST(PictureStore, WhatDoesNotMatchIsPaintedAnew) {
  TempFolder dir;
  CountingPainter painter;
  const PixelImage img = painter.paint("glow", 64, 48);
  PictureStore(dir.path, "build 1").save("glow", 64, 48, img);
  ASSERT_EQ(files(dir.path).size(), 1u);

  EXPECT_FALSE(PictureStore(dir.path, "build 2").load("glow", 64, 48)) << "another program";
  // Both sizes have 3072 pixels, so the amount of data alone could not tell them apart.
  EXPECT_FALSE(PictureStore(dir.path, "build 1").load("glow", 48, 64)) << "another size";
  EXPECT_FALSE(PictureStore(dir.path, "build 1").load("glows", 64, 48)) << "another picture";
  EXPECT_FALSE(PictureStore(dir.path, "").load("glow", 64, 48)) << "a program of no identity";
  // The refused loads above left the file in place and usable.
  EXPECT_TRUE(PictureStore(dir.path, "build 1").load("glow", 64, 48));

  const fs::path file = files(dir.path).front();
  fs::resize_file(file, fs::file_size(file) - 7);
  EXPECT_FALSE(PictureStore(dir.path, "build 1").load("glow", 64, 48)) << "cut short";
  {
    // Opening for both reading and writing does not truncate: the first 8 bytes are replaced and
    // the rest stays. The block closes the stream, so the bytes are on disk before the next load.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.write("garbage!", 8);
  }
  EXPECT_FALSE(PictureStore(dir.path, "build 1").load("glow", 64, 48)) << "not a picture file";
  // A damaged file is written over by the next painting.
  PictureStore(dir.path, "build 1").save("glow", 64, 48, img);
  EXPECT_TRUE(PictureStore(dir.path, "build 1").load("glow", 64, 48));
  for (const fs::path& p : files(dir.path)) EXPECT_EQ(p.extension(), ".px") << "no temporary left";
}

TEST(PictureStore, AnOversizedFolderIsEmptiedAndNoFolderKeepsNothing) {
  TempFolder dir;
  CountingPainter painter;
  {
    PictureStore store(dir.path, "build 1");
    // All four have the same pixels and differ only in the name they are saved under, yet each
    // gets its own file.
    for (int i = 0; i < 4; ++i) store.save("p" + std::to_string(i), 64, 64, painter.paint("p", 64, 64));
  }
  ASSERT_EQ(files(dir.path).size(), 4u);
  PictureStore small(dir.path, "build 1", 40000);  // four pictures of 16 KiB are over it
  // Constructing the store is enough to empty the folder, and everything goes, although two
  // pictures (32768 bytes of pixels) would fit under 40000.
  EXPECT_TRUE(files(dir.path).empty());

  PictureStore none("", "build 1");
  EXPECT_FALSE(none.enabled());
  none.save("p", 64, 64, painter.paint("p", 64, 64));
  EXPECT_FALSE(none.load("p", 64, 64));

  setenv("EMBERKIN_PICTURE_CACHE", "off", 1);
  EXPECT_EQ(PictureStore::defaultFolder(), "");
  setenv("EMBERKIN_PICTURE_CACHE", dir.path.c_str(), 1);
  EXPECT_EQ(PictureStore::defaultFolder(), dir.path);
  // The environment belongs to the whole process, so the variable would reach later tests. The
  // checks before this are EXPECTs, which let the test get here even when they fail.
  unsetenv("EMBERKIN_PICTURE_CACHE");
  EXPECT_FALSE(PictureStore::programIdentity().empty());
}
