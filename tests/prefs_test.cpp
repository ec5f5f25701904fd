// Stored preferences: the behaviour both stores share, then what only the SQLite file must do:
// keep every value whose set returned through a kill -9, and refuse (untouched) any file that
// is not an intact preferences store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A fresh directory for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "ek-prefs-XXXXXX").string();
    // mkdtemp replaces the six X characters in the buffer it is given, so it needs writable
    // memory. After the call tmpl holds the real name of a directory that did not exist before,
    // which keeps parallel runs apart.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  // Cleanup passes an error_code to both calls, so a failure here is dropped instead of thrown out
  // of a destructor. The owner's permissions are added back first because a test may have narrowed
  // them, and a directory its owner cannot write to or enter cannot be emptied.
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Gives the raw bytes, with no newline translation. A missing file reads as an empty string, so
// comparing contents alone cannot tell an absent file from an empty one; callers compare listDir
// as well.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> listDir(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator promises no order, so the names are sorted to make two listings comparable
  // with ==.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs SQL on a database file directly, to build the files a store must accept or refuse.
void rawSql(const fs::path& p, const std::string& sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates the file if it is absent, which is how the tests build new databases from
  // nothing. ASSERT_EQ returns from this helper only; the calling test goes on with the failure
  // recorded.
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied before sqlite3_free releases it, and err stays null when the SQL
  // succeeds. The result is checked only after the close, so a failed statement does not leave a
  // connection open on the file.
  const std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// ---------------------------------------------------------------------------------------------
// Behaviour shared by both stores.

struct StoreKind {
  const char* name;
  // Builds the store inside the fixture's directory. The in-memory kind ignores the argument; the
  // SQLite kind puts its file there.
  std::function<std::unique_ptr<ek::Prefs>(const TempDir&)> make;
};

class PrefsContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  // The order of these two members matters. The directory is constructed first because the store's
  // initialiser uses it, and it is destroyed last, so the SQLite file is closed before its folder
  // is removed.
  TempDir dir;
  std::unique_ptr<ek::Prefs> prefs = GetParam().make(dir);
};

TEST_P(PrefsContract, AbsentKeysReadAsEmptyAndZero) {
  EXPECT_EQ(prefs->getString("playername"), "");
  EXPECT_EQ(prefs->getInt("Wins"), 0);
  // Zero is also a value that can be stored, so has() is what separates an unset integer from one
  // set to 0.
  EXPECT_FALSE(prefs->has("Wins"));
  EXPECT_TRUE(prefs->entries().empty());
}

TEST_P(PrefsContract, EachKindReadsOnlyAsItself) {
  prefs->setString("PlayerExp", "1500");
  prefs->setInt("Wins", 7);
  EXPECT_EQ(prefs->getString("PlayerExp"), "1500");
  EXPECT_EQ(prefs->getInt("PlayerExp"), 0)
      << "a text is not an integer, even when it looks like one";
  EXPECT_EQ(prefs->getInt("Wins"), 7);
  // The mismatch is checked in both directions: asking for the wrong kind gives that kind's
  // default, not a conversion, while has() is true whatever the kind.
  EXPECT_EQ(prefs->getString("Wins"), "");
  EXPECT_TRUE(prefs->has("PlayerExp"));
  EXPECT_TRUE(prefs->has("Wins"));
}

TEST_P(PrefsContract, ASetReplacesTheOtherKind) {
  prefs->setString("level", "high");
  prefs->setInt("level", 3);
  EXPECT_EQ(prefs->getInt("level"), 3);
  EXPECT_EQ(prefs->getString("level"), "");
  prefs->setString("level", "again");
  EXPECT_EQ(prefs->getString("level"), "again");
  EXPECT_EQ(prefs->getInt("level"), 0);
  // Text and integer share one key space. Three sets of "level" must leave one entry, not one per
  // kind.
  ASSERT_EQ(prefs->entries().size(), 1u);
}

