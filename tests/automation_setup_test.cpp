// The setup command: a board built from a description, then one move whose outcome the rules
// fix, made by a finger drag or tap through the automation interface. A bad description is
// refused with its reason and leaves the board as it was.
#include <functional>

#include "tests/automation_board_fixture.hpp"

namespace {

using boardtool::Board;
using boardtool::Card;
using boardtool::spell;
using boardtool::unit;
using nlohmann::json;

// One board, one gesture and the outcome to expect. The check gets the state after the gesture has
// settled, not the reply to the gesture.
struct SetupCase {
  std::string name;
  json board;
  std::string from, to;  // a drag; from "" with to set: a tap on `to`
  std::function<void(const json& st)> check;
};

// The cost comes first, as in unit(), and the class stays BasicDmg.
std::string awake(int mana, int health, int damage) {
  Card c;
  c.mana = mana;
  c.health = health;
  c.damage = damage;
  c.birth = "Awake";
  return c.line();
}

// The boards lean on what setup does with members left out: a god not named has 30 health, which
// the checks subtract from. Hands are filled towards the last slot, so a single hand card is found
// at PlayerDeckA/5/0. A target path without "/0" is an empty slot, and with it the card in that
// slot.
std::vector<SetupCase> cases() {
  std::vector<SetupCase> out;
  out.push_back({"a card costing exactly the mana left is placed and leaves 0",
                 {{"round", 3}, {"sides", {{"A", {{"mana", 3}, {"hand", {unit(3, 4, 2)}}}}}}},
                 "PlayerDeckA/5/0", "BattlefieldA/2", [](const json& st) {
                   // 3 mana less the cost of 3 leaves 0, so a cost equal to the mana must be
                   // allowed.
                   EXPECT_EQ(st["sides"]["A"]["mana"], 0);
                   EXPECT_EQ(st["sides"]["A"]["battlefield"][2]["health"], 4);
                   EXPECT_EQ(st["sides"]["A"]["handCount"], 0);
                 }});
  out.push_back({"a card costing one more than the mana goes back to the hand",
                 {{"round", 3}, {"sides", {{"A", {{"mana", 2}, {"hand", {unit(3, 4, 2)}}}}}}},
                 "PlayerDeckA/5/0", "BattlefieldA/2", [](const json& st) {
                   // The cost of 3 is more than the 2 mana, so nothing may be taken. Mana, slot
                   // and hand count are checked together, because a half-made placement could
                   // leave just one of them wrong.
                   EXPECT_EQ(st["sides"]["A"]["mana"], 2);
                   EXPECT_TRUE(st["sides"]["A"]["battlefield"][2].is_null());
                   EXPECT_EQ(st["sides"]["A"]["handCount"], 1);
                 }});
  out.push_back(
      {"an enemy taunt keeps a unit off the god",
       {{"sides",
         {{"A", {{"battlefield", {unit(1, 3, 4)}}}},
          {"B", {{"battlefield", {nullptr, unit(1, 5, 1, "Taunt", "Wall")}}}}}}},
       "BattlefieldA/0/0", "god_RemoteA", [](const json& st) {
         // The untouched god alone would not tell a refused attack from one that did no damage.
         // The unit's mayAct, still true, shows that its action was not spent.
         EXPECT_EQ(st["sides"]["B"]["god"], 30);
         EXPECT_EQ(st["sides"]["B"]["taunts"], 1);
         EXPECT_EQ(st["sides"]["A"]["battlefield"][0]["mayAct"], true) << "the attack was refused";
       }});
  out.push_back({"the taunt unit itself may be attacked",
                 {{"sides",
                   {{"A", {{"battlefield", {unit(1, 3, 4)}}}},
                    {"B", {{"battlefield", {nullptr, unit(1, 5, 1, "Taunt", "Wall")}}}}}}},
                 "BattlefieldA/0/0", "Battlefield_RemoteA/1/0", [](const json& st) {
                   // The attacker's damage of 4 on health 5 leaves 1. Its mayAct turns false
                   // because an accepted attack uses up the action.
                   EXPECT_EQ(st["sides"]["B"]["battlefield"][1]["health"], 1);
                   EXPECT_EQ(st["sides"]["A"]["battlefield"][0]["mayAct"], false);
                 }});
  // A battlefield entry can be a card line or an object holding the line under "card" with options
  // beside it. With a plain line the unit may act, as the attack in the case above relies on, so
  // the object form is needed to forbid it.
  out.push_back({"a unit that may not act this turn cannot start an attack",
                 {{"sides",
                   {{"A", {{"battlefield", {{{"card", unit(1, 3, 4)}, {"mayAct", false}}}}}}}}},
                 "BattlefieldA/0/0", "god_RemoteA",
                 [](const json& st) { EXPECT_EQ(st["sides"]["B"]["god"], 30); }});
  // The words "ends the match" in this name are read by the test below, which then waits 0.2 s and
  // not 2.5 s. Renaming the case changes how long it is given.
  out.push_back({"a damage spell of 4 on a god of 4 ends the match at once",
                 {{"sides",
                   {{"A", {{"mana", 1}, {"hand", {spell("SpellDmg", 4)}}}}, {"B", {{"god", 4}}}}}},
                 "PlayerDeckA/5/0", "god_RemoteA", [](const json& st) {
                   EXPECT_TRUE(st["ended"].get<bool>());
                   EXPECT_EQ(st["winner"], "A");
                 }});
  out.push_back(
      {"a sheep on the enemy's only taunt frees its god",
       {{"round", 3},
        {"sides",
         {{"A", {{"mana", 3}, {"hand", {spell("Sheep", 0, 2)}}}},
          {"B", {{"battlefield", {unit(1, 6, 5, "Taunt", "Wall")}}}}}}},
       "PlayerDeckA/5/0", "Battlefield_RemoteA/0/0", [](const json& st) {
         // The taunt count has to follow the change of class; a count left at 1 would go on
         // shielding the god although no taunt unit stands there. The spell costs 2 of the 3 mana,
         // which leaves 1.
         EXPECT_EQ(st["sides"]["B"]["taunts"], 0);
         EXPECT_EQ(st["sides"]["B"]["battlefield"][0]["health"], 1);
         EXPECT_EQ(st["sides"]["B"]["battlefield"][0]["class"], "BasicDmg");
         EXPECT_EQ(st["sides"]["A"]["mana"], 1);
       }});
  // No mana is given, so what setup fills in has to cover the spell's cost of 1.
  out.push_back({"add health of 2 on a unit of health 3 gives 5",
                 {{"sides",
                   {{"A", {{"hand", {spell("AddHp", 2)}}, {"battlefield", {unit(1, 3, 2)}}}}}}},
                 "PlayerDeckA/5/0", "BattlefieldA/0/0", [](const json& st) {
                   EXPECT_EQ(st["sides"]["A"]["battlefield"][0]["health"], 5);
                 }});
  // The god starts at the default 30 and the unit's damage is 3, which gives 27.
  out.push_back({"an awake unit attacks in the turn it lands",
                 {{"sides", {{"A", {{"battlefield", {nullptr, nullptr, awake(1, 2, 3)}}}}}}},
                 "BattlefieldA/2/0", "god_RemoteA",
                 [](const json& st) { EXPECT_EQ(st["sides"]["B"]["god"], 27); }});
  // Value and damage differ on purpose, which shows which of them hits: the checks expect 5 - 2 =
  // 3 on the units and 30 - 2 = 28 on the god, so it is the damage of 2 and not the value of 3.
  Card cleave;
  cleave.type = "SpellDeploy";
  cleave.cls = "CleaveDmg";
  cleave.value = 3;
  cleave.health = 1;
  cleave.damage = 2;
  out.push_back({"a cleave of 3 over units on slots 1 and 6 hits both and the god once",
                 {{"sides",
                   {{"A", {{"hand", {cleave.line()}}}},
                    {"B", {{"battlefield", {nullptr, unit(1, 5, 1), nullptr, nullptr, nullptr,
                                            nullptr, unit(1, 5, 1)}}}}}}},
                 "PlayerDeckA/5/0", "BattlefieldA/0", [](const json& st) {
                   EXPECT_EQ(st["sides"]["B"]["battlefield"][1]["health"], 3);
                   EXPECT_EQ(st["sides"]["B"]["battlefield"][6]["health"], 3);
                   // Two units are hit but the god loses 2 once. A hit on the god for each unit
                   // would leave 26.
                   EXPECT_EQ(st["sides"]["B"]["god"], 28);
                   EXPECT_TRUE(st["sides"]["A"]["battlefield"][0].is_null())
                       << "the deploy card has left";
                 }});
  // The value of 2 is more than the enemy's single point of mana, so the result has to stop at 0
  // and not go to -1.
  Card drain;
  drain.type = "Periodic";
  drain.cls = "StealMana";
  drain.value = 2;
  out.push_back({"draining 2 mana from an enemy with 1 leaves 0",
                 {{"sides", {{"A", {{"hand", {drain.line()}}}}, {"B", {{"mana", 1}}}}}},
                 "PlayerDeckA/5/0", "BattlefieldA/4", [](const json& st) {
                   EXPECT_EQ(st["sides"]["B"]["mana"], 0);
                   // Unlike the cleave card, a periodic card stays on its slot after it has
                   // landed.
                   EXPECT_EQ(st["sides"]["A"]["battlefield"][4]["type"], "Periodic");
                 }});
  // The cloner starts with health 2 and damage 1, and the target has health 6. After the copy the
  // cloner has class Taunt and health 6, and its side's taunt count is 1, so the count must follow
  // a class gained on the board as well as one placed there. Had the drag been an attack, the
  // target would have dropped to 5.
  out.push_back({"a cloner that copies the enemy's taunt becomes a taunt of its own side",
                 {{"sides",
                   {{"A", {{"battlefield", {unit(1, 2, 1, "Joker", "Mimic")}}}},
                    {"B", {{"battlefield", {nullptr, nullptr, unit(1, 6, 3, "Taunt", "Wall")}}}}}}},
                 "BattlefieldA/0/0", "Battlefield_RemoteA/2/0", [](const json& st) {
                   EXPECT_EQ(st["sides"]["A"]["taunts"], 1);
                   EXPECT_EQ(st["sides"]["A"]["battlefield"][0]["class"], "Taunt");
                   EXPECT_EQ(st["sides"]["A"]["battlefield"][0]["health"], 6);
                   EXPECT_EQ(st["sides"]["B"]["battlefield"][2]["health"], 6) << "a clone is no hit";
                 }});
  // The empty "from" makes this a tap. The bot's hand is written as an explicit empty array, so it
  // holds no card to play once round 2 is its own.
  out.push_back({"ending the turn hands round 2 to the bot",
                 {{"round", 1}, {"sides", {{"B", {{"hand", json::array()}}}}}}, "",
                 "EndTurnButton", [](const json& st) {
                   EXPECT_EQ(st["round"], 2);
                   EXPECT_FALSE(st["myTurn"].get<bool>());
                 }});
  return out;
}

// Each case gets its own board in a new match, so one that ends the match or hands over the turn
// cannot affect the next.
TEST(AutomationSetup, EachBoardIsBuiltAndItsMoveHasTheOutcomeTheRulesFix) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    Board b;
    b.setup(c.board);
    json r = c.from.empty() ? b.tap(c.to) : b.drag(c.from, c.to);
    // This shows only that the gesture ran. The cases about refused moves pass here too, and their
    // checks tell the refusal from the state.
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    // The short wait makes "at once" part of the test. The longer one lets runs and flights
    // finish, and it must stay above the 2 s after which a deploy card leaves its slot, or the
    // cleave case would still find its card there.
    b.settle(c.name.find("ends the match") != std::string::npos ? 0.2 : 2.5);
    c.check(b.state());
  }
}

