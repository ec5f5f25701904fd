/*
 * Keeps painted images as files named by a hash of their key, and hands one back only when the
 * full key inside it matches. The constructor settles the folder; from then on an empty folder_
 * means the store is off. load and save build key and path through the same keyOf and pathOf, so a
 * saved picture is found again by the same name, size and identity. Both do nothing while the
 * identity is empty, which is what programIdentity returns when it cannot examine the executable.
 */
#include "engine/sdl/picture_store.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ek::sdl {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'E', 'K', 'P', 'I', 'C', 'T', '0', '1'};

// The hash only chooses the file name. Two keys that share a hash overwrite each other's file,
// which costs a repaint, since load compares the whole key.
uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Written and read as raw memory, so this layout is the file format: 8 + 3 × 4 = 20 bytes in the
// machine's own byte order, followed by the key and then the pixels.
struct Header {
  char magic[8];
  uint32_t width, height, keyLength;
};

}  // namespace

PictureStore::PictureStore(std::string folder, std::string painterIdentity, uint64_t budgetBytes)
    : folder_(std::move(folder)), identity_(std::move(painterIdentity)) {
  if (folder_.empty()) return;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec || !fs::is_directory(folder_, ec)) {
    folder_.clear();  // nowhere to keep pictures: every start paints them
    return;
  }
  uint64_t total = 0;
  for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) total += it->file_size(ec);
  // Only .px files are removed, so other files in a folder the user has chosen stay.
  if (total > budgetBytes)
    for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      if (it->path().extension() == ".px") fs::remove(it->path(), ec);
}

std::string PictureStore::defaultFolder() {
  // A variable that is set but empty counts as unset; "off" gives the empty folder that disables
  // the store.
  if (const char* own = std::getenv("EMBERKIN_PICTURE_CACHE"); own && *own)
    return std::strcmp(own, "off") == 0 ? std::string() : std::string(own);
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    return std::string(xdg) + "/emberkin/pictures";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.cache/emberkin/pictures";
  return {};
}

std::string PictureStore::programIdentity() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const auto size = fs::file_size(exe, ec);
  if (ec) return {};
  const auto time = fs::last_write_time(exe, ec);
  if (ec) return {};
  return exe.string() + "|" + std::to_string(size) + "|" +
         std::to_string(time.time_since_epoch().count());
}

std::string PictureStore::keyOf(const std::string& picture, int width, int height) const {
  // The separators keep neighbouring fields apart: without them "a1" at 2x3 and "a" at 12x3 would
  // both end in "a12x3".
  return identity_ + '\x1f' + picture + '\x1f' + std::to_string(width) + 'x' +
         std::to_string(height);
}

std::string PictureStore::pathOf(const std::string& key) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(fnv1a(key)));
  return folder_ + "/" + name;
}

std::optional<PixelImage> PictureStore::load(const std::string& picture, int width,
                                             int height) const {
  if (!enabled() || identity_.empty()) return std::nullopt;
  const std::string key = keyOf(picture, width, height);
  std::FILE* f = std::fopen(pathOf(key).c_str(), "rb");
  if (!f) return std::nullopt;
  std::optional<PixelImage> out;
  Header h{};
  std::string stored;
  // The stored length must equal the expected key's before anything is sized by it, so a damaged
  // header cannot ask for a huge buffer.
  if (std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 &&
      h.width == static_cast<uint32_t>(width) && h.height == static_cast<uint32_t>(height) &&
      h.keyLength == key.size()) {
    stored.resize(h.keyLength);
    if (std::fread(stored.data(), 1, stored.size(), f) == stored.size() && stored == key) {
      PixelImage img;
      img.width = width;
      img.height = height;
      img.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
      // A file cut short gives fewer pixels than asked for, and out stays empty.
      if (std::fread(img.pixels.data(), 4, img.pixels.size(), f) == img.pixels.size()) {
        out = std::move(img);
        ++loads_;
      }
    }
  }
  std::fclose(f);
  return out;
}

void PictureStore::save(const std::string& picture, int width, int height,
                        const PixelImage& image) const {
  if (!enabled() || identity_.empty() || image.width != width || image.height != height ||
      image.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  const std::string key = keyOf(picture, width, height);
  const std::string path = pathOf(key);
  // The process id keeps two running games from writing the same temporary file, and staying in
  // the same folder keeps the rename within one file system.
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.width = static_cast<uint32_t>(width);
  h.height = static_cast<uint32_t>(height);
  h.keyLength = static_cast<uint32_t>(key.size());
  bool ok = std::fwrite(&h, sizeof h, 1, f) == 1 &&
            std::fwrite(key.data(), 1, key.size(), f) == key.size() &&
            std::fwrite(image.pixels.data(), 4, image.pixels.size(), f) == image.pixels.size();
  // fclose comes first so that the file is closed even after a failed write; it also flushes, so a
  // full disk may show only here.
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temp, path, ec);
  if (!ok || ec) fs::remove(temp, ec);
}

}  // namespace ek::sdl
