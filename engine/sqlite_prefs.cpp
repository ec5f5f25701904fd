// SqlitePrefs: the stored preferences in one SQLite file.
//
// Durability: the database runs in WAL mode with synchronous=FULL, so every set is one
// autocommitted statement whose commit fsyncs the write-ahead log before it returns; a value
// survives a kill -9 (and a power cut) once its set has returned. WAL costs one fsync per
// commit where the rollback journal needs several, which matters because the game writes
// statistics from the main thread during a match.
//
// Safety of the player's file: the constructor only reads until it knows the file is an
// intact preferences store (or an empty one); every refusal happens before the first write.
#include "engine/prefs.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace ek {

namespace {

namespace fs = std::filesystem;

constexpr const char* kKindText = "text";
constexpr const char* kKindInt = "int";

constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    " key TEXT NOT NULL PRIMARY KEY,"
    " kind TEXT NOT NULL CHECK (kind IN ('text', 'int')),"
    " value NOT NULL"
    ") WITHOUT ROWID";

// The columns a preferences table must have, in order: name, declared type, primary-key position.
struct ColumnShape {
  const char* name;
  const char* type;
  int pk;
};
constexpr ColumnShape kColumns[] = {{"key", "TEXT", 1}, {"kind", "TEXT", 0}, {"value", "", 0}};

// Another process (a tool reading the store) may hold the lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

std::string columnText(sqlite3_stmt* stmt, int col) {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
  const int size = sqlite3_column_bytes(stmt, col);
  return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// An integer row holding anything but a whole number within int32_t (a fraction, a text, a
// larger number) can only come from a hand-edited file; it reads as unset, never as whatever
// SQLite would make of it ("12abc" as 12, 3.9 as 3).
int32_t columnInt32(sqlite3_stmt* stmt, int col) {
  if (sqlite3_column_type(stmt, col) != SQLITE_INTEGER) return 0;
  const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(v);
}

// Finalizes a statement when it goes out of scope.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt() = default;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { sqlite3_finalize(s); }
};

// Resets a cached statement and clears its bindings when an operation ends, even by a throw.
struct ResetOnExit {
  sqlite3_stmt* s;
  ~ResetOnExit() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

}  // namespace

struct SqlitePrefs::Db {
  std::string path;
  sqlite3* handle = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* clear = nullptr;
  sqlite3_stmt* list = nullptr;

  explicit Db(std::string p) : path(std::move(p)) {}

  ~Db() {
    for (sqlite3_stmt* s : {get, set, clear, list}) sqlite3_finalize(s);
    sqlite3_close_v2(handle);
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw PrefsError("preferences file '" + path + "': " + what);
  }

  [[noreturn]] void failSql(const std::string& what) const {
    fail(what + " (" + (handle ? sqlite3_errmsg(handle) : "out of memory") + ")");
  }

  // Runs one statement without parameters that yields no rows the caller needs.
  void exec(const char* sql, const std::string& what) const {
    char* err = nullptr;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : sqlite3_errmsg(handle);
      sqlite3_free(err);
      fail(what + " (" + msg + ")");
    }
  }

