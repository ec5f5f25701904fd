// What the real program does with a damaged write-ahead log beside its preferences file, as the
// README tells it: it starts as usual, the values whose commits sit in the damaged part of the
// log (and every later one) are gone, everything committed before them stays, and the store
// takes new values again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/game_process.hpp"

namespace {

using Json = nlohmann::json;

// Writes three values and is killed before it can fold the log into the file.
void writeThenDie(const std::string& prefs) {
  gametest::GameProcess game({"--headless", "--prefs", prefs, "--seed", "3"});
  for (auto& [key, value] : {std::pair<const char*, Json>{"Wins", 3},
                             {"playername", "Ghost"},
                             {"Later", "the last write"}})
    ASSERT_EQ(game.send(Json{{"cmd", "setpref"}, {"key", key}, {"value", value}})["ok"], true);
  game.killHard();
}

long fileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

}  // namespace

TEST(PrefsWriteAheadLog, ADamagedLastCommitIsDroppedAndEverythingBeforeItKept) {
  const std::string prefs = gametest::tempPath("prefs.sqlite"), wal = prefs + "-wal";
  writeThenDie(prefs);
  const long size = fileSize(wal);
  ASSERT_GT(size, 4096) << "the values should still be in the write-ahead log";
  {
    // Scribble over the last commit's page, as a torn write or a bad sector would.
    std::fstream f(wal, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(size - 100);
    f << "scribbled over";
  }

  gametest::GameProcess game({"--headless", "--prefs", prefs, "--seed", "3"});
  Json stored = game.send(Json{{"cmd", "prefs"}})["prefs"];
  EXPECT_EQ(stored.value("Wins", 0), 3);
  EXPECT_EQ(stored.value("playername", ""), "Ghost");
  EXPECT_FALSE(stored.contains("Later")) << stored.dump();
  EXPECT_EQ(game.send(Json{{"cmd", "setpref"}, {"key", "Later"}, {"value", "again"}})["ok"], true);
  EXPECT_EQ(game.send(Json{{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(game.wait(), 0);

  gametest::GameProcess again({"--headless", "--prefs", prefs, "--seed", "3"});
  EXPECT_EQ(again.send(Json{{"cmd", "prefs"}})["prefs"].value("Later", ""), "again");
}

TEST(PrefsWriteAheadLog, ALogOfGarbageLosesEveryValueSinceTheLastCheckpointUnreported) {
  const std::string prefs = gametest::tempPath("prefs.sqlite"), wal = prefs + "-wal";
  writeThenDie(prefs);
  const long size = fileSize(wal);
  ASSERT_GT(size, 0);
  {
    std::ofstream f(wal, std::ios::binary | std::ios::trunc);
    f << std::string(static_cast<size_t>(size), '\x5a');
  }

  gametest::GameProcess game({"--headless", "--prefs", prefs, "--seed", "3"});
  Json stored = game.send(Json{{"cmd", "prefs"}})["prefs"];
  EXPECT_FALSE(stored.contains("Wins")) << stored.dump();
  EXPECT_FALSE(stored.contains("playername")) << stored.dump();
  EXPECT_EQ(game.send(Json{{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(game.wait(), 0);
}
