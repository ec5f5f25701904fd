/*
 * Holds preferences in an in-memory map, refuses oversized keys and texts, and works out where the
 * player's store file lives. The map keeps one variant per key, so a write replaces an earlier
 * value of either kind, and a getter asked for the other kind answers with its empty default. The
 * path function only builds a string; it creates no file or directory.
 */
#include "engine/prefs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace ek {

namespace {
// The start of a refused key, so the message says which one without repeating all of it.
std::string keyShown(const std::string& key) {
  constexpr size_t kShown = 40;
  // A key of 40 bytes is quoted whole; one of 41 shows its first 40 bytes and then "...".
  return key.size() <= kShown ? "'" + key + "'" : "'" + key.substr(0, kShown) + "...'";
}
}  // namespace

void checkPrefSizes(const std::string& key, const std::string* text) {
  // The limit itself is allowed: a key of 1024 bytes passes, one of 1025 throws.
  if (key.size() > kMaxPrefKeyBytes)
    throw PrefsError("preference key " + keyShown(key) + " is refused: it has " +
                     std::to_string(key.size()) + " bytes, and a key may have at most " +
                     std::to_string(kMaxPrefKeyBytes));
  if (text && text->size() > kMaxPrefTextBytes)
    throw PrefsError("the value for preference " + keyShown(key) + " is refused: it has " +
                     std::to_string(text->size()) + " bytes, and a value may have at most " +
                     std::to_string(kMaxPrefTextBytes));
}

std::string MemoryPrefs::getString(const std::string& key) {
  // Looked up with find, because operator[] would insert the missing key and make has() and
  // entries() report it.
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  const auto* text = std::get_if<std::string>(&it->second);
  return text ? *text : std::string();
}

int32_t MemoryPrefs::getInt(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const auto* number = std::get_if<int32_t>(&it->second);
  return number ? *number : 0;
}

void MemoryPrefs::setString(const std::string& key, const std::string& value) {
  // Checked before operator[] creates the entry, so a refused write leaves the map unchanged.
  checkPrefSizes(key, &value);
  values_[key] = value;
}

void MemoryPrefs::setInt(const std::string& key, int32_t value) {
  checkPrefSizes(key);
  values_[key] = value;
}

void MemoryPrefs::setStrings(const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [key, value] : values) values_[key] = value;
}

void MemoryPrefs::deleteAll() { values_.clear(); }

std::vector<PrefEntry> MemoryPrefs::entries() {
  std::vector<PrefEntry> out;
  out.reserve(values_.size());
  // std::map<std::string> orders by unsigned byte value, the same order SQLite's BINARY collation
  // gives.
  for (const auto& [key, value] : values_) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      out.push_back({key, PrefKind::Text, *text, 0});
    } else {
      // The variant has just two alternatives, so a value that is not text holds the integer.
      out.push_back({key, PrefKind::Int, {}, std::get<int32_t>(value)});
    }
  }
  return out;
}

bool MemoryPrefs::has(const std::string& key) { return values_.count(key) != 0; }

std::string defaultPrefsPath() {
  namespace fs = std::filesystem;
  // The XDG base directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    return (fs::path(xdg) / "emberkin" / "prefs.sqlite").string();
  }
  std::string home;
  // An empty HOME counts as unset and falls through to the account's entry.
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && *pw->pw_dir) {
    // Copied into a string, since getpwuid's result may be overwritten by a later call.
    home = pw->pw_dir;
  } else {
    throw PrefsError(
        "cannot find the preferences directory: neither XDG_DATA_HOME nor HOME is set");
  }
  return (fs::path(home) / ".local" / "share" / "emberkin" / "prefs.sqlite").string();
}

}  // namespace ek
