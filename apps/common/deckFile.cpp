#include "apps/common/deckFile.hpp"

#include <fstream>
#include <sstream>

#include "match/deckString.hpp"

namespace emberkin {

namespace {
// Twelve lines of 19 short fields: far below this; a larger file is not a deck.
constexpr std::streamsize kMostBytes = 64 * 1024;
}  // namespace

CardResult<std::string> readDeckFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return CardDataError{"cannot read the deck file " + path};
  std::string text(static_cast<size_t>(kMostBytes) + 1, '\0');
  in.read(text.data(), kMostBytes + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return CardDataError{"cannot read the deck file " + path};
  if (static_cast<std::streamsize>(text.size()) > kMostBytes)
    return CardDataError{"the deck file " + path + " is larger than a deck (64 KiB)"};
  // One closing line break is the file's, not the deck's.
  if (text.ends_with("\r\n"))
    text.resize(text.size() - 2);
  else if (text.ends_with("\n"))
    text.pop_back();
  auto checked = checkDeckString(text, path);
  if (!checked) return checked.error();
  return text;
}

}  // namespace emberkin
