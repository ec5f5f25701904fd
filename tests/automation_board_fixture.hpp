#pragma once
// A bot match in the test process driven only through the automation interface (state, moves,
// setup, drag, tap), with card lines written from a few numbers, for the setup and moves tests.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/common/automation.hpp"
#include "apps/common/boardSetup.hpp"
#include "apps/common/legalMoves.hpp"
#include "apps/common/stateCommand.hpp"
#include "tests/match_fixture.hpp"

namespace boardtool {

using nlohmann::json;

/// A card line of the catalogue's form from the numbers and keywords a case cares about.
struct Card {
  std::string name = "Test_Unit";
  std::string type = "Unit";
  int mana = 1, health = 3, damage = 2;
  std::string birth = "Sleep";
  std::string cls = "BasicDmg";
  int value = 0;
  std::string onAttack = "Normal", onHit = "Normal";
  std::string line() const {
    return name + " " + type + " whelp " + std::to_string(mana) + " " + std::to_string(health) +
           " " + std::to_string(damage) + " " + birth + " None None " + cls + " " +
           std::to_string(value) + " " + onAttack + " " + onHit + " None Word Desc 1 Story 1";
  }
};

inline std::string unit(int mana, int health, int damage, const std::string& cls = "BasicDmg",
                        const std::string& name = "Test_Unit") {
  Card c;
  c.name = name;
  c.mana = mana;
  c.health = health;
  c.damage = damage;
  c.cls = cls;
  return c.line();
}
inline std::string spell(const std::string& cls, int value, int mana = 1,
                         const std::string& name = "Test_Spell") {
  Card c;
  c.name = name;
  c.type = "Spell";
  c.mana = mana;
  c.health = 0;
  c.damage = 0;
  c.cls = cls;
  c.value = value;
  return c.line();
}

struct Board : matchtest::Match {
  std::unique_ptr<emberkin::Automation> automation;

  explicit Board(uint64_t seed = 11) : Match(seed) {
    start();
    advance(12.0);  // set-up and the opening deal
    automation = std::make_unique<emberkin::Automation>(*client);
    emberkin::addStateCommand(*automation, *client);
    emberkin::addMovesCommand(*automation, *client);
    emberkin::addSetupCommand(*automation, *client);
  }
  json send(const json& cmd) { return json::parse(automation->handle(cmd.dump())); }
  json setup(const json& board) {
    json r = send({{"cmd", "setup"}, {"board", board}});
    EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
    return r;
  }
  json state() { return send({{"cmd", "state"}})["state"]; }
  json moves() { return send({{"cmd", "moves"}}); }
  json drag(const std::string& from, const std::string& to) {
    return send({{"cmd", "drag"}, {"from", from}, {"to", to}});
  }
  json tap(const std::string& path) { return send({{"cmd", "tap"}, {"path", path}}); }
  /// Lets the move's own sequences (a run and return, a death, a spell's flight) play out.
  void settle(double seconds = 2.5) { client->advanceFast(seconds); }
};

}  // namespace boardtool
