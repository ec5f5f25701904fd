#include "servers/profile/picture.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <zlib.h>

namespace emberkin::server {

namespace {

uint64_t hashOf(std::string_view text) {
  uint64_t h = 1469598103934665603ULL;  // FNV-1a, then mixed so near texts differ widely
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

// Most significant byte first, the order PNG uses for its integers and zlib for its checksum.
void put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.append(type, 4);
  png += data;
  const auto* typeAndData = reinterpret_cast<const Bytef*>(png.data() + start);
  put32(png, static_cast<uint32_t>(crc32(0L, typeAndData, static_cast<uInt>(png.size() - start))));
}

// The picture's rows deflated by zlib: flat colours in runs shrink to a few hundred bytes.
std::string deflated(const std::string& raw) {
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::string z(n, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib cannot compress a picture");
  z.resize(n);
  return z;
}

}  // namespace

std::string pictureOf(std::string_view id, int size) {
  size = std::clamp(size, 16, 512);
  const uint64_t h = hashOf(id);
  // Colour from the top bits: a mid-bright hue, never too pale against the background.
  const uint8_t fg[3] = {static_cast<uint8_t>(40 + ((h >> 56) & 0x9F)),
                         static_cast<uint8_t>(40 + ((h >> 48) & 0x9F)),
                         static_cast<uint8_t>(40 + ((h >> 40) & 0x9F))};
  const uint8_t bg[3] = {238, 234, 226};
  // 5 columns mirrored around the middle: 15 cells decided by 15 bits.
  bool cell[5][5];
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) cell[r][c] = cell[r][4 - c] = (h >> (r * 3 + c)) & 1;

  const int margin = size / 10;
  const int cellSize = std::max(1, (size - 2 * margin) / 5);
  std::string raw;
  raw.reserve(static_cast<size_t>(size) * (3 * size + 1));
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < size; ++x) {
      const int cx = (x - margin) / cellSize, cy = (y - margin) / cellSize;
      const bool on = x >= margin && y >= margin && cx < 5 && cy < 5 && cell[cy][cx];
      const uint8_t* px = on ? fg : bg;
      raw.append(reinterpret_cast<const char*>(px), 3);
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put32(ihdr, static_cast<uint32_t>(size));
  put32(ihdr, static_cast<uint32_t>(size));
  ihdr += std::string{'\x08', '\x02', '\x00', '\x00', '\x00'};  // 8 bits, RGB, no interlace
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", deflated(raw));
  chunk(png, "IEND", "");
  return png;
}

}  // namespace emberkin::server
