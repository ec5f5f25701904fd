// Human matches of two clients in one process over the in-memory relay: matchmaking, whole
// matches played by two autopilots with both boards compared after every move, the results
// each client stores, the consistency check, and the calls a modified client may send.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene.hpp"
#include "match/NetworkManager1.hpp"
#include "match/matchStatics.hpp"
#include "cards/cardStats.hpp"
#include "rules/DroponBB.hpp"
#include "tests/human_match_fixture.hpp"

namespace {

using namespace humantest;

std::string deckOfTwelve(const std::string& card) {
  return joinLines(std::vector<std::string>(12, catalogueLine(card)));
}

int prefInt(ek::Client& c, const char* key) { return c.ctx().prefs().getInt(key); }

std::string labelText(ek::Client& c, const std::string& name) {
  auto* o = c.scene().findIncludingInactive(name);
  return o && o->label ? o->label->text : "<none>";
}

bool shown(ek::Client& c, const std::string& name) {
  auto* o = c.scene().findIncludingInactive(name);
  return o && o->activeInHierarchy();
}

void expectNoErrors(ek::Client& c) {
  for (auto& l : c.ctx().log.all()) EXPECT_NE(l.level, ek::LogLevel::Error) << l.text;
}

class WholeHumanMatch : public ::testing::TestWithParam<uint64_t> {};

TEST_P(WholeHumanMatch, BoardsAgreeAfterEveryMoveAndEachClientStoresItsOwnResult) {
  Pair p(GetParam());
  p.meet();
  EXPECT_EQ(playComparing(p, 1800), "");
  ASSERT_TRUE(p.ended()) << "no god died within the limit";
  p.run(12);  // the result sequences store the result
  const json sa = p.stateA(), sb = p.stateB();
  ASSERT_FALSE(sa["winner"].is_null());
  EXPECT_EQ(sa["winner"], sb["winner"]);
  ek::Client& winner = sa["winner"] == "A" ? *p.a : *p.b;
  ek::Client& loser = sa["winner"] == "A" ? *p.b : *p.a;
  EXPECT_EQ(prefInt(winner, "Wins"), 1);
  EXPECT_EQ(prefInt(loser, "Wins"), 0);
  EXPECT_EQ(winner.ctx().prefs().getString("PlayerExp"), "500");
  EXPECT_EQ(loser.ctx().prefs().getString("PlayerExp"), "200");
  for (auto* c : {p.a.get(), p.b.get()}) {
    EXPECT_EQ(prefInt(*c, "PvPMatches"), 1);
    EXPECT_EQ(prefInt(*c, "BotMatches"), 0);
    EXPECT_TRUE(logHas(c->ctx(), "Synced"));
    EXPECT_FALSE(logHas(c->ctx(), "Didnt sync"));
    expectNoErrors(*c);
  }
  // Each banner names the opponent as its "writeInfo" told it.
  EXPECT_EQ(p.a->ctx().statics<NetworkManager1Statics>().playerName2, "Bob");
  EXPECT_EQ(p.b->ctx().statics<NetworkManager1Statics>().playerName2, "Ann");
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeHumanMatch, ::testing::Values(11, 23, 42, 77));

TEST(HumanMatchMass, SeededMatchesOfEveryKindOfCardKeepBothBoardsAlike) {
  // Decks drawn from the whole catalogue, so spells, deploys and periodic cards all travel.
  constexpr uint64_t kMatches = 24;
  int ended = 0;
  for (uint64_t seed = 1; seed <= kMatches; ++seed) {
    Pair p(seed, seededDeck(seed * 2), seededDeck(seed * 2 + 1));
    p.meet();
    const std::string apart = playComparing(p, 1800);
    EXPECT_EQ(apart, "") << "seed " << seed;
    ended += p.ended() ? 1 : 0;
    for (auto* c : {p.a.get(), p.b.get()}) {
      EXPECT_FALSE(logHas(c->ctx(), "Didnt sync")) << "seed " << seed;
      EXPECT_FALSE(logHas(c->ctx(), "dropped")) << "seed " << seed;
    }
  }
  EXPECT_EQ(ended, static_cast<int>(kMatches)) << "every match reaches a god's death";
}

TEST(HumanMatchSession, OnlyTheSecondPlayerSendsStartGameRpcAndBothStart) {
  Pair p(5);
  p.meet(false);
  p.run(1.0);
  auto sentStart = [](RecordingRoom& r) {
    return std::count(r.sentNames.begin(), r.sentNames.end(), std::string(calls::startGame));
  };
  EXPECT_EQ(sentStart(*p.roomA), 0) << "the first player in the room waits";
  EXPECT_EQ(sentStart(*p.roomB), 1);
  EXPECT_TRUE(p.a->ctx().room().isMasterClient());
  EXPECT_FALSE(p.b->ctx().room().isMasterClient());
  for (auto* c : {p.a.get(), p.b.get()}) {
    EXPECT_EQ(prefInt(*c, "PvPMatches"), 1);
    EXPECT_FALSE(shown(*c, "MainMenu"));
  }
  p.run(10);
  EXPECT_EQ(p.stateA()["localSide"], "A");
  EXPECT_EQ(p.stateB()["localSide"], "B");
  EXPECT_EQ(boardSignature(p.stateA()), boardSignature(p.stateB()));
  EXPECT_EQ(p.stateA()["sides"]["A"]["handCount"], 3);
}

TEST(HumanMatchSession, TwoFailedRandomJoinsWithNoRoomListedMeetInRoomZero) {
  Pair p(6);
  // Both search in the same frame: each finds no open room and names the room from an empty list.
  startHumanSearch(*p.a);
  startHumanSearch(*p.b);
  p.run(1.0);
  EXPECT_EQ(p.a->ctx().room().roomName(), "Room 0");
  EXPECT_EQ(p.b->ctx().room().roomName(), "Room 0");
  EXPECT_EQ(p.a->ctx().room().playerCount(), 2);
  EXPECT_EQ(p.relay.roomCount(), 1);
  EXPECT_EQ(prefInt(*p.a, "PvPMatches"), 1);
  EXPECT_EQ(prefInt(*p.b, "PvPMatches"), 1);
}

TEST(HumanMatchSession, TwentyFiveSecondsAloneGiveTheDisguisedBotMatch) {
  Pair p(8);
  startHumanSearch(*p.a);
  p.run(24.5);
  EXPECT_FALSE(p.a->ctx().statics<NetworkManager1Statics>().isFakeMP) << "not before 25 s";
  EXPECT_EQ(prefInt(*p.a, "PvPMatches"), 0);
  p.run(12);
  const auto& flags = p.a->ctx().statics<NetworkManager1Statics>();
  EXPECT_TRUE(flags.isFakeMP);
  EXPECT_TRUE(flags.isSinglePlayer);
  EXPECT_EQ(prefInt(*p.a, "PvPMatches"), 1);
  EXPECT_EQ(prefInt(*p.a, "BotMatches"), 0);
  const std::string ghost = labelText(*p.a, "enemyName");
  ASSERT_EQ(ghost.size(), 9u) << ghost;
  EXPECT_EQ(ghost.substr(0, 5), "Ghost");
  const int number = std::stoi(ghost.substr(5));
  EXPECT_GE(number, 1000);
  EXPECT_LE(number, 9998);
  auto* banner = p.a->scene().findIncludingInactive("EnemyPlayerBanner");
  ASSERT_NE(banner, nullptr);
  ASSERT_NE(banner->childNamed("Name"), nullptr);
  EXPECT_EQ(banner->childNamed("Name")->label->text, ghost) << "one name for one opponent";
  const json st = p.stateA();
  EXPECT_TRUE(st["inMatch"].get<bool>());
  EXPECT_EQ(st["sides"]["A"]["handCount"], 3) << "the bot match is dealt";
  EXPECT_FALSE(p.a->ctx().room().inRoom()) << "the search left the service";
  expectNoErrors(*p.a);
}

TEST(HumanMatchMoves, AClientIgnoresItsOwnEchoAndReplaysTheOpponentsCall) {
  Pair p(9);
  p.meet(false);
  p.run(12);  // dealt, round 1 (side A's turn)
  const json before = boardSignature(p.stateA());
  const int card = firstCard(p.stateA()["sides"]["B"]["hand"]);
  ASSERT_GE(card, 0);
  // A's own flag (true, the master's) on A: an echo, nothing moves.
  p.a->scene().onRemoteCall(ek::RemoteCall{std::string(calls::playCardPlacementAnimation), {card, 2, true}, false});
  p.run(0.5);
  EXPECT_EQ(boardSignature(p.stateA()), before);
  // In B's turn the same call with B's flag is B's move: a card B can pay for goes from B's hand
  // onto B's slot 2 on A's board.
  p.clock(*p.a)->changeTurn();
  p.run(0.5);
  ASSERT_EQ(p.stateA()["turn"], "B");
  const json handB = p.stateB()["sides"]["B"]["hand"];
  const int mana = p.stateB()["sides"]["B"]["mana"].get<int>();
  int affordable = -1;
  for (size_t i = 0; i < handB.size() && affordable < 0; ++i)
    if (!handB[i].is_null() && handB[i]["type"] != "Spell" && handB[i]["mana"].get<int>() <= mana)
      affordable = static_cast<int>(i);
  ASSERT_GE(affordable, 0) << handB.dump();
  p.a->scene().onRemoteCall(
      ek::RemoteCall{std::string(calls::playCardPlacementAnimation), {affordable, 2, false}, false});
  p.run(0.5);
  const json after = boardSignature(p.stateA());
  EXPECT_FALSE(after["B"]["battlefield"][2].is_null()) << after.dump();
  EXPECT_EQ(after["B"]["handCount"], before["B"]["handCount"].get<int>() - 1);
}

TEST(HumanMatchMoves, AKillOneCardDeployRemovesTheSameEnemyUnitOnBothClients) {
  // Side A holds nothing but the deploy that destroys a random enemy unit; B only units.
  std::vector<std::string> reapers(12, catalogueLine("Ashen_Reaper"));
  Pair p(21, joinLines(reapers));
  p.meet();
  bool killed = false;
  json beforeKill;
  for (double t = 0; t < 900 && !p.ended() && !killed; t += Pair::kStep) {
    const size_t kills = std::count_if(p.roomA->moves.begin(), p.roomA->moves.end(),
                                       [](auto& m) { return m.method == calls::doKillOneCard; });
    if (kills == 0) beforeKill = boardSignature(p.stateB());
    p.frame();
    killed = kills > 0;
  }
  ASSERT_TRUE(killed) << "side A never played its deploy";
  const auto& move = *std::find_if(p.roomA->moves.begin(), p.roomA->moves.end(),
                                   [](auto& m) { return m.method == calls::doKillOneCard; });
  const int victim = std::get<int32_t>(move.args[0]);
  ASSERT_FALSE(beforeKill["B"]["battlefield"][victim].is_null());
  p.run(3);  // the victim leaves 2 s after the deploy, on both clients
  const json a = boardSignature(p.stateA()), b = boardSignature(p.stateB());
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a["B"]["battlefield"][victim].is_null()) << "slot " << victim << " is freed";
}