TEST(AutomationSetup, TheBoardIsExactlyTheDescription) {
  Board b;
  // The state is taken from setup's own reply, with no settling in between, so it shows the board
  // before time or the bot can change it.
  json st = b.setup({{"round", 5},
                     {"timer", 20},
                     {"sides",
                      {{"A",
                        {{"god", 12},
                         {"mana", 6},
                         {"hand", {unit(2, 3, 1), spell("SpellDmg", 2)}},
                         {"battlefield", {nullptr, {{"card", unit(1, 4, 2, "Taunt")}}}}}},
                       {"B", {{"god", 7}, {"battlefield", {unit(1, 1, 1), unit(1, 2, 2, "Taunt")}}}}}}})["state"];
  EXPECT_EQ(st["round"], 5);
  // The turn was not given and follows from the round: an odd round belongs to A and an even one
  // to B. A description that names the wrong side for its round is refused.
  EXPECT_EQ(st["turn"], "A");
  EXPECT_NEAR(st["timer"].get<double>(), 20.0, 0.05);
  const json& a = st["sides"]["A"];
  EXPECT_EQ(a["god"], 12);
  EXPECT_EQ(a["mana"], 6);
  EXPECT_EQ(a["handCount"], 2);
  // Two cards fill slots 4 and 5 in the order given and leave the lower slots empty.
  EXPECT_TRUE(a["hand"][3].is_null());
  EXPECT_EQ(a["hand"][4]["type"], "Unit");
  EXPECT_EQ(a["hand"][5]["class"], "SpellDmg");
  EXPECT_TRUE(a["battlefield"][0].is_null());
  // This entry is an object without mayAct, and the unit may act just as one given by a plain
  // line.
  EXPECT_EQ(a["battlefield"][1]["mayAct"], true);
  EXPECT_EQ(a["taunts"], 1);
  const json& bside = st["sides"]["B"];
  EXPECT_EQ(bside["god"], 7);
  EXPECT_EQ(bside["mana"], 7) << "the refill of round 5";
  EXPECT_EQ(bside["handCount"], 0);
  EXPECT_EQ(bside["battlefield"][1]["faceDown"], false) << "a unit on the board shows its face";
  EXPECT_EQ(bside["taunts"], 1);
}