TEST_P(PrefsContract, KeysAreComparedExactly) {
  prefs->setString("Tutorial", "On");
  prefs->setString("tutorial", "lower");
  prefs->setString("Tutorial ", "trailing space");
  EXPECT_EQ(prefs->getString("Tutorial"), "On");
  EXPECT_EQ(prefs->getString("tutorial"), "lower");
  EXPECT_EQ(prefs->getString("Tutorial "), "trailing space");
  // The three stored keys differ only in case or in a trailing space. This fourth spelling was not
  // stored, so a store that ignored case would return a value here.
  EXPECT_EQ(prefs->getString("TUTORIAL"), "");
  EXPECT_EQ(prefs->entries().size(), 3u);
}

TEST_P(PrefsContract, OutsideTextIsStoredVerbatim) {
  // The pairs cover SQL quoting, LIKE and GLOB wildcards, the empty key, line breaks, multi-byte
  // UTF-8, embedded NULs and invalid UTF-8. The strings with NULs pass their length (3 + 1 + 6 =
  // 10 and 5 + 1 + 4 + 1 + 4 = 15), since a plain literal would stop at the first NUL.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a'; DROP TABLE prefs;--", "x' OR '1'='1"},
      {"Robert\"); DELETE FROM prefs; --", "\"); DROP TABLE prefs; --"},
      {"%_*?[]", "LIKE '%'"},
      {"", "the empty key is a key too"},
      {"MyDeck", "Fire_Imp Unit 1 2 1\nIce_Wall Unit 2 5 0\n"},
      {"playername", "J\xC3\xBCrgen \xF0\x9F\x94\xA5"},
      {std::string("nul\0inside", 10), std::string("value\0with\0nuls", 15)},
      {"bad-utf8", "\xFF\xFE\x80"},
  };
  // All pairs are written before the first is read back, so a key that was cut short or matched as
  // a pattern, and so overwrote another, shows up as a wrong value or as a smaller entry count.
  for (const auto& [key, value] : cases) prefs->setString(key, value);
  for (const auto& [key, value] : cases) EXPECT_EQ(prefs->getString(key), value) << key;
  EXPECT_EQ(prefs->entries().size(), cases.size());
}

TEST_P(PrefsContract, IntegersKeepTheirFullRange) {
  for (int32_t v :
       {std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()}) {
    prefs->setInt("n", v);
    EXPECT_EQ(prefs->getInt("n"), v);
  }
}

TEST_P(PrefsContract, KeysAndValuesOverTheirLimitsAreRefusedAndStoreNothing) {
  // Both limits are inclusive: a key or text of exactly the maximum length is stored and read back
  // whole, and one byte more is refused.
  const std::string longestKey(ek::kMaxPrefKeyBytes, 'k');
  const std::string longestText(ek::kMaxPrefTextBytes, 'v');
  prefs->setString("playername", "Ghost42");
  prefs->setInt("Wins", 3);
  prefs->setString(longestKey, "the longest key is a key");
  prefs->setString("MyDeck", longestText);
  EXPECT_EQ(prefs->getString("MyDeck"), longestText);
  EXPECT_EQ(prefs->getString(longestKey), "the longest key is a key");

  struct Case {
    const char* name;
    std::function<void()> write;
    const char* reason;
  };
  const std::string overKey(ek::kMaxPrefKeyBytes + 1, 'k');
  // The refused writes cover both setters for the key limit, and for the value limit one byte over
  // as well as a size far beyond it. Two of them aim at keys that already hold a value, so the
  // checks after the loop can see whether the old value survived.
  const Case cases[] = {
      {"text under a long key", [&] { prefs->setString(overKey, "x"); }, "key"},
      {"integer under a long key", [&] { prefs->setInt(overKey, 1); }, "key"},
      {"a value one byte over",
       [&] { prefs->setString("playername", std::string(ek::kMaxPrefTextBytes + 1, 'v')); },
       "value"},
      {"a 200 MB value", [&] { prefs->setString("Wins", std::string(200'000'000, 'v')); }, "value"},
  };
  for (const Case& c : cases) {
    try {
      c.write();
      ADD_FAILURE() << c.name << " was stored";
    } catch (const ek::PrefsError& e) {
      // The reason tells which of the two limits was hit, so a long key reported as a long value
      // would fail here.
      EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.name;
      EXPECT_THAT(e.what(), HasSubstr("at most")) << c.name;
    }
  }
  EXPECT_EQ(prefs->getString("playername"), "Ghost42") << "a refused write leaves the old value";
  EXPECT_EQ(prefs->getInt("Wins"), 3);
  EXPECT_FALSE(prefs->has(overKey));
  // The four are playername, Wins, the longest key and MyDeck; none of the refused writes may add
  // a fifth.
  EXPECT_EQ(prefs->entries().size(), 4u);
}