TEST(HumanMatchMoves, CallsOfAModifiedClientOfTheWrongShapeAreLoggedAndDroppedAndTheMatchGoesOn) {
  // Calls the game's table refuses before any handler reads them. (Moves of the right shape
  // that the rules refuse end the match: net_refused_moves_test.)
  Pair p(13);
  p.meet(false);
  p.run(12);  // dealt; nothing placed yet
  const json before = boardSignature(p.stateA());
  struct Case {
    std::string method;
    std::vector<ek::RpcArg> args;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"doBasicDmgMove", {0}, "'doBasicDmgMove' takes 3 arguments"},
      {"doBasicDmgMove", {std::string("x"), 0, false}, "argument 0 must be an integer, got a text"},
      {"doKillOneCard", {0, 1}, "argument 1 must be a flag, got an integer"},
      {"writeInfo", {}, "'writeInfo' takes 3 arguments"},
      {"syncCheckA", {1, 2}, "'syncCheckA' takes 4 arguments"},
      {"stealEverything", {}, "'stealEverything' is not a remote call of the game"},
      {"StartGameRpc", {}, "StartGameRpc ignored"},
  };
  for (const Case& c : cases) {
    p.b->ctx().room().rpc(c.method, c.args, true);
    p.run(0.1);
    EXPECT_TRUE(logHas(p.a->ctx(), c.logged)) << c.method << ": expected \"" << c.logged << "\"";
    EXPECT_EQ(boardSignature(p.stateA()), before) << c.method << " changed the honest board";
  }
  // The honest client plays on to the end, on a board that still agrees with the other.
  p.a->scene().create("Autopilot").add<Autopilot>();
  p.b->scene().create("Autopilot").add<Autopilot>();
  EXPECT_EQ(playComparing(p, 1800), "");
  EXPECT_TRUE(p.ended());
  expectNoErrors(*p.a);
}