TEST(AutomationSetup, ABlockDrawCardOnTheBoardBlocksTheNextDraw) {
  Board b;
  // The value of 2 is the number of draws blocked, and it shows up as blockDraw on the next state.
  Card block;
  block.type = "SpellDeploy";
  block.cls = "BlockDraw";
  block.value = 2;
  block.health = 0;
  block.damage = 0;
  // Side A holds 3 cards, so 3 slots are free; the bot has nothing to play in round 2.
  const json deck = json(std::vector<std::string>(12, unit(1, 2, 1)));
  // The card lies on side B's battlefield, but the block is counted on side A, whose draw it cuts.
  // Both decks are given with 12 cards, the exact number setup demands.
  json st = b.setup({{"round", 1},
                     {"sides",
                      {{"A", {{"hand", {unit(9, 2, 1), unit(9, 2, 1), unit(9, 2, 1)}}, {"deck", deck}}},
                       {"B", {{"battlefield", {block.line()}}, {"deck", deck}}}}}})["state"];
  EXPECT_EQ(st["sides"]["A"]["blockDraw"], 2);
  b.settle(2.5);
  EXPECT_TRUE(b.state()["sides"]["B"]["battlefield"][0].is_null())
      << "a deploy card leaves the board 2 s after it lands";
  ASSERT_TRUE(b.tap("EndTurnButton")["ok"].get<bool>());
  // Round 2 is the bot's; it ends by the clock at the latest. Then round 3 deals.
  for (int i = 0; i < 80 && b.state()["round"].get<int>() < 3; ++i) b.settle(1.0);
  // The loop stops as soon as the round reads 3, which can be before its cards have reached the
  // hand. These seconds let the deal finish.
  b.settle(4.0);
  st = b.state();
  ASSERT_EQ(st["round"], 3);
  // 3 cards held plus 3 free slots less 2 blocked gives 3 + 1 = 4. Without the block the hand
  // would be full at 6.
  EXPECT_EQ(st["sides"]["A"]["handCount"], 4) << "3 free slots less 2 blocked";
  // One draw uses up the block, so it does not carry over to a later round.
  EXPECT_EQ(st["sides"]["A"]["blockDraw"], 0);
}

