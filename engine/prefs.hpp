// Stored preferences: a persistent map from text keys to text or integer values.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ek {

// The store could not be opened, read or written; the message names the file and the reason.
class PrefsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest key and text value a store takes. The game's longest value, the list of cards
// outside the deck, is a few kilobytes; the limits leave it ample room and keep a careless or
// hostile caller from filling the player's disk and memory through one preference.
inline constexpr size_t kMaxPrefKeyBytes = 1024;
inline constexpr size_t kMaxPrefTextBytes = 1024 * 1024;

// Throws PrefsError, saying which limit and by how much, when `key` is longer than
// kMaxPrefKeyBytes or `text` (if given) longer than kMaxPrefTextBytes; every store checks a
// write with it before storing anything.
void checkPrefSizes(const std::string& key, const std::string* text = nullptr);

// The two kinds of stored value.
enum class PrefKind { Text, Int };

// One stored value as the automation interface dumps it: `text` is meaningful for
// PrefKind::Text, `number` for PrefKind::Int, the other member is empty or 0.
struct PrefEntry {
  std::string key;
  PrefKind kind = PrefKind::Text;
  std::string text;
  int32_t number = 0;

  bool operator==(const PrefEntry&) const = default;
};

// The game's stored preferences. Keys are compared exactly, byte for byte, case included;
// any byte string within the size limits above is a valid key or text value. Not thread-safe:
// call from the main thread.
class Prefs {
 public:
  virtual ~Prefs() = default;

  // The text stored under `key`; "" when the key is absent or holds an integer.
  // Throws PrefsError when the store cannot be read.
  virtual std::string getString(const std::string& key) = 0;

  // The integer stored under `key`; 0 when the key is absent or holds a text.
  // Throws PrefsError when the store cannot be read.
  virtual int32_t getInt(const std::string& key) = 0;

  // Stores `value` as the text of `key`, replacing any earlier value of either kind; once it
  // returns the value is durable. Throws PrefsError (and stores nothing) when the key or the
  // value is over its size limit or the write fails.
  virtual void setString(const std::string& key, const std::string& value) = 0;

  // Stores `value` as the integer of `key`, replacing any earlier value of either kind; once
  // it returns the value is durable. Throws PrefsError (and stores nothing) when the key is over
  // its size limit or the write fails.
  virtual void setInt(const std::string& key, int32_t value) = 0;

  // Stores every pair as a text value in one durable step: after a failure or a crash either
  // all of them are stored or none is. Throws PrefsError (and stores nothing) when it fails.
  virtual void setStrings(const std::vector<std::pair<std::string, std::string>>& values) = 0;

  // Removes every key, durably. Throws PrefsError (and removes nothing) when the write fails.
  virtual void deleteAll() = 0;

  // Every stored value, sorted by key in byte order. Throws PrefsError when the store cannot be
  // read.
  virtual std::vector<PrefEntry> entries() = 0;

  // Whether `key` holds a value of either kind. For tools and tests only: the game reads
  // "" or 0 as "not set" and never asks. Throws PrefsError when the store cannot be read.
  virtual bool has(const std::string& key) = 0;
};

// Preferences in one SQLite file. The file is opened (or created, with its parent directory)
// by the constructor and validated before anything is written to it.
class SqlitePrefs final : public Prefs {
 public:
  // Opens the store at `path`. An absent or empty file, or an SQLite database with no
  // tables, gets the preferences table. Throws PrefsError naming the path and the reason
  // when the path is a directory, the file is unreadable or unwritable, is not an SQLite
  // database, fails its integrity check, or holds tables of another shape; in every such
  // case the file is left exactly as it was.
  explicit SqlitePrefs(std::string path);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  std::string getString(const std::string& key) override;
  int32_t getInt(const std::string& key) override;
  void setString(const std::string& key, const std::string& value) override;
  void setInt(const std::string& key, int32_t value) override;
  void setStrings(const std::vector<std::pair<std::string, std::string>>& values) override;
  void deleteAll() override;
  std::vector<PrefEntry> entries() override;
  bool has(const std::string& key) override;

  // The file this store lives in.
  const std::string& path() const { return path_; }

 private:
  struct Db;
  std::string path_;
  std::unique_ptr<Db> db_;
};

// Preferences held in memory only, for tests and throwaway clients. Throws only to refuse a
// key or value over its size limit, as the file store does.
class MemoryPrefs final : public Prefs {
 public:
  std::string getString(const std::string& key) override;
  int32_t getInt(const std::string& key) override;
  void setString(const std::string& key, const std::string& value) override;
  void setInt(const std::string& key, int32_t value) override;
  void setStrings(const std::vector<std::pair<std::string, std::string>>& values) override;
  void deleteAll() override;
  std::vector<PrefEntry> entries() override;
  bool has(const std::string& key) override;

 private:
  std::map<std::string, std::variant<std::string, int32_t>> values_;
};

// Where the player's store lives: $XDG_DATA_HOME/emberkin/prefs.sqlite when XDG_DATA_HOME is
// an absolute path, else $HOME/.local/share/emberkin/prefs.sqlite (HOME falling back to the
// account's home directory). Throws PrefsError when no home directory can be found.
std::string defaultPrefsPath();

}  // namespace ek