// A modified opponent that repeats its calls costs this client one picture download for the
// match and a few log lines, not one of each per call.
TEST(HumanMatchMoves, RepeatedCallsOfAModifiedClientCostOneDownloadAndFewLogLines) {
  Pair p(17);
  p.meet(false);
  p.run(12);
  auto& web = dynamic_cast<ek::FakeWebService&>(p.a->ctx().web());
  auto pictureRequests = [&] {
    size_t n = 0;
    for (auto& r : web.requests()) n += r.url.find("/555/picture") != std::string::npos;
    return n;
  };
  const size_t before = pictureRequests();
  for (int i = 0; i < 300; ++i) {
    p.b->ctx().room().rpc("writeInfo", {std::string("Mallory"), std::string("555"), false}, false);
    if (i % 50 == 0) p.run(0.05);
  }
  p.run(0.5);
  EXPECT_EQ(pictureRequests() - before, 0u) << "the opponent's picture was asked for at the match start";
  const int refusedBefore = logCount(p.a->ctx(), "remote call refused");
  for (int i = 0; i < 5000; ++i) {
    p.b->ctx().room().rpc("stealEverything", {}, false);
    if (i % 500 == 0) p.run(0.05);
  }
  p.run(0.5);
  const int refused = logCount(p.a->ctx(), "remote call refused") - refusedBefore;
  EXPECT_GE(refused, 5) << "the first of them are logged in full";
  EXPECT_LE(refused, 20) << "then one in a thousand";
  EXPECT_TRUE(logHas(p.a->ctx(), "lines like it so far"));
  EXPECT_EQ(p.a->ctx().statics<NetworkManager1Statics>().playerName2, "Mallory")
      << "the names still follow the calls";
}

