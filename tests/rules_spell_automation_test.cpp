// Spells through the automation interface of the real program: a quick bot match with a stored
// deck of spells, cast by the same drags a finger makes, read back with "state".
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cards/catalogue.hpp"
#include "tests/game_process.hpp"

namespace {

using nlohmann::json;

std::string catalogueLine(const std::string& name) {
  auto cat = emberkin::loadCatalogue();
  for (auto& l : cat.value().lines)
    if (l.rfind(name + " ", 0) == 0) return l;
  throw std::runtime_error("no card " + name);
}

// A prefs file of its own for each match, removed afterwards.
struct PrefsFile {
  std::string path;
  explicit PrefsFile(const char* tag)
      : path((std::filesystem::temp_directory_path() /
              ("emberkin_spells_" + std::string(tag) + "_" + std::to_string(getpid()) + ".sqlite"))
                 .string()) {
    std::filesystem::remove(path);
  }
  ~PrefsFile() { std::filesystem::remove(path); }
};

// Stores a deck of twelve copies of one card, then starts the quick bot match on that store
// and waits until the opening hands are dealt.
struct SpellMatch {
  PrefsFile prefs;
  std::unique_ptr<gametest::GameProcess> game;

  SpellMatch(const char* tag, const std::string& cardName) : prefs(tag) {
    std::string deck;
    for (int i = 0; i < 12; ++i) deck += (i ? "\n" : "") + catalogueLine(cardName);
    {
      gametest::GameProcess setup({"--headless", "--prefs", prefs.path});
      EXPECT_EQ(setup.send({{"cmd", "setpref"}, {"key", "MyDeck"}, {"value", deck}})["ok"], true);
      setup.send({{"cmd", "quit"}});
      setup.wait();
    }
    game = std::make_unique<gametest::GameProcess>(std::vector<std::string>{
        "--headless", "--seed", "3", "--prefs", prefs.path, "--quick-match", "bot"});
    game->send({{"cmd", "advance"}, {"seconds", 12}});
  }
  json state() { return game->send({{"cmd", "state"}})["state"]; }
  /// The slot index of the first card in the local hand; -1 when the hand is empty.
  int firstHandSlot() {
    const json hand = state()["sides"]["A"]["hand"];
    for (size_t i = 0; i < hand.size(); ++i)
      if (!hand[i].is_null()) return static_cast<int>(i);
    return -1;
  }
  json drag(const std::string& from, const std::string& to) {
    return game->send({{"cmd", "drag"}, {"from", from}, {"to", to}});
  }
};

}  // namespace

// A damage spell (2 damage, cost 1) dragged onto the enemy god in the first turn lowers the
// god's health by its value and the mana by its cost; the spell leaves the hand.
TEST(RulesSpellAutomation, DamageSpellOnTheEnemyGod) {
  SpellMatch m("bolt", "Spark_Bolt");
  json before = m.state();
  ASSERT_EQ(before["inMatch"], true);
  ASSERT_EQ(before["sides"]["A"]["mana"], 1);
  ASSERT_EQ(before["sides"]["B"]["god"], 30);
  const int slot = m.firstHandSlot();
  ASSERT_GE(slot, 0);
  const int inHand = before["sides"]["A"]["handCount"];
  json r = m.drag("PlayerDeckA/" + std::to_string(slot) + "/0", "god_RemoteA");
  ASSERT_EQ(r["ok"], true) << r.dump();
  json after = m.state();
  EXPECT_EQ(after["sides"]["B"]["god"], 28);
  EXPECT_EQ(after["sides"]["A"]["mana"], 0);
  m.game->send({{"cmd", "advance"}, {"seconds", 3}});
  EXPECT_EQ(m.state()["sides"]["A"]["handCount"], inHand - 1);
  json prefs = m.game->send({{"cmd", "prefs"}})["prefs"];
  EXPECT_EQ(prefs["SpellCardsUsed"], 1);
}

// A spell that costs more than the mana left (cost 3 against 1) dragged onto the enemy god
// goes back to its slot and changes nothing.
TEST(RulesSpellAutomation, UnaffordableSpellChangesNothing) {
  SpellMatch m("lance", "Ember_Lance");
  json before = m.state();
  ASSERT_EQ(before["sides"]["A"]["mana"], 1);
  const int slot = m.firstHandSlot();
  ASSERT_GE(slot, 0);
  json r = m.drag("PlayerDeckA/" + std::to_string(slot) + "/0", "god_RemoteA");
  ASSERT_EQ(r["ok"], true) << r.dump();
  m.game->send({{"cmd", "advance"}, {"seconds", 1.5}});
  json after = m.state();
  EXPECT_EQ(after["sides"]["B"]["god"], 30);
  EXPECT_EQ(after["sides"]["A"]["mana"], 1);
  EXPECT_EQ(after["sides"]["A"]["hand"], before["sides"]["A"]["hand"]);
  json prefs = m.game->send({{"cmd", "prefs"}})["prefs"];
  EXPECT_FALSE(prefs.contains("SpellCardsUsed"));
}