TEST_P(PrefsContract, DeleteAllRemovesEveryKey) {
  prefs->setString("1.6vReset", "false");
  prefs->setInt("Wins", 3);
  prefs->deleteAll();
  EXPECT_EQ(prefs->getString("1.6vReset"), "");
  EXPECT_EQ(prefs->getInt("Wins"), 0);
  EXPECT_TRUE(prefs->entries().empty());
  prefs->setString("Tutorial", "Off");  // logging out writes right after deleting
  EXPECT_EQ(prefs->getString("Tutorial"), "Off");
}

TEST_P(PrefsContract, EntriesAreSortedByKeyBytes) {
  prefs->setString("b", "2");
  prefs->setInt("B", 1);
  prefs->setString("\xC3\xA9", "e-acute sorts after ASCII");
  prefs->setInt("a", -4);
  // The order follows unsigned byte values: B is 0x42, a is 0x61, b is 0x62 and the accented
  // letter starts with 0xC3. Comparing signed chars would put that last key first. In an entry,
  // the field of the kind not in use stays empty or 0.
  const std::vector<ek::PrefEntry> expected = {
      {"B", ek::PrefKind::Int, "", 1},
      {"a", ek::PrefKind::Int, "", -4},
      {"b", ek::PrefKind::Text, "2", 0},
      {"\xC3\xA9", ek::PrefKind::Text, "e-acute sorts after ASCII", 0},
  };
  EXPECT_EQ(prefs->entries(), expected);
}