TEST(HumanMatchSync, ACardMissingFromOneMirrorEndsTheMatchOnBothClients) {
  Pair p(17);
  p.meet(false);
  p.run(12);
  // B's mirror of A's hand loses a card that A still holds.
  ek::GameObject* hand = p.b->scene().findIncludingInactive("PlayerDeck_RemoteB");
  ASSERT_NE(hand, nullptr);
  const int card = firstCard(p.stateB()["sides"]["A"]["hand"]);
  ASSERT_GE(card, 0);
  hand->child(static_cast<size_t>(card)).child(0).destroy();
  // The next turn change starts the check: counts after 5 s, the comparison 1 s later.
  auto* clock = p.clock(*p.a);
  ASSERT_NE(clock, nullptr);
  clock->changeTurn();
  p.run(7);
  for (auto* c : {p.a.get(), p.b.get()}) {
    EXPECT_TRUE(logHas(c->ctx(), "Didnt sync : Acard ")) << "the check saw it";

    EXPECT_FALSE(c->ctx().room().inRoom());
    EXPECT_TRUE(shown(*c, "DisconnectDialog"));
  }
  EXPECT_TRUE(logHas(p.a->ctx(), "Didnt sync : Acard 3 = 2 Bcard 3 = 3"));
}

TEST(HumanMatchSync, BoardsThatDifferOnlyInNumbersFailTheCheckWhichNamesWhatDiffers) {
  // The counts agree in each case; only a number differs on B's mirror of side A.
  struct Case {
    std::string name;
    std::function<void(ek::Scene&)> change;  // on B's board
    std::string named;                       // what the "Didnt sync" line names
  };
  auto label = [](ek::Scene& s, const std::string& object) -> ek::LabelText& {
    ek::GameObject* o = s.findIncludingInactive(object);
    if (o && !o->label) o = o->childOrNull(0);
    if (!o || !o->label) throw std::runtime_error("no label on " + object);
    return o->label->text;
  };
  const std::vector<Case> cases = {
      {"side A's god health", [&](ek::Scene& s) { label(s, "god_RemoteB") = "17"; },
       "A.god 30 on A, 17 on B"},
      {"side A's mana", [&](ek::Scene& s) { label(s, "Mana_RemoteB") = "9"; }, "A.mana"},
      {"a battlefield card's health",
       [&](ek::Scene& s) {
         ek::GameObject& card = s.findIncludingInactive("Battlefield_RemoteB")->child(0).child(0);
         cardStats& cs = *card.get<cardStats>();
         cs.healthLabel->label->text = "99";
       },
       "A.field0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p(17, deckOfTwelve("Ember_Whelp"));
    p.meet(false);
    p.run(12);
    // Side A places a unit, so that there is a battlefield card to compare.
    ek::GameObject* hand = p.a->scene().findIncludingInactive("PlayerDeckA");
    const int slot = firstCard(p.stateA()["sides"]["A"]["hand"]);
    ASSERT_GE(slot, 0);
    hand->child(static_cast<size_t>(slot)).child(0).get<DroponBB>()->placeOnBattlefield(
        p.a->scene().findIncludingInactive("BattlefieldA")->child(0));
    p.run(3);
    ASSERT_EQ(boardSignature(p.stateA()), boardSignature(p.stateB()));
    c.change(p.b->scene());
    p.clock(*p.a)->changeTurn();
    p.run(8);  // the reports after 5 s, the comparison 1 s later
    for (auto* cl : {p.a.get(), p.b.get()}) {
      EXPECT_FALSE(logHas(cl->ctx(), "Synced"));
      EXPECT_TRUE(logHas(cl->ctx(), "Didnt sync : Acard ")) << "the check saw it";
      EXPECT_TRUE(logHas(cl->ctx(), c.named)) << "the line names " << c.named;
      EXPECT_FALSE(cl->ctx().room().inRoom());
    }
  }
}

}  // namespace
