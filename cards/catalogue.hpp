#pragma once
// Loading the game's text resources: the card catalogue `AllCards` and the tutorial
// decks, from the assets directory.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/cardLine.hpp"
#include "cards/cardResult.hpp"

namespace emberkin {

// The environment variable that moves the assets directory (tests, installed games).
inline constexpr std::string_view assetsEnvVar = "EMBERKIN_ASSETS";

// The catalogue in catalogue order: the raw card lines as they stand in the text
// (a trailing "\r" removed) and the same cards parsed, entry for entry.
struct Catalogue {
  std::vector<std::string> lines;
  std::vector<CardLine> cards;
};

// The directory the text resources are read from: `override` when given, else the
// environment variable EMBERKIN_ASSETS when set and not empty, else share/emberkin of the
// prefix this program is installed in (PREFIX/bin/emberkin), else the source tree's assets/
// built into the game (a program run from its build folder). Never fails; a wrong directory
// shows up when loading.
std::filesystem::path assetsDirectory(const std::optional<std::filesystem::path>& override = {});

// The whole text of the resource `name` in the assets directory. Fails, with the
// reason, when the name is not a plain file name (empty, ".", "..", or holding a
// path separator or a NUL byte — resource names never leave the directory) or when
// the file cannot be read.
CardResult<std::string> loadTextAsset(std::string_view name,
                                      const std::optional<std::filesystem::path>& directory = {});

// Reads catalogue text: split at line feeds, empty lines skipped, every remaining
// line parsed. The first bad line fails the whole text, with an error naming its
// line number (counting every line of the text, empty ones included) and the field.
// `source` names the text in messages. An empty text is a catalogue with no cards.
CardResult<Catalogue> parseCatalogue(std::string_view text, std::string_view source = "AllCards");

// Loads and reads the resource `AllCards` as parseCatalogue does; fails when the
// file cannot be read or a line is bad.
CardResult<Catalogue> loadCatalogue(const std::optional<std::filesystem::path>& directory = {});

// The catalogue as loadCatalogue reads it, shared read-only by every caller and thread of the
// process: the file is read again on every call, but parsed only when its text differs from
// the last text read from the same place. A file that fails is never kept.
CardResult<std::shared_ptr<const Catalogue>> sharedCatalogue(
    const std::optional<std::filesystem::path>& directory = {});

}  // namespace emberkin
