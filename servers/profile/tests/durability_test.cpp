// What the SQLite file keeps: every acknowledged write through a kill -9, and older schemas
// migrated in place without losing profiles.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "servers/profile/tests/profile_api.hpp"

namespace servertest {
namespace {

// Eight threads each raise their own player's Wins by one per request, noting the number before
// sending it and again once a 200 comes back. The kill can fall between commit and reply, so the
// file may be one write ahead of the last acknowledgement: with 57 acknowledged and 58 sent, 57
// and 58 both pass, while 56 is a lost write.
TEST(ProfileServerDurability, AKillDuringABurstOfWritesLosesNoAcknowledgedWrite) {
  TempDir db;
  const std::vector<std::string> args{"--sqlite", (db.path() / "p.sqlite").string(), "--rate",
                                      "0"};
  constexpr int kWriters = 8;
  // Filled completely before the first thread starts and only read afterwards, so the writers
  // share it without a lock.
  std::vector<std::pair<std::string, std::string>> players;  // id, token
  // Sized once here, because atomics can be neither copied nor moved and the vector could not grow
  // later. Both counters start at zero.
  std::vector<std::atomic<long long>> acknowledged(kWriters);
  std::vector<std::atomic<long long>> sent(kWriters);
  {
    // The inner scope ends the killed server's objects before a second server opens the same file.
    ServerProcess server(args);
    ProfileApi api(server);
    for (int i = 0; i < kWriters; ++i) {
      const auto j = api.signIn("Writer" + std::to_string(i), "long enough").json();
      players.emplace_back(j["id"], j["token"]);
    }
    std::atomic<bool> go{true}, killing{false};
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i)
      writers.emplace_back([&, i] {
        ProfileApi mine(server);
        for (long long wins = 1; go; ++wins) {
          // Must come before the request: a write stored by a server that died before replying
          // would otherwise exceed the upper bound checked below.
          sent[i] = wins;
          // Level and Wins get the same number in one upload, so a half-applied write would show
          // as a difference between them.
          const Answer a = mine.post(
              profileForm("Writer" + std::to_string(i), players[i].first, {wins, 1, wins}),
              players[i].second);
          if (a.status != 200) {  // the server is gone
            if (!killing) ADD_FAILURE() << "write refused while the server ran: " << a.status << " " << a.body;
            return;
          }
          acknowledged[i] = wins;
        }
      });
    // Let the burst run, then kill the server in the middle of it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Only writer 0 is watched; the time limit keeps a stalled server from hanging the test.
    while (acknowledged[0] < 50 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Set before the signal, so that a writer whose request fails because of the kill already sees
    // the flag and does not report a failure.
    killing = true;
    EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);
    go = false;
    // The threads hold the server, the flags and the counters by reference, so they must end
    // before this scope does.
    for (auto& t : writers) t.join();
  }
  ServerProcess again(args);
  ProfileApi api(again);
  long long total = 0;
  for (int i = 0; i < kWriters; ++i) {
    SCOPED_TRACE(i);
    const auto p = firstPlayer(api.getPlayer(players[i].first));
    if (!p.is_object()) {
      // Only a writer that never got a write through may find nothing.
      EXPECT_EQ(acknowledged[i].load(), 0);
      continue;
    }
    // The reply carries its integers as strings, hence the conversion before comparing.
    const long long stored = std::stoll(p["Wins"].get<std::string>());
    EXPECT_GE(stored, acknowledged[i].load());
    EXPECT_LE(stored, sent[i].load());
    EXPECT_EQ(p["level"], p["Wins"]);  // one write is whole or not there
    total += acknowledged[i];
    // The session survived the crash too.
    EXPECT_EQ(api.post(profileForm("Writer" + std::to_string(i), players[i].first, {0}),
                       players[i].second)
                  .status,
              200);
  }
  // Guards against an empty success, since the bounds also hold when nothing was written. If
  // writer 0 reached exactly 50, the other seven must add at least 31 to pass 80.
  EXPECT_GT(total, 8 * 10);
}

// Creates the file if it is missing and runs all the statements in `sql`, stopping at the first
// error. A failed ASSERT here returns from this helper only, and the calling test goes on.
void execSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  // The message stays null on success, which sqlite3_free accepts.
  sqlite3_free(err);
  sqlite3_close(db);
}

TEST(ProfileServerSchema, AFileOfTheFirstSchemaIsMigratedWithItsProfiles) {
  TempDir db;
  const std::string path = (db.path() / "old.sqlite").string();
  // A file as the first release of the server left it: profiles only, no accounts.
  execSql(path,
          "CREATE TABLE meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
          "INSERT INTO meta VALUES('schema_version', 1);"
          "CREATE TABLE profiles (seq INTEGER PRIMARY KEY, \"name\" TEXT NOT NULL, "
          "\"id\" TEXT NOT NULL UNIQUE, \"level\" BIGINT NOT NULL, \"pLevel\" BIGINT NOT NULL, "
          "\"Wins\" BIGINT NOT NULL, \"MatchesPlayed\" BIGINT NOT NULL, "
          "\"HighestDamageDone\" BIGINT NOT NULL, \"HighestDamageRecieved\" BIGINT NOT NULL, "
          "\"SpellCardsUsed\" BIGINT NOT NULL, \"TauntsDropped\" BIGINT NOT NULL, "
          "\"LongestMatchTime\" BIGINT NOT NULL, \"ShortestMatchTime\" BIGINT NOT NULL, "
          "\"LongestWinStreak\" BIGINT NOT NULL, \"BotMatches\" BIGINT NOT NULL);"
          "CREATE INDEX profiles_by_wins ON profiles(\"Wins\" DESC, \"id\");"
          "INSERT INTO profiles VALUES(NULL, 'Old Timer', '1000000000000001', 900, 9, 40, 60, "
          "1, 2, 3, 4, 5, 6, 7, 8);");
  ServerProcess server({"--sqlite", path, "--rate", "0"});
  ProfileApi api(server);
  const auto p = firstPlayer(api.getPlayer("1000000000000001"));
  ASSERT_TRUE(p.is_object());
  EXPECT_EQ(p["name"], "Old Timer");
  // BotMatches is the last column and the inserted row ends in 8, so a migration that shifted or
  // dropped a column would show here.
  EXPECT_EQ(p["BotMatches"], "8");
  auto h = api.http().Get("/health");
  ASSERT_TRUE(h);
  EXPECT_EQ(nlohmann::json::parse(h->body)["schema"], 3);
  // The second schema's tables are there: sign-in works.
  EXPECT_EQ(api.signIn("Newcomer", "long enough").status, 200);
}

TEST(ProfileServerSchema, AFileOfANewerSchemaIsLeftAlone) {
  TempDir db;
  const std::string path = (db.path() / "new.sqlite").string();
  execSql(path,
          "CREATE TABLE meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
          "INSERT INTO meta VALUES('schema_version', 99);");
  // A server that refuses to start surfaces as a runtime_error from the ServerProcess constructor,
  // and its text must name the version conflict, not just any failed start.
  try {
    ServerProcess server({"--sqlite", path});
    FAIL() << "the server started on a newer schema";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("newer than this server's 3"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace servertest
