// The card rules through the real program's automation interface, in a quick bot match: a
// finger's drags place, refuse and attack exactly as the rules say, and nothing starts during
// the opponent's turn.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/prefs.hpp"
#include "tests/game_process.hpp"

namespace {

using nlohmann::json;

// Twelve copies of the catalogue's first "Awake" unit costing 1 ("Ashfoot_Scout"): whatever the
// shuffle, the opening hand holds cards that can be placed in round 1 and attack at once.
std::string awakeDeck(std::string& name, int& damage) {
  // Read from the source tree, the path being a compile-time macro. If the file cannot be opened
  // the loop does not run and the result is empty.
  std::ifstream in(std::string(EMBERKIN_SOURCE_DIR) + "/assets/AllCards");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::vector<std::string> fields;
    for (std::string w; f >> w;) fields.push_back(w);
    // The field count is tested first, which is what makes the indexed reads after it valid.
    if (fields.size() == 19 && fields[1] == "Unit" && fields[3] == "1" && fields[6] == "Awake" &&
        fields[9] == "BasicDmg") {
      // The catalogue writes names with underscores and the game state shows spaces, so
      // "Ashfoot_Scout" becomes "Ashfoot Scout" for the comparison.
      name = fields[0];
      for (auto& c : name)
        if (c == '_') c = ' ';
      damage = std::stoi(fields[5]);
      std::string deck = line;
      // Eleven more copies after the first make twelve, separated by newlines with none at the
      // end.
      for (int i = 1; i < 12; ++i) deck += "\n" + line;
      return deck;
    }
  }
  // No match: name and damage keep the caller's values, and the Game constructor turns the empty
  // deck into an exception.
  return {};
}

struct Game {
  std::string cardName;
  int cardDamage = 0;
  std::unique_ptr<gametest::GameProcess> game;

  // Prepares a profile holding the deck, starts the game on it and advances past the opening deal.
  // Failures throw, since a constructor cannot use GoogleTest's fatal assertions.
  Game() {
    const std::string prefs = gametest::tempPath("prefs.sqlite");
    const std::string deck = awakeDeck(cardName, cardDamage);
    if (deck.empty()) throw std::runtime_error("the catalogue has no 1-mana Awake unit");
    {
      // A profile past its one-time version reset, which would otherwise wipe the deck.
      ek::SqlitePrefs p(prefs);
      p.setString("1.6vReset", "false");
      p.setString("MyDeck", deck);
    }
    // Started after the block above has closed the preferences, so the deck is stored before the
    // game opens the same file. The fixed seed keeps runs alike.
    game = std::make_unique<gametest::GameProcess>(
        std::vector<std::string>{"--headless", "--seed", "5", "--quick-match", "bot", "--prefs",
                                 prefs, "--profile-host", "http://127.0.0.1:9"});
    json r = send({{"cmd", "advance"}, {"seconds", 12.0}});  // set-up and the opening deal
    if (!r["ok"].get<bool>()) throw std::runtime_error(r.dump());
  }
  json send(const json& cmd) { return game->send(cmd); }
  // Returns a copy, so a test can hold one state and compare it with a later one.
  json state() {
    json r = send({{"cmd", "state"}});
    EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
    return r["state"];
  }
  // "ok" says that the gesture was carried out, not that the rules accepted it: drops that send
  // the card back also pass here.
  json drag(const std::string& from, const std::string& to) {
    json r = send({{"cmd", "drag"}, {"from", from}, {"to", to}});
    EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
    return r;
  }
  void advance(double s) { send({{"cmd", "advance"}, {"seconds", s}}); }
  std::string label(const std::string& path) {
    json r = send({{"cmd", "dump"}, {"path", path}});
    return r["object"].value("label", std::string("<none>"));
  }
  /// The hand slots of side A that hold a card.
  std::vector<int> handSlots() {
    std::vector<int> out;
    // The array has an entry for each slot, null where it is empty, so the index is the slot
    // number that handCard() needs.
    json hand = state()["sides"]["A"]["hand"];
    for (int i = 0; i < static_cast<int>(hand.size()); ++i)
      if (!hand[static_cast<size_t>(i)].is_null()) out.push_back(i);
    return out;
  }
  // Slot 2 gives "PlayerDeckA/2/0": the card is the first child of its slot.
  static std::string handCard(int slot) { return "PlayerDeckA/" + std::to_string(slot) + "/0"; }
};

TEST(RulesAutomation, AnAffordableCardDraggedOntoAFreeOwnSlotIsPlacedAndPaidFor) {
  Game g;
  json before = g.state();
  ASSERT_EQ(before["sides"]["A"]["mana"], 1);
  auto hand = g.handSlots();
  ASSERT_FALSE(hand.empty()) << before.dump();
  json r = g.drag(Game::handCard(hand.front()), "BattlefieldA/3");
  // The reply names the object under the finger by its full path, which confirms that the short
  // path met the intended slot.
  EXPECT_EQ(r["over"], "UI Root/Board/BattlefieldA/Slot3") << r.dump();
  g.advance(0.5);
  json after = g.state();
  EXPECT_EQ(after["sides"]["A"]["battlefield"][3]["name"], g.cardName) << after.dump();
  EXPECT_EQ(after["sides"]["A"]["mana"], 0);
  EXPECT_EQ(g.label("ManaA"), "0");
  EXPECT_EQ(after["sides"]["A"]["handCount"].get<int>(),
            before["sides"]["A"]["handCount"].get<int>() - 1);
  EXPECT_EQ(after["sides"]["A"]["battlefield"][3]["mayAct"], true)
      << "an Awake unit may attack at once";
}

