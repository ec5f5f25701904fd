// A modified client's moves, each of a kind the rules forbid, sent to an honest client over the
// in-memory relay: the honest client refuses each before it touches the board, logs the reason,
// counts it and ends the match as the opponent leaving, and its way out credits the win.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "net/NC.hpp"
#include "rules/DroponBB.hpp"
#include "tests/human_match_fixture.hpp"

namespace {

using namespace humantest;

std::string deckOf(const std::string& card) {
  return joinLines(std::vector<std::string>(12, catalogueLine(card)));
}

// The local player's honest placement of hand slot `hand` on battlefield slot `field`, through
// the rule operation the drag calls (it sends the move as a drag would).
void place(ek::Client& c, int hand, int field) {
  const bool master = c.ctx().room().isMasterClient();
  ek::GameObject* h = c.scene().findIncludingInactive(master ? "PlayerDeckA" : "PlayerDeckB");
  ek::GameObject* f = c.scene().findIncludingInactive(master ? "BattlefieldA" : "BattlefieldB");
  ASSERT_TRUE(h && f);
  ek::GameObject& card = h->child(static_cast<size_t>(hand)).child(0);
  ASSERT_NE(card.get<DroponBB>(), nullptr) << card.name;
  card.get<DroponBB>()->placeOnBattlefield(f->child(static_cast<size_t>(field)));
}

// The client whose turn it is ends it, and both boards take the new round.
void endTurn(Pair& p, ek::Client& c) {
  p.clock(c)->changeTurn();
  p.run(3);
}

int firstOwnHandCard(Pair& p, ek::Client& c) {
  return firstCard((&c == p.a.get() ? p.stateA() : p.stateB())["sides"][&c == p.a.get() ? "A" : "B"]["hand"]);
}

struct Case {
  std::string name;
  std::string deckA, deckB;
  // Plays the honest part of the match up to the modified call, which it returns.
  std::function<ek::RemoteCall(Pair&)> setUp;
  std::string reason;  // what the honest client's log gives as the reason
};

ek::RemoteCall call(std::string method, std::vector<ek::RpcArg> args) {
  return ek::RemoteCall{std::move(method), std::move(args), false};
}

TEST(RefusedMoves, EachForbiddenMoveIsRefusedWithItsReasonAndTheHonestPlayerIsCredited) {
  const std::string whelps = deckOf("Ember_Whelp");
  const std::vector<Case> cases = {
      {"a placement in the opponent's turn", whelps, whelps,
       [](Pair& p) {
         return call("playCardPlacementAnimation", {firstOwnHandCard(p, *p.b), 0, false});
       },
       "it is not side B's turn"},
      {"a turn change in the opponent's turn", whelps, whelps,
       [](Pair&) { return call("changeTurnRPC", {}); },
       "round 1 is this client's turn, which only this client ends"},
      {"a placement the mana does not cover", whelps, deckOf("Oakheart_Brute"),
       [](Pair& p) {
         endTurn(p, *p.a);
         return call("playCardPlacementAnimation", {firstOwnHandCard(p, *p.b), 0, false});
       },
       "side B's mana does not cover the cost 5"},
      {"an attack by a unit placed this turn, still asleep", whelps, deckOf("Bramble_Boar"),
       [](Pair& p) {
         endTurn(p, *p.a);
         place(*p.b, firstOwnHandCard(p, *p.b), 3);
         p.run(3);
         return call("doBasicGodAttack", {3, false});
       },
       "the unit may not act in this turn"},
      {"an attack on the god past a taunt", deckOf("Moss_Warden"), deckOf("Kindled_Wolf"),
       [](Pair& p) {
         endTurn(p, *p.a);
         endTurn(p, *p.b);
         place(*p.a, firstOwnHandCard(p, *p.a), 0);  // round 3: a taunt for side A
         p.run(3);
         endTurn(p, *p.a);
         place(*p.b, firstOwnHandCard(p, *p.b), 5);  // an awake unit that may act at once
         p.run(3);
         return call("doBasicGodAttack", {5, false});
       },
       "the attack on 'godA' breaks the taunt rule or the target's kind or side"},
      {"a heal cast as damage on an enemy card", whelps, deckOf("Willow_Balm"),
       [](Pair& p) {
         place(*p.a, firstOwnHandCard(p, *p.a), 0);
         p.run(3);
         endTurn(p, *p.a);
         return call("doSpellDmgMove", {firstOwnHandCard(p, *p.b), 0, false});
       },
       "the spell 'Healer' (cost 2, side B's mana 2) may not be cast that way"},
      {"a clone by a unit that is no Joker", whelps, deckOf("Kindled_Wolf"),
       [](Pair& p) {
         place(*p.a, firstOwnHandCard(p, *p.a), 0);
         p.run(3);
         endTurn(p, *p.a);
         place(*p.b, firstOwnHandCard(p, *p.b), 2);
         p.run(3);
         return call("doJokerMove", {2, 0, false});
       },
       "the attack on 'Ember Whelp' breaks the taunt rule or the target's kind or side"},
      {"a kill without its deploy", whelps, whelps,
       [](Pair& p) {
         place(*p.a, firstOwnHandCard(p, *p.a), 0);
         p.run(3);
         endTurn(p, *p.a);
         return call("doKillOneCard", {0, false});
       },
       "no KillOneCard deploy of the opponent was just placed"},
      {"a hand card's removal without its deploy", whelps, whelps,
       [](Pair& p) {
         endTurn(p, *p.a);
         return call("doRemoveOneHandCard", {firstOwnHandCard(p, *p.a), false});
       },
       "no RemoveOneHandCard deploy of the opponent was just placed"},
      {"a slot outside the battlefield", whelps, whelps,
       [](Pair& p) {
         endTurn(p, *p.a);
         return call("doBasicDmgMove", {99, 0, false});
       },
       "slot index 99 is outside Battlefield_RemoteA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p(5, c.deckA, c.deckB);
    p.meet(false);
    p.run(12);  // dealt, round 1: side A's turn
    const ek::RemoteCall bad = c.setUp(p);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(p.a->ctx().room().inRoom());
    ASSERT_EQ(logCount(p.a->ctx(), "refused"), 0) << "the honest part was refused";
    const json before = heldCards(p.a->scene());
    // The modified client sends the call as its game would.
    p.b->ctx().room().rpc(bad.method, bad.args, true);
    p.run(0.5);
    EXPECT_TRUE(logHas(p.a->ctx(), "remote move '" + bad.method + "' refused: " + c.reason))
        << "expected the reason \"" << c.reason << "\"; the log's last line: "
        << p.a->ctx().log.all().back().text;
    EXPECT_EQ(p.a->ctx().statics<RefusedMoves>().count, 1);
    EXPECT_EQ(heldCards(p.a->scene()), before) << "the refused move touched the board";
    // The match ends as the opponent leaving: the room is left and the dialog shown.
    EXPECT_FALSE(p.a->ctx().room().inRoom());
    auto* dialog = p.a->scene().findIncludingInactive("DisconnectDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->activeInHierarchy());
    // Its way out credits the honest player with the win.
    auto* manager = p.a->scene().findIncludingInactive("NetworkManager")->get<NetworkManager1>();
    ASSERT_NE(manager, nullptr);
    manager->leaveAfterDisconnect();
    p.run(0.5);
    EXPECT_EQ(p.a->ctx().prefs().getInt("Wins"), 1);
  }
}

}  // namespace
