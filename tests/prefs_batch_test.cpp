// Several text values stored in one durable step: all of them or, after a failure, none.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/prefs.hpp"

namespace fs = std::filesystem;

namespace {

struct TempFile {
  fs::path path;
  TempFile() {
    std::string tmpl = (fs::temp_directory_path() / "ek-batch-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path = fs::path(tmpl) / "prefs.sqlite";
  }
  ~TempFile() {
    std::error_code ec;
    fs::remove_all(path.parent_path(), ec);
  }
};

// Makes every write of `key` fail from another connection, as a full disk or a crash in the
// middle of the write would; the store was opened before, so its own checks have passed.
void failWritesOf(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  for (const char* when : {"INSERT", "UPDATE"}) {
    const std::string sql = std::string("CREATE TRIGGER fail_") + when + " BEFORE " + when +
                            " ON prefs WHEN NEW.key = '" + key +
                            "' BEGIN SELECT RAISE(ABORT, 'disk trouble'); END";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_close(db);
}

}  // namespace

TEST(PrefsBatch, BothStoresKeepEveryValueOfAWrite) {
  TempFile f;
  std::vector<std::unique_ptr<ek::Prefs>> stores;
  stores.push_back(std::make_unique<ek::MemoryPrefs>());
  stores.push_back(std::make_unique<ek::SqlitePrefs>(f.path.string()));
  for (auto& p : stores) {
    p->setInt("MyDeck", 7);
    p->setStrings({{"MyDeck", "deck"}, {"AvailableCard", "rest"}});
    EXPECT_EQ(p->getString("MyDeck"), "deck");
    EXPECT_EQ(p->getString("AvailableCard"), "rest");
    p->setStrings({{"MyDeck", ""}, {"AvailableCard", ""}});
    EXPECT_EQ(p->getString("MyDeck"), "");
    EXPECT_TRUE(p->has("AvailableCard"));
  }
  stores.pop_back();
  ek::SqlitePrefs again(f.path.string());
  EXPECT_TRUE(again.has("MyDeck"));
}

TEST(PrefsBatch, AWriteThatFailsHalfWayLeavesEveryValueAsItWas) {
  TempFile f;
  auto prefs = std::make_unique<ek::SqlitePrefs>(f.path.string());
  prefs->setStrings({{"MyDeck", "old deck"}, {"AvailableCard", "old rest"}});
  failWritesOf(f.path, "AvailableCard");
  EXPECT_THROW(prefs->setStrings({{"MyDeck", "new deck"}, {"AvailableCard", "new rest"}}),
               ek::PrefsError);
  EXPECT_EQ(prefs->getString("MyDeck"), "old deck");
  EXPECT_EQ(prefs->getString("AvailableCard"), "old rest");
  // The store still takes other writes after the refused one.
  prefs->setString("Wins", "x");
  EXPECT_EQ(prefs->getString("Wins"), "x");
  prefs.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(f.path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'MyDeck'", -1, &q, nullptr);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "old deck");
  sqlite3_finalize(q);
  sqlite3_close(db);
}