TEST(AutomationSetup, ABadDescriptionIsRefusedWithItsReasonAndChangesNothing) {
  struct Bad {
    json board;
    std::string reason;  // a part of the error
  };
  // The reasons are parts of the message, so the wording around them may change but these words
  // may not. The number cases sit just outside a bound where they can: round 0, god 0, and 7 hand
  // cards where 6 fit.
  const std::vector<Bad> bad = {
      {json::array(), "must be a JSON object"},
      {{{"round", 0}}, "round must be a whole number from 1"},
      {{{"round", 2}, {"turn", "A"}}, "does not agree with round 2"},
      {{{"sides", {{"C", json::object()}}}}, "unknown member \"C\""},
      {{{"sides", {{"A", {{"hand", {"Not a card line"}}}}}}}, "setup side A hand line 1"},
      {{{"sides", {{"A", {{"hand", json(std::vector<std::string>(7, unit(1, 1, 1)))}}}}}},
       "at most 6"},
      {{{"sides", {{"B", {{"battlefield", {spell("SpellDmg", 2)}}}}}}}, "holds a spell"},
      {{{"sides", {{"A", {{"god", 0}}}}}}, "god must be a whole number from 1"},
      {{{"sides", {{"A", {{"deck", {unit(1, 1, 1)}}}}}}}, "exactly 12"},
      {{{"sides", {{"A", {{"battlefield", {{{"card", unit(1, 1, 1)}, {"mayAct", "yes"}}}}}}}}},
       "must be true or false"},
      {{{"timer", 99}}, "timer must be"},
  };
  // One board takes the whole list, and the state is compared after the last refusal. A trace left
  // by an earlier bad description would still be caught, though the failure would not say which
  // one left it.
  Board b;
  const json before = b.state();
  for (const auto& c : bad) {
    // The command is sent directly because Board::setup expects an ok reply.
    json r = b.send({{"cmd", "setup"}, {"board", c.board}});
    EXPECT_FALSE(r["ok"].get<bool>()) << c.board.dump();
    // A reply without an error gives an empty text here, so the search fails with the message
    // below instead of throwing.
    EXPECT_NE(r.value("error", "").find(c.reason), std::string::npos)
        << c.board.dump() << " -> " << r.dump();
  }
  json after = b.state();
  EXPECT_EQ(after["sides"], before["sides"]);
  EXPECT_EQ(after["round"], before["round"]);
}

TEST(AutomationSetup, IsRefusedOutsideAMatch) {
  matchtest::Match m;  // the menu: no match started
  // Board would start a match, so the automation and its command are set up by hand. The board
  // sent is an empty object, which keeps the refusal from being the one about a wrong type.
  emberkin::Automation automation(*m.client);
  emberkin::addSetupCommand(automation, *m.client);
  json r = json::parse(automation.handle(R"({"cmd":"setup","board":{}})"));
  EXPECT_FALSE(r["ok"].get<bool>());
  EXPECT_NE(r["error"].get<std::string>().find("no bot match is running"), std::string::npos);
}

}  // namespace