// Each TEST_P above runs once per kind of store. The last lambda turns the kind's name into the
// test's suffix, so a failure shows which store broke the shared contract.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsContract,
                         ::testing::Values(StoreKind{"Memory",
                                                     [](const TempDir&) {
                                                       return std::make_unique<ek::MemoryPrefs>();
                                                     }},
                                           StoreKind{"Sqlite",
                                                     [](const TempDir& d) {
                                                       return std::make_unique<ek::SqlitePrefs>(
                                                           (d / "prefs.sqlite").string());
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The SQLite file.

TEST(SqlitePrefs, ValuesSurviveReopening) {
  TempDir dir;
  const std::string path = (dir / "prefs.sqlite").string();
  {
    // The inner block closes the store before the file is opened again, so the values below come
    // from disk. "gone" changes kind before the close, to show that the replacement is stored and
    // not just held by the object.
    ek::SqlitePrefs prefs(path);
    prefs.setString("MyDeck", "deck");
    prefs.setInt("Wins", 12);
    prefs.setString("gone", "x");
    prefs.setInt("gone", 1);
  }
  ek::SqlitePrefs again(path);
  EXPECT_EQ(again.getString("MyDeck"), "deck");
  EXPECT_EQ(again.getInt("Wins"), 12);
  EXPECT_EQ(again.getInt("gone"), 1);
  EXPECT_EQ(again.getString("gone"), "");
}

TEST(SqlitePrefs, CreatesTheParentDirectories) {
  TempDir dir;
  // None of the three folders below the temporary one exists yet, so the store has to create the
  // whole chain before it can open the file.
  const fs::path path = dir / "a" / "b" / "emberkin" / "prefs.sqlite";
  ek::SqlitePrefs prefs(path.string());
  prefs.setInt("k", 5);
  EXPECT_TRUE(fs::is_regular_file(path));
}

TEST(SqlitePrefs, AcceptsAnEmptyFileAnEmptyDatabaseAndACompatibleTable) {
  TempDir dir;
  writeFile(dir / "empty.sqlite", "");
  rawSql(dir / "blank.sqlite", "PRAGMA user_version = 3");  // a database with no tables at all
  // The right columns in an ordinary rowid table work as well as ours.
  rawSql(dir / "rowid.sqlite",
         "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)");
  for (const char* name : {"empty.sqlite", "blank.sqlite", "rowid.sqlite"}) {
    const std::string path = (dir / name).string();
    {
      ek::SqlitePrefs prefs(path);
      // Each file stores its own name as the value. The second store, a temporary opened after the
      // first has closed, must read it back, which proves that the accepted file was really
      // written to.
      prefs.setString("k", name);
    }
    EXPECT_EQ(ek::SqlitePrefs(path).getString("k"), name);
  }
}

// A child process sets values, telling the parent after each set returns; it dies by SIGKILL
// with no chance to close or flush anything. Every value it reported must be in the file.
// `killAfter`: the parent kills the child after that many reports; 0 = the child kills itself
// right after its last set.
std::vector<int> setInChildThenKill(const std::string& path, int count, int killAfter) {
  // The pipe carries the index of each finished step from child to parent. It outlives the child,
  // so reports sent before the kill can still be read afterwards.
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // The child leaves through _exit or a signal and does not return into the test. Returning would
  // run the test's destructors in the child too, and TempDir would delete the directory the parent
  // is about to inspect.
  if (pid == 0) {
    ::close(fds[0]);
    try {
      ek::SqlitePrefs prefs(path);
      for (int i = 0; i < count; ++i) {
        prefs.setInt("n" + std::to_string(i), i);
        prefs.setString("s" + std::to_string(i), "value " + std::to_string(i));
        // The index is sent after both sets have returned, so a report of i vouches for "n" and
        // "s" alike. An int is small enough for a pipe to write whole, so the parent does not see
        // half a number.
        if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
      }
    } catch (...) {
      ::_exit(2);
    }
    ::raise(SIGKILL);
    ::_exit(4);
  }
  ::close(fds[1]);
  std::vector<int> reported;
  int i = 0;
  // The loop ends when the child is dead and the last write end of the pipe is closed. That is why
  // the parent closes its own copy first; otherwise read would block for good.
  while (::read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) {
    reported.push_back(i);
    // The equality sends the signal once, and the loop then goes on draining reports that were
    // already in the pipe. The result can therefore hold more than killAfter entries.
    if (killAfter > 0 && static_cast<int>(reported.size()) == killAfter) ::kill(pid, SIGKILL);
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The child's exit codes 2, 3 and 4 mean an exception, a failed report and a kill that did not
  // happen. Any normal exit fails here, because it would not have tested a sudden death.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  return reported;
}

TEST(SqlitePrefs, EveryReturnedSetSurvivesKillNine) {
  TempDir dir;
  const std::string path = (dir / "prefs.sqlite").string();
  const std::vector<int> reported = setInChildThenKill(path, 40, 0);
  // The child kills itself after its last report, so the count is exact: indexes 0 to 39.
  ASSERT_EQ(reported.size(), 40u);
  ek::SqlitePrefs prefs(path);
  for (int i : reported) {
    EXPECT_EQ(prefs.getInt("n" + std::to_string(i)), i);
    EXPECT_EQ(prefs.getString("s" + std::to_string(i)), "value " + std::to_string(i));
  }
}

TEST(SqlitePrefs, SetsReportedBeforeAKillFromOutsideSurvive) {
  TempDir dir;
  const std::string path = (dir / "prefs.sqlite").string();
  const std::vector<int> reported = setInChildThenKill(path, 100000, 25);
  // At least 25 and not exactly 25: the child keeps writing between its 25th report and the
  // arrival of the signal. The count of 100000 just keeps it busy until then.
  ASSERT_GE(reported.size(), 25u);
  ek::SqlitePrefs prefs(path);
  // Only reported indexes are checked. A set that was under way when the signal came may or may
  // not be in the file, and either is allowed.
  for (int i : reported) {
    EXPECT_EQ(prefs.getInt("n" + std::to_string(i)), i);
    EXPECT_EQ(prefs.getString("s" + std::to_string(i)), "value " + std::to_string(i));
  }
}

// Expects opening `path` to throw a PrefsError naming the path and containing `reason`.
void expectRefused(const fs::path& path, const std::string& reason) {
  try {
    // The constructor itself must do the refusing. An exception of another type is not caught here
    // and fails the test.
    ek::SqlitePrefs prefs(path.string());
    ADD_FAILURE() << path << " was opened; expected a refusal: " << reason;
  } catch (const ek::PrefsError& e) {
    EXPECT_THAT(e.what(), HasSubstr(path.string()));
    EXPECT_THAT(e.what(), HasSubstr(reason));
  }
}

// One file the store must refuse: how to build it at a given path, and a piece of the message that
// tells this refusal from the others.
struct BadFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* reason;
};

// A real store with enough rows to span many pages, then one page in the middle overwritten.
void makeCorruptStore(const fs::path& p) {
  {
    ek::SqlitePrefs prefs(p.string());
    // 300 values of 200 bytes are about 60,000 bytes before keys and overhead, well above the six
    // pages of 4096 bytes asserted below. The block then closes the store, so its file is complete
    // before it is read.
    for (int i = 0; i < 300; ++i)
      prefs.setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
  }
  std::string bytes = readFile(p);
  ASSERT_GT(bytes.size(), 6u * 4096);
  // Overwrites offsets 8200 to 12287, the third 4096-byte page except for its first 8 bytes. Those
  // hold the page type and cell count, so the page still looks like a b-tree page from its start
  // while its contents are nonsense. The bytes come from a formula, so each run damages the file
  // in the same way.
  for (size_t i = 2 * 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
  writeFile(p, bytes);
}

class SqlitePrefsRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(SqlitePrefsRefuses, WithAClearMessageAndLeavesTheFileAsItWas) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  GetParam().make(path);
  // Both snapshots are taken after the file has been built and before the store is tried. The
  // bytes show a change to the file itself, the listing a side file left next to it.
  const std::string before = readFile(path);
  const std::vector<std::string> filesBefore = listDir(dir.path());

  expectRefused(path, GetParam().reason);

  EXPECT_EQ(readFile(path), before) << "a refused file must not be changed";
  EXPECT_EQ(listDir(dir.path()), filesBefore) << "a refused file must not get journal or WAL files";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqlitePrefsRefuses,
    ::testing::Values(
        BadFile{"TextFile", [](const fs::path& p) { writeFile(p, "playername=Ghost42\nWins=3\n"); },
                "not an SQLite database"},
        BadFile{"OneByte", [](const fs::path& p) { writeFile(p, "x"); }, "not an SQLite database"},
        BadFile{"HeaderOnly",
                [](const fs::path& p) {
                  // The 16-byte signature, with its final NUL kept by the explicit length, plus 84
                  // zero bytes makes 100, the size of an SQLite header. The signature is right and
                  // the rest is not, so the file counts as damaged and not as some other format.
                  writeFile(p, std::string("SQLite format 3\0", 16) + std::string(84, '\0'));
                },
                "damaged"},
        BadFile{"BinaryNoise",
                [](const fs::path& p) {
                  std::string noise(8192, '\0');
                  // A multiplicative pattern stands in for random data, so the file is the same in
                  // each run. Its first byte is 0, so it cannot match the SQLite signature.
                  for (size_t i = 0; i < noise.size(); ++i)
                    noise[i] = static_cast<char>(i * 2654435761u >> 13);
                  writeFile(p, noise);
                },
                "not an SQLite database"},
        BadFile{"CorruptPage", makeCorruptStore, "damaged"},
        BadFile{"TruncatedStore",
                [](const fs::path& p) {
                  makeCorruptStore(p);  // any multi-page store will do; cut it short
                  std::string bytes = readFile(p);
                  // The store's size is a multiple of 4096, so half of it plus 100 bytes ends
                  // inside a page, and the header still describes the longer file.
                  bytes.resize(bytes.size() / 2 + 100);
                  writeFile(p, bytes);
                },
                "damaged"},
        BadFile{"WrongColumns", [](const fs::path& p) { rawSql(p, "CREATE TABLE prefs (a, b)"); },
                "wrong shape"},
        BadFile{"WrongKeyType",
                [](const fs::path& p) {
                  // The column names are the expected ones; the integer key alone makes the shape
                  // wrong, since text keys could not be stored in it.
                  rawSql(p,
                         "CREATE TABLE prefs (key INTEGER PRIMARY KEY, kind TEXT NOT NULL, value "
                         "NOT NULL)");
                },
                "wrong shape"},
        BadFile{"ExtraColumn",
                [](const fs::path& p) {
                  rawSql(p, "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value, extra)");
                },
                "wrong shape"},
        BadFile{"RowidTableOfTheWrongShape",
                [](const fs::path& p) {
                  // Without a kind column the table could not record whether a value is a text or
                  // an integer.
                  rawSql(p, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value)");
                },
                "wrong shape"},
        BadFile{"SomeoneElsesDatabase",
                [](const fs::path& p) {
                  // An intact database with someone's tables in it but no prefs table. Compare
                  // blank.sqlite above, which has no tables at all and is accepted.
                  rawSql(p, "CREATE TABLE scores (player TEXT, points INTEGER)");
                },
                "not a preferences store"},
        BadFile{"StoreWithATrigger",
                [](const fs::path& p) {
                  { ek::SqlitePrefs prefs(p.string()); }
                  // The table is the store's own and has the right shape, so the trigger is what
                  // must cause the refusal. With it in place, each insert would empty the table.
                  rawSql(p,
                         "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
                },
                "not a preferences store"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePrefs, AHandEditedIntegerReadsAsItselfOrAsUnset) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  { ek::SqlitePrefs prefs(path.string()); }
  struct Case {
    // An SQL literal pasted into the INSERT as it stands, so its quotes decide whether SQLite gets
    // a number, a text or a blob.
    const char* sqlValue;
    int32_t reads;
  };
  // Whole numbers within 32 bits read as themselves. One past either end reads as 0 and does not
  // wrap: 2147483648 must not become -2147483648. Fractions are not cut (3.9 is not 3), and texts
  // are not parsed, not even '42'.
  const Case cases[] = {
      {"-5", -5},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"9223372036854775807", 0},
      {"3.9", 0},
      {"1e30", 0},
      {"'12abc'", 0},
      {"'42'", 0},
      {"'abc'", 0},
      {"x'00ff'", 0},
  };
  std::string sql;
  // The rows are k0 to k10, all marked 'int', so the stored value alone decides what is read.
  for (size_t i = 0; i < std::size(cases); ++i)
    sql += "INSERT INTO prefs VALUES ('k" + std::to_string(i) + "', 'int', " + cases[i].sqlValue +
           ");";
  rawSql(path, sql);
  ek::SqlitePrefs prefs(path.string());
  const std::vector<ek::PrefEntry> entries = prefs.entries();
  // A value that reads as 0 still counts as an entry; it is not dropped from the dump.
  ASSERT_EQ(entries.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].sqlValue);
    const std::string key = "k" + std::to_string(i);
    EXPECT_EQ(prefs.getInt(key), cases[i].reads);
    // Entries are sorted by key bytes, which puts k10 before k2, so the row is looked up by key
    // and not by its index.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const ek::PrefEntry& e) { return e.key == key; });
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(it->number, cases[i].reads) << "the dump reads it as the game does";
  }
}

TEST(SqlitePrefs, RefusesADirectory) {
  TempDir dir;
  fs::create_directory(dir / "prefs.sqlite");
  expectRefused(dir / "prefs.sqlite", "is a directory");
  // The refusal must not have created a database or side file inside the directory.
  EXPECT_TRUE(fs::is_empty(dir / "prefs.sqlite"));
}

// Tries to open `path` as the unprivileged user `nobody` (tests run as root here, and root
// reads and writes any file); returns the refusal's message, or nullopt if the open succeeded.
std::optional<std::string> openAsNobody(const fs::path& path) {
  // The open happens in a child because dropping root cannot be undone in the process that does
  // it. The pipe brings back the message, and the exit code the outcome: 0 for refused, 1 for
  // opened, 2 when the user could not be changed.
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // The group goes first: once the user id is no longer root's, the process may not change its
    // group.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    try {
      ek::SqlitePrefs prefs(path.string());
    } catch (const ek::PrefsError& e) {
      const std::string msg = e.what();
      (void)!::write(fds[1], msg.data(), msg.size());
      ::_exit(0);
    }
    ::_exit(1);
  }
  ::close(fds[1]);
  std::string msg;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) msg.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit code 1 passes this check on purpose. It means the file was opened, which the function
  // reports as nullopt for the caller to judge.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not drop privileges";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return msg;
  return std::nullopt;
}