TEST(RulesAutomation, ADragOntoAnOpponentsSlotReturnsTheCardWithNothingChanged) {
  Game g;
  auto hand = g.handSlots();
  ASSERT_FALSE(hand.empty());
  json before = g.state();
  g.drag(Game::handCard(hand.front()), "Battlefield_RemoteA/2");
  // Time for the card to travel back, so the state is compared at rest.
  g.advance(1.5);
  json after = g.state();
  // Compares both sides whole, so a change in mana, hand, board or god would show.
  EXPECT_EQ(after["sides"], before["sides"]) << after.dump();
}

TEST(RulesAutomation, AnUnaffordableCardReturnsWithNothingChanged) {
  Game g;
  auto hand = g.handSlots();
  ASSERT_GE(hand.size(), 2u);
  g.drag(Game::handCard(hand[0]), "BattlefieldA/0");  // spends the only mana of round 1
  g.advance(1.0);
  // Taken after the first card is paid for, so the comparison covers the second drag alone.
  json before = g.state();
  ASSERT_EQ(before["sides"]["A"]["mana"], 0) << before.dump();
  // Read again because the first placement emptied a slot.
  hand = g.handSlots();
  ASSERT_FALSE(hand.empty());
  g.drag(Game::handCard(hand.front()), "BattlefieldA/5");
  g.advance(1.5);
  json after = g.state();
  EXPECT_EQ(after["sides"], before["sides"]) << after.dump();
  EXPECT_TRUE(after["sides"]["A"]["battlefield"][5].is_null());
}

TEST(RulesAutomation, AnAwakeUnitAttacksTheEnemyGodByADrag) {
  Game g;
  auto hand = g.handSlots();
  ASSERT_FALSE(hand.empty());
  g.drag(Game::handCard(hand.front()), "BattlefieldA/4");
  g.advance(0.5);
  ASSERT_EQ(g.label("god_RemoteA/Health"), "30");
  json r = g.drag("BattlefieldA/4/0", "god_RemoteA");
  EXPECT_NE(r["over"].get<std::string>().find("god_RemoteA"), std::string::npos) << r.dump();
  // Checked with no time advanced: the god's label changes during the drag itself.
  EXPECT_EQ(g.label("god_RemoteA/Health"), std::to_string(30 - g.cardDamage));
  g.advance(3.0);
  json st = g.state();
  // After three seconds the state agrees with the label, and the match goes on because the god is
  // above zero.
  EXPECT_EQ(st["sides"]["B"]["god"], 30 - g.cardDamage);
  EXPECT_EQ(st["sides"]["A"]["battlefield"][4]["mayAct"], false) << "one attack a turn";
  EXPECT_FALSE(st["ended"].get<bool>());
}

TEST(RulesAutomation, NoDragStartsDuringTheOpponentsTurn) {
  Game g;
  auto hand = g.handSlots();
  ASSERT_GE(hand.size(), 2u);
  g.drag(Game::handCard(hand[0]), "BattlefieldA/1");
  g.advance(0.5);
  json tap = g.send({{"cmd", "tap"}, {"path", "EndTurnButton"}});
  ASSERT_TRUE(tap["ok"].get<bool>()) << tap.dump();
  g.advance(0.5);
  // Taken after the turn has changed hands, so the comparison leaves out what ending the turn did.
  json before = g.state();
  ASSERT_EQ(before["round"], 2) << before.dump();
  ASSERT_FALSE(before["myTurn"].get<bool>());
  hand = g.handSlots();
  ASSERT_FALSE(hand.empty());
  const std::string card = Game::handCard(hand.front());
  // A hand card and a battlefield unit: neither moves.
  g.send({{"cmd", "drag"}, {"from", card}, {"to", "BattlefieldA/6"}});
  // This unit is Awake and has not attacked yet, so the turn is what holds it back. The replies to
  // both drags are left unchecked; the state afterwards decides.
  g.send({{"cmd", "drag"}, {"from", "BattlefieldA/1/0"}, {"to", "god_RemoteA"}});
  json after = g.state();
  // The bot may act in its turn; what the two drags could have changed is compared.
  EXPECT_EQ(after["sides"]["A"]["hand"], before["sides"]["A"]["hand"]) << after.dump();
  EXPECT_EQ(after["sides"]["A"]["mana"], before["sides"]["A"]["mana"]);
  EXPECT_TRUE(after["sides"]["A"]["battlefield"][6].is_null());
  EXPECT_EQ(after["sides"]["B"]["god"], 30);
  // Still 0 from the card placed in round 1.
  EXPECT_EQ(g.label("ManaA"), "0");
}

}  // namespace