  sqlite3_stmt* prepare(const char* sql, bool keep) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(handle, sql, -1, keep ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr) !=
        SQLITE_OK) {
      failSql("cannot prepare a statement");
    }
    return stmt;
  }

  // Explains a failure to read the file in the player's terms.
  [[noreturn]] void failRead(int rc) const {
    switch (rc & 0xFF) {
      case SQLITE_NOTADB: fail("is not an SQLite database; it was left untouched");
      case SQLITE_CORRUPT: failSql("is a damaged SQLite database; it was left untouched");
      case SQLITE_CANTOPEN:
      case SQLITE_PERM:
      case SQLITE_AUTH: failSql("cannot be read");
      case SQLITE_BUSY:
      case SQLITE_LOCKED: failSql("is locked by another program");
      default: failSql("cannot be read");
    }
  }

  void checkPath() const {
    if (path.empty()) throw PrefsError("preferences file: empty path");
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
      fail("cannot be examined (" + ec.message() + ")");
    if (fs::exists(st)) {
      if (fs::is_directory(st)) fail("is a directory, not a file");
      if (!fs::is_regular_file(st)) fail("is not a regular file");
      // SQLite would quietly open an unwritable file read-only; refuse it up front instead.
      if (::access(path.c_str(), R_OK) != 0)
        fail(std::string("cannot be read (") + std::strerror(errno) + ")");
      if (::access(path.c_str(), W_OK) != 0)
        fail(std::string("is not writable (") + std::strerror(errno) + ")");
      checkHeader();
      checkFolder();
      return;
    }
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
      fs::create_directories(parent, ec);
      if (ec) fail("cannot create its directory '" + parent.string() + "' (" + ec.message() + ")");
    }
    checkFolder();
  }

  // The store keeps its write-ahead log and its shared-memory index next to the file, so even
  // reading it means creating files in its folder; without this check a read-only folder would
  // surface from SQLite as a file that "cannot be read".
  void checkFolder() const {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
      fail("cannot be used: its folder '" + folder.string() + "' is not writable (" +
           std::strerror(errno) + "), and the store keeps its write-ahead log beside the file");
  }

  // SQLite treats a file too short to hold a page as an empty database and would write over
  // it, so anything but an empty file must start with the SQLite header and hold a page.
  void checkHeader() const {
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its NUL
    constexpr size_t kMinPageSize = 512;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) fail("cannot be examined (" + ec.message() + ")");
    if (size == 0) return;
    char head[sizeof kMagic] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (got != sizeof head || std::memcmp(head, kMagic, sizeof kMagic) != 0)
      fail("is not an SQLite database; it was left untouched");
    if (size < kMinPageSize)
      fail("is a damaged SQLite database (cut short); it was left untouched");
  }

  void open() {
    checkPath();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) failRead(rc);
    if (sqlite3_db_readonly(handle, "main") == 1) fail("is not writable");
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);

    checkIntegrity();
    if (!checkSchema()) exec(kCreateTable, "cannot create the preferences table");

    // Only now that the file is known to be ours may anything be written to it.
    exec("PRAGMA journal_mode=WAL", "cannot switch to write-ahead logging");
    exec("PRAGMA synchronous=FULL", "cannot enable synchronous writes");

    get = prepare("SELECT kind, value FROM prefs WHERE key = ?1", true);
    set = prepare(
        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
        true);
    clear = prepare("DELETE FROM prefs", true);
    list = prepare("SELECT key, kind, value FROM prefs ORDER BY key", true);
  }

  void checkIntegrity() const {
    Stmt q;
    int rc = sqlite3_prepare_v2(handle, "PRAGMA quick_check", -1, &q.s, nullptr);
    if (rc != SQLITE_OK) failRead(sqlite3_extended_errcode(handle));
    rc = sqlite3_step(q.s);
    if (rc != SQLITE_ROW) failRead(sqlite3_extended_errcode(handle));
    const std::string verdict = columnText(q.s, 0);
    if (verdict != "ok")
      fail("is a damaged SQLite database (" + verdict + "); it was left untouched");
  }

  // True when the file holds a well-formed preferences table, false when it holds nothing at
  // all; throws when it holds anything else, which means the file belongs to someone else.
  bool checkSchema() const {
    Stmt q;
    if (sqlite3_prepare_v2(handle, "SELECT type, name FROM sqlite_schema", -1, &q.s, nullptr) !=
        SQLITE_OK)
      failRead(sqlite3_extended_errcode(handle));
    bool found = false;
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
      const std::string type = columnText(q.s, 0);
      const std::string name = columnText(q.s, 1);
      if (type == "table" && name == "prefs") {
        found = true;
      } else if (type == "index" && name.rfind("sqlite_autoindex_prefs_", 0) == 0) {
        // The key's own index, in a prefs table made without WITHOUT ROWID; the columns decide.
      } else {
        fail("holds " + type + " '" + name +
             "', so it is not a preferences store; it was left untouched");
      }
    }
    if (rc != SQLITE_DONE) failRead(sqlite3_extended_errcode(handle));
    if (found) checkColumns();
    return found;
  }

  void checkColumns() const {
    Stmt q;
    if (sqlite3_prepare_v2(handle, "PRAGMA table_info(prefs)", -1, &q.s, nullptr) != SQLITE_OK)
      failRead(sqlite3_extended_errcode(handle));
    size_t i = 0;
    bool ok = true;
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
      if (i >= std::size(kColumns) || columnText(q.s, 1) != kColumns[i].name ||
          sqlite3_stricmp(columnText(q.s, 2).c_str(), kColumns[i].type) != 0 ||
          sqlite3_column_int(q.s, 5) != kColumns[i].pk) {
        ok = false;
      }
      ++i;
    }
    if (rc != SQLITE_DONE) failRead(sqlite3_extended_errcode(handle));
    if (!ok || i != std::size(kColumns))
      fail(
          "has a 'prefs' table of the wrong shape (expected columns key, kind, value); it was left "
          "untouched");
  }

  void bindText(sqlite3_stmt* stmt, int index, const std::string& text) const {
    // SQLITE_TRANSIENT: SQLite copies, so the caller's string may go away at once.
    if (sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK)
      failSql("cannot bind a value");
  }

  void runWrite(sqlite3_stmt* stmt, const std::string& what) const {
    if (sqlite3_step(stmt) != SQLITE_DONE) failSql(what);
  }
};

