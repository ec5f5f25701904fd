#include "cards/catalogue.hpp"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "cards/cardKeywords.hpp"

#ifndef EMBERKIN_ASSETS_DIR
#define EMBERKIN_ASSETS_DIR "assets"
#endif
#ifndef EMBERKIN_INSTALLED_ASSETS
#define EMBERKIN_INSTALLED_ASSETS "share/emberkin"
#endif
#ifndef EMBERKIN_BINDIR
#define EMBERKIN_BINDIR "bin"
#endif

namespace emberkin {
namespace {

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

// An installed program lives in PREFIX/bin and its assets in PREFIX/share/emberkin, wherever the
// prefix is (/usr, /usr/local, a test's folder): found from the program's own path, so a moved
// or relocated installation still finds them. Empty when this program is not installed so, or is
// not one of the game's (the Python module runs inside /usr/bin/python3, which would otherwise
// find an installed game's assets instead of its own checkout's).
std::filesystem::path installedAssets() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.filename().string().rfind("emberkin", 0) != 0) return {};
  const std::filesystem::path bin = program.parent_path();
  const std::filesystem::path bindir(EMBERKIN_BINDIR);
  if (bin.filename() != bindir.filename()) return {};
  std::filesystem::path prefix = bin;
  for (auto part = bindir.begin(); part != bindir.end(); ++part) prefix = prefix.parent_path();
  std::filesystem::path assets = prefix / EMBERKIN_INSTALLED_ASSETS;
  if (!std::filesystem::is_regular_file(assets / "AllCards", error)) return {};
  return assets;
}

}  // namespace

std::filesystem::path assetsDirectory(const std::optional<std::filesystem::path>& override) {
  if (override) return *override;
  const char* fromEnv = std::getenv(std::string(assetsEnvVar).c_str());
  if (fromEnv != nullptr && *fromEnv != '\0') return std::filesystem::path(fromEnv);
  static const std::filesystem::path installed = installedAssets();
  if (!installed.empty()) return installed;
  return std::filesystem::path(EMBERKIN_ASSETS_DIR);
}

CardResult<std::string> loadTextAsset(std::string_view name,
                                      const std::optional<std::filesystem::path>& directory) {
  if (!isPlainFileName(name)) {
    std::string shown;
    // A NUL byte would cut the message short wherever it is handled as a C string.
    for (char c : name) shown += (c == '\0') ? '?' : c;
    return CardDataError{
        "text resource name '" + shown +
        "' is not a plain file name; resources are read only from the assets directory"};
  }
  const std::filesystem::path path = assetsDirectory(directory) / std::string(name);
  std::error_code ec;
  // On some platforms fopen succeeds on a directory and only the read fails, so this is tested
  // first for a clear message. With `ec` the test does not throw; a missing path gives false and
  // is reported by the open below.
  if (std::filesystem::is_directory(path, ec)) {
    return CardDataError{"text resource " + path.string() + " is a directory, not a file"};
  }
  // Read with the C library's stream: every match deals from these files, and a C++ file
  // stream with a string stream costs several times as much for a few kilobytes.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) return CardDataError{"text resource " + path.string() + " cannot be opened"};
  std::string text;
  char block[16384];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, in.get())) > 0) text.append(block, got);
  // fread returns 0 both at the end of the file and on an error; only ferror tells a complete text
  // from a cut one.
  if (std::ferror(in.get()))
    return CardDataError{"text resource " + path.string() + " cannot be read"};
  return text;
}

CardResult<Catalogue> parseCatalogue(std::string_view text, std::string_view source) {
  Catalogue catalogue;
  for (NumberedLine& line : splitNumberedLines(text)) {
    CardResult<CardLine> card = parseCardLine(line.text, line.number, source);
    if (!card) return card.error();
    catalogue.cards.push_back(std::move(card).value());
    // Moved only after parsing, which still views this text. Both vectors grow once per pass, so
    // an index means the same card in each.
    catalogue.lines.push_back(std::move(line.text));
  }
  return catalogue;
}

CardResult<Catalogue> loadCatalogue(const std::optional<std::filesystem::path>& directory) {
  CardResult<std::string> text = loadTextAsset(kw::catalogueAsset, directory);
  if (!text) return text.error();
  return parseCatalogue(text.value(), kw::catalogueAsset);
}

CardResult<std::shared_ptr<const Catalogue>> sharedCatalogue(
    const std::optional<std::filesystem::path>& directory) {
  // Every match deals from the catalogue; reading its few kilobytes is cheap beside parsing
  // them, and comparing the text keeps a changed file from being answered with an old one.
  struct Kept {
    std::string text;
    std::shared_ptr<const Catalogue> catalogue;
  };
  static std::mutex keptMutex;
  static std::map<std::string, Kept> kept;
  CardResult<std::string> text = loadTextAsset(kw::catalogueAsset, directory);
  if (!text) return text.error();
  const std::string place = assetsDirectory(directory).string();
  {
    // The lock covers the lookup but not the parsing below, so threads do not wait for each
    // other's parse. Two that miss together both parse, and the later one replaces the entry.
    std::lock_guard lock(keptMutex);
    if (auto it = kept.find(place); it != kept.end() && it->second.text == text.value())
      return it->second.catalogue;
  }
  CardResult<Catalogue> parsed = parseCatalogue(text.value(), kw::catalogueAsset);
  if (!parsed) return parsed.error();
  auto catalogue = std::make_shared<const Catalogue>(std::move(parsed).value());
  std::lock_guard lock(keptMutex);
  // Replacing an entry leaves earlier callers unharmed: their shared_ptr keeps the old catalogue
  // alive.
  kept[place] = Kept{std::move(text).value(), catalogue};
  return catalogue;
}

}  // namespace emberkin