TEST(SqlitePrefs, RefusesUnreadableAndUnwritableFiles) {
  TempDir dir;
  // mkdtemp makes the folder accessible to its owner alone. Others get read and enter rights here,
  // so that the refusals come from the files or from the missing write right, not from a path that
  // cannot be reached.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  struct Case {
    const char* name;
    // perms::unknown marks the case in which no file is created beforehand, so the store would
    // have to make a new one.
    fs::perms perms;
    const char* reason;
  };
  const fs::perms everyone = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::group_write |
                             fs::perms::others_read | fs::perms::others_write;
  // The folder is the test's and only its owner may write in it, so for `nobody` it is a
  // read-only folder: a store in it cannot keep its write-ahead log next to it.
  const std::string folderReason = "its folder '" + dir.path().string() + "' is not writable";
  // Each case leaves one obstacle to be named: no read right, no write right on the file, or a
  // folder closed to new files. The reasons are bare pointers, two of them into folderReason,
  // which therefore has to outlive the array.
  const Case cases[] = {
      {"unreadable.sqlite", fs::perms::none, "cannot be read"},
      {"readonly.sqlite", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
       "not writable"},
      {"writable-in-readonly-folder.sqlite", everyone, folderReason.c_str()},
      {"new-in-readonly-folder.sqlite", fs::perms::unknown, folderReason.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / c.name;
    if (c.perms != fs::perms::unknown) {
      {
        // The store is created and closed by the test's own user before its permissions are
        // narrowed; it is a valid store, so its contents give no ground for refusal.
        ek::SqlitePrefs prefs(path.string());
        prefs.setString("playername", "Ghost7");
      }
      fs::permissions(path, c.perms);
    }
    const std::string before = readFile(path);
    // For the case without a file, the contents read as empty before and after, so this listing is
    // what shows that the refused open did not create one.
    const std::vector<std::string> filesBefore = listDir(dir.path());
    const std::optional<std::string> msg = openAsNobody(path);
    ASSERT_TRUE(msg.has_value()) << c.name << " was opened";
    EXPECT_THAT(*msg, HasSubstr(path.string()));
    EXPECT_THAT(*msg, HasSubstr(c.reason));
    if (std::string(c.reason) != "cannot be read") {
      EXPECT_THAT(*msg, Not(HasSubstr("cannot be read")))
          << "only the unreadable file is reported as unreadable";
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(listDir(dir.path()), filesBefore);
  }
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because the memory getenv points to may change once the variable is
    // set again. The name is kept as a pointer, so it must outlive the object; string literals do.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set before. It is then removed rather than set
    // to an empty string, which is a different state.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultPrefsPath, FollowsTheXdgDataDirectory) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // Only an absolute XDG_DATA_HOME is followed. Unset, empty and relative values all fall back to
  // .local/share under HOME.
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/emberkin/prefs.sqlite"},
      {nullptr, "/home/p", "/home/p/.local/share/emberkin/prefs.sqlite"},
      {"", "/home/p", "/home/p/.local/share/emberkin/prefs.sqlite"},
      {"relative/dir", "/home/p", "/home/p/.local/share/emberkin/prefs.sqlite"},
  };
  for (const Case& c : cases) {
    // Both overrides last for one pass of the loop and are undone before the next, so no case sees
    // the environment of the one before it.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(ek::defaultPrefsPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