SqlitePrefs::SqlitePrefs(std::string path)
    : path_(std::move(path)), db_(std::make_unique<Db>(path_)) {
  db_->open();
}

SqlitePrefs::~SqlitePrefs() = default;

std::string SqlitePrefs::getString(const std::string& key) {
  ResetOnExit reset{db_->get};
  db_->bindText(db_->get, 1, key);
  const int rc = sqlite3_step(db_->get);
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) db_->failSql("cannot read '" + key + "'");
  return columnText(db_->get, 0) == kKindText ? columnText(db_->get, 1) : std::string();
}

int32_t SqlitePrefs::getInt(const std::string& key) {
  ResetOnExit reset{db_->get};
  db_->bindText(db_->get, 1, key);
  const int rc = sqlite3_step(db_->get);
  if (rc == SQLITE_DONE) return 0;
  if (rc != SQLITE_ROW) db_->failSql("cannot read '" + key + "'");
  return columnText(db_->get, 0) == kKindInt ? columnInt32(db_->get, 1) : 0;
}

void SqlitePrefs::setString(const std::string& key, const std::string& value) {
  checkPrefSizes(key, &value);
  ResetOnExit reset{db_->set};
  db_->bindText(db_->set, 1, key);
  db_->bindText(db_->set, 2, kKindText);
  db_->bindText(db_->set, 3, value);
  db_->runWrite(db_->set, "cannot store '" + key + "'");
}

void SqlitePrefs::setInt(const std::string& key, int32_t value) {
  checkPrefSizes(key);
  ResetOnExit reset{db_->set};
  db_->bindText(db_->set, 1, key);
  db_->bindText(db_->set, 2, kKindInt);
  if (sqlite3_bind_int64(db_->set, 3, value) != SQLITE_OK) db_->failSql("cannot bind a value");
  db_->runWrite(db_->set, "cannot store '" + key + "'");
}

void SqlitePrefs::setStrings(const std::vector<std::pair<std::string, std::string>>& values) {
  // One transaction: a failed or interrupted write leaves every key as it was.
  db_->exec("BEGIN IMMEDIATE", "cannot start a write");
  try {
    for (const auto& [key, value] : values) setString(key, value);
    db_->exec("COMMIT", "cannot store the values");
  } catch (...) {
    sqlite3_exec(db_->handle, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqlitePrefs::deleteAll() {
  ResetOnExit reset{db_->clear};
  db_->runWrite(db_->clear, "cannot delete the stored values");
}

std::vector<PrefEntry> SqlitePrefs::entries() {
  ResetOnExit reset{db_->list};
  std::vector<PrefEntry> out;
  int rc;
  while ((rc = sqlite3_step(db_->list)) == SQLITE_ROW) {
    const std::string kind = columnText(db_->list, 1);
    if (kind == kKindText) {
      out.push_back({columnText(db_->list, 0), PrefKind::Text, columnText(db_->list, 2), 0});
    } else if (kind == kKindInt) {
      out.push_back({columnText(db_->list, 0), PrefKind::Int, {}, columnInt32(db_->list, 2)});
    }
  }
  if (rc != SQLITE_DONE) db_->failSql("cannot list the stored values");
  return out;
}

bool SqlitePrefs::has(const std::string& key) {
  ResetOnExit reset{db_->get};
  db_->bindText(db_->get, 1, key);
  const int rc = sqlite3_step(db_->get);
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW) db_->failSql("cannot read '" + key + "'");
  // A row of an unknown kind (a hand-edited file) is invisible to every other read too.
  const std::string kind = columnText(db_->get, 0);
  return kind == kKindText || kind == kKindInt;
}

}  // namespace ek
