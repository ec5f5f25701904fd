// The moves command against the rules themselves: on a set of boards every drag a finger could
// make (each hand card and unit onto each slot, card and god) is tried on a fresh copy of the
// board, and the drags the game accepts are exactly the drags the list names.
#include <set>

#include "tests/automation_board_fixture.hpp"

namespace {

using boardtool::Board;
using boardtool::Card;
using boardtool::spell;
using boardtool::unit;
using nlohmann::json;

// The mana cost stays at the default of 1. The birth keyword is what sets this unit apart from one
// made by unit(), which keeps the default "Sleep".
json awakeUnit(int health, int damage, const std::string& cls = "BasicDmg") {
  Card c;
  c.health = health;
  c.damage = damage;
  c.birth = "Awake";
  c.cls = cls;
  return c.line();
}

// Each entry is a name and a setup description. The numbers sit on both sides of a rule: with 3
// mana on the first board the Sheep spell at 3 can just be paid for and the unit at 4 cannot, and
// on the second board 2 mana covers the healer at 2 but not the AddDmg spell at 3.
std::vector<std::pair<std::string, json>> boards() {
  Card periodic;
  periodic.type = "Periodic";
  periodic.cls = "StealMana";
  periodic.value = 1;
  return {
      {"placements, spells and attacks on an open board",
       {{"round", 3},
        {"sides",
         {{"A",
           {{"mana", 3},
            {"hand",
             {unit(1, 2, 1), unit(4, 5, 5), spell("SpellDmg", 2), spell("AddShield", 1),
              spell("Sheep", 0, 3)}},
            {"battlefield", {nullptr, nullptr, unit(1, 3, 2)}}}},
          {"B",
           {{"hand", {unit(1, 1, 1), spell("SpellDmg", 1)}},
            {"battlefield", {unit(1, 2, 2), nullptr, nullptr, nullptr, nullptr, unit(1, 4, 1)}}}}}}}},
      {"an enemy taunt, a cloner, a healer and units that may not attack",
       {{"round", 5},
        {"sides",
         {{"A",
           {{"mana", 2},
            {"hand", {spell("Healer", 2), spell("AddDmg", 1, 3), unit(2, 1, 1)}},
            {"battlefield",
             {unit(1, 3, 2), unit(1, 2, 2, "Joker"), {{"card", unit(1, 3, 3)}, {"mayAct", false}},
              periodic.line(), unit(1, 2, 1, "Healer")}}}},
          {"B",
           {{"battlefield",
             {unit(1, 2, 1), nullptr, nullptr, unit(1, 6, 1, "Taunt", "Wall"), unit(1, 1, 4)}}}}}}}},
      {"a full own battlefield and an empty enemy one",
       {{"round", 7},
        {"sides",
         {{"A",
           {{"mana", 10},
            {"hand", {unit(1, 1, 1), spell("SpellDmg", 1), spell("Healer", 1)}},
            {"battlefield",
             {awakeUnit(2, 1), awakeUnit(2, 1, "Taunt"), awakeUnit(2, 1, "HeroDmg"),
              unit(1, 1, 1), unit(1, 1, 1), unit(1, 1, 1), unit(1, 1, 1), unit(1, 1, 1)}}}},
          {"B", {{"god", 25}}}}}}},
  };
}

// Every place a finger can aim at on side A's client.
std::vector<std::string> aims(const json& st) {
  std::vector<std::string> out;
  // A slot is aimed at by its index, and a card in it by "/0" after that: an empty slot 2 gives
  // "BattlefieldA/2", a filled one "BattlefieldA/2/0". The holder's index in the state must
  // therefore be the slot number, with empty slots present as null.
  auto holder = [&](const std::string& name, const json& slots) {
    for (size_t i = 0; i < slots.size(); ++i)
      out.push_back(name + "/" + std::to_string(i) + (slots[i].is_null() ? "" : "/0"));
  };
  holder("BattlefieldA", st["sides"]["A"]["battlefield"]);
  holder("Battlefield_RemoteA", st["sides"]["B"]["battlefield"]);
  out.push_back("godA");
  out.push_back("god_RemoteA");
  holder("PlayerDeckA", st["sides"]["A"]["hand"]);
  holder("PlayerDeck_RemoteA", st["sides"]["B"]["hand"]);
  return out;
}

// The cards a finger can press: side A's hand cards and units.
std::vector<std::string> sources(const json& st) {
  std::vector<std::string> out;
  for (const char* where : {"hand", "battlefield"}) {
    const json& slots = st["sides"]["A"][where];
    // Empty slots are skipped but still counted, so a lone card in hand slot 5 gives
    // "PlayerDeckA/5/0".
    for (size_t i = 0; i < slots.size(); ++i)
      if (!slots[i].is_null())
        out.push_back(std::string(std::string_view(where) == "hand" ? "PlayerDeckA/" : "BattlefieldA/") +
                      std::to_string(i) + "/0");
  }
  return out;
}

TEST(AutomationMoves, TheListHoldsExactlyTheDragsTheGameAccepts) {
  for (const auto& [name, board] : boards()) {
    SCOPED_TRACE(name);
    Board b;
    b.setup(board);
    const json listed = b.moves();
    ASSERT_TRUE(listed["ok"].get<bool>()) << listed.dump();
    EXPECT_EQ(listed["side"], "A");
    std::set<std::pair<std::string, std::string>> expected;
    bool endTurnListed = false;
    for (auto& m : listed["moves"]) {
      if (m["kind"] == "tap") {
        // The last tap entry decides this flag, so a second tap listed after the end of the turn
        // with another path would turn it false and fail the check below.
        endTurnListed = m["path"] == "EndTurnButton";
        continue;
      }
      // The pair uses "over" and not "to", because the drag's reply reports "over" too. Different
      // aims that end over the same thing then count as one move in both sets.
      expected.emplace(m["from"].get<std::string>(), m["over"].get<std::string>());
    }
    EXPECT_TRUE(endTurnListed) << listed.dump();
    // What the board looks like when no move is made, for telling a made move from a refused one.
    b.settle();
    // Only the sides are kept for the comparison. Values outside them, such as the timer, would
    // differ without a move having been made.
    const json still = b.state()["sides"];
    const json start = b.setup(board)["state"];
    std::set<std::pair<std::string, std::string>> accepted;
    int tried = 0;
    for (const auto& from : sources(start))
      for (const auto& to : aims(start)) {
        // The board is rebuilt before each try, so a move that was accepted cannot change what the
        // next drag meets.
        b.setup(board);
        json r = b.drag(from, to);
        // An ok reply says that the drag was carried out, not that the game took the move.
        // Acceptance is read from the change in the sides after the sequences have played out.
        ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
        b.settle();
        ++tried;
        if (b.state()["sides"] != still) accepted.emplace(from, r["over"].get<std::string>());
      }
    // A tap makes no move but the end of the turn: a tap on any card or place changes nothing.
    for (const auto& path : aims(start)) {
      b.setup(board);
      ASSERT_TRUE(b.tap(path)["ok"].get<bool>());
      b.settle();
      EXPECT_EQ(b.state()["sides"], still) << "a tap on " << path << " made a move";
    }
    // Together with the check that follows, this keeps the two comparisons from passing on empty
    // lists.
    EXPECT_GT(tried, 50);
    EXPECT_FALSE(accepted.empty());
    // Both directions are needed: this loop finds moves listed but refused, the next one finds
    // moves accepted but missing from the list.
    for (auto& m : expected)
      EXPECT_TRUE(accepted.count(m)) << "listed but refused: " << m.first << " -> " << m.second;
    for (auto& m : accepted)
      EXPECT_TRUE(expected.count(m)) << "accepted but not listed: " << m.first << " -> " << m.second;
  }
}

// The test above tries its own aims and compares by "over". Here the list's own "from" and "to"
// are used as a caller would use them, and the drag must end over what the entry promised.
TEST(AutomationMoves, EveryListedMoveIsAcceptedByItsOwnDrag) {
  for (const auto& [name, board] : boards()) {
    SCOPED_TRACE(name);
    Board b;
    b.setup(board);
    b.settle();
    const json still = b.state()["sides"];
    // Settling has let time run on the board, so it is built again before the list is read. The
    // moves then belong to the same fresh board that each drag below starts from.
    b.setup(board);
    const json list = b.moves()["moves"];
    for (auto& m : list) {
      if (m["kind"] != "drag") continue;
      b.setup(board);
      json r = b.drag(m["from"], m["to"]);
      EXPECT_EQ(r["over"], m["over"]) << m.dump();
      b.settle();
      EXPECT_NE(b.state()["sides"], still) << "refused: " << m.dump();
    }
  }
}

TEST(AutomationMoves, TheEndTurnTapEndsTheTurnAndTheBotsTurnListsNothing) {
  Board b;
  b.setup(boards().front().second);
  json r = b.tap("EndTurnButton");
  ASSERT_TRUE(r["ok"].get<bool>());
  // The wait is short so that the list is asked for while the bot's turn is still running. A
  // longer one could let the turn pass back to side A.
  b.settle(0.2);
  json m = b.moves();
  EXPECT_EQ(m["side"], "B");
  EXPECT_FALSE(m["myTurn"].get<bool>());
  EXPECT_TRUE(m["moves"].empty()) << m.dump();
}

// The plain match is used because Board starts a match in its constructor, so the command has to
// be registered by hand. Having no match is no error here: the reply is ok with a null side and an
// empty list, whereas the setup command refuses in the same situation.
TEST(AutomationMoves, NothingIsListedOutsideAMatch) {
  matchtest::Match menu;
  emberkin::Automation automation(*menu.client);
  emberkin::addMovesCommand(automation, *menu.client);
  json r = json::parse(automation.handle(R"({"cmd":"moves"})"));
  ASSERT_TRUE(r["ok"].get<bool>());
  EXPECT_TRUE(r["side"].is_null());
  EXPECT_TRUE(r["moves"].empty());
}

}  // namespace
