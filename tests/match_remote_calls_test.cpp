// The table of remote calls: every call the game sends fits its row (name, argument types,
// delivery mode), a received call that does not fit is refused before any handler reads it, and
// a call of the game that no handler takes yet is logged once per name, not once per move.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "apps/common/game.hpp"
#include "engine/behaviour.hpp"
#include "engine/client.hpp"
#include "engine/room.hpp"
#include "engine/scene.hpp"
#include "match/countDown.hpp"
#include "match/remoteCalls.hpp"
#include "match/ruleTerms.hpp"
#include "scene/gameScene.hpp"
#include "tests/engine_fixture.hpp"

using namespace emberkin;

namespace {

// Tests the table of calls at three depths. Hand-made calls go straight to problem, all and find;
// received calls go through the guard of a bare scene, where Listener counts what gets past it;
// and a whole bot match runs on a room that records what is sent, to be compared with the table
// afterwards. Refusals and unheard calls are observed through the client's log, which outlives a
// scene, so the counts of linesWith add up over a whole test.
struct Listener : ek::BehaviourT<Listener> {
  static constexpr const char* kTypeName = "Listener";
  int heard = 0;
};

// The level must match as well as the text, so a message that moves from warning to info changes
// the count.
size_t linesWith(ek::ClientContext& ctx, const std::string& part, ek::LogLevel level) {
  size_t n = 0;
  for (auto& l : ctx.log.all())
    if (l.level == level && l.text.find(part) != std::string::npos) ++n;
  return n;
}

TEST(RemoteCalls, TheCheckNamesWhatIsWrongWithACall) {
  struct Case {
    ek::RemoteCall call;
    std::string problem;  // "" when the call fits
  };
  // One problem is reported per call, the count of arguments before their types: {2, true} is one
  // short and also has a flag where an integer belongs, and the message speaks of the count. Names
  // are compared with their case, and arguments are numbered from 0, so the text "5" in second
  // place is argument 1.
  const Case cases[] = {
      {{"doBasicDmgMove", {int32_t{2}, int32_t{5}, true}}, ""},
      {{"changeTurnRPC", {}}, ""},
      {{"writeDeckA",
        {std::string("d"), std::string("g"), int32_t{3}, std::string("n"), std::string("f"),
         false}},
       ""},
      {{"dobasicdmgmove", {int32_t{2}, int32_t{5}, true}},
       "'dobasicdmgmove' is not a remote call of the game"},
      {{"doBasicDmgMove", {int32_t{2}, true}},
       "'doBasicDmgMove' takes 3 arguments (integer, integer, flag), got 2"},
      {{"changeTurnRPC", {int32_t{1}}}, "'changeTurnRPC' takes 0 arguments (no arguments), got 1"},
      {{"doBasicDmgMove", {int32_t{2}, std::string("5"), true}},
       "'doBasicDmgMove' argument 1 must be an integer, got a text"},
      {{"spawnTheGod", {int32_t{1}}}, "'spawnTheGod' argument 0 must be a flag, got an integer"},
  };
  for (const Case& c : cases) {
    // A call that fits gives an empty optional, which value_or turns into the "" of the table
    // above.
    const auto why = calls::problem(c.call);
    EXPECT_EQ(why.value_or(""), c.problem) << c.call.method;
  }
}

TEST(RemoteCalls, TheTableHoldsEveryCallOnceWithItsView) {
  std::set<std::string_view> names;
  // insert reports false for a name already in the set, so a double row fails here under its own
  // name.
  for (const calls::Call& c : calls::all()) EXPECT_TRUE(names.insert(c.name).second) << c.name;
  // Adding or removing a row of the table means changing this number too.
  EXPECT_EQ(names.size(), 26u);
  EXPECT_EQ(calls::find("syncCheckB")->view, calls::View::Clock);
  EXPECT_EQ(calls::find("StartGameRpc")->mode, calls::Mode::All);
  EXPECT_EQ(calls::find("doAddShieldMove")->view, calls::View::NetworkManager);
  EXPECT_EQ(calls::find("nothing"), nullptr);
}

TEST(RemoteCalls, ACallThatDoesNotFitIsRefusedBeforeItsHandlerRuns) {
  Listener* listener = nullptr;
  auto client = enginetest::bareClient([&](ek::Scene& s) {
    // The scene owns the listener. The pointer is good while this scene is loaded, so this test
    // must not load again before it reads the count.
    listener = &s.create("NetworkManager").add<Listener>();
    calls::guard(s);
    s.onRemoteCall("spawnTheGod", *listener, [&](const ek::RemoteCall&) { ++listener->heard; });
  });
  ek::Scene& scene = client->scene();
  // One call that fits, one without its argument and one with a text for the flag: the handler
  // runs once and two warnings are logged.
  scene.onRemoteCall(ek::RemoteCall{"spawnTheGod", {true}});
  scene.onRemoteCall(ek::RemoteCall{"spawnTheGod", {}});
  scene.onRemoteCall(ek::RemoteCall{"spawnTheGod", {std::string("yes")}});
  EXPECT_EQ(listener->heard, 1);
  EXPECT_EQ(linesWith(client->ctx(), "remote call refused: 'spawnTheGod'", ek::LogLevel::Warning),
            2u);
}

TEST(RemoteCalls, AKnownCallWithoutAHandlerIsLoggedOncePerNameAnUnknownOneEveryTime) {
  auto client = enginetest::bareClient([](ek::Scene& s) { calls::guard(s); });
  ek::Scene& scene = client->scene();
  // The first argument runs from 0 to 4, yet each name gives one line: what counts as already
  // logged is the name, not the call with its arguments.
  for (int i = 0; i < 5; ++i) {
    scene.onRemoteCall(ek::RemoteCall{"doBasicGodAttack", {int32_t{i % 8}, true}});
    scene.onRemoteCall(
        ek::RemoteCall{"playCardPlacementAnimation", {int32_t{1}, int32_t{2}, true}});
  }
  scene.onRemoteCall(ek::RemoteCall{"doTeleport", {int32_t{1}}});
  scene.onRemoteCall(ek::RemoteCall{"doTeleport", {int32_t{1}}});
  ek::ClientContext& ctx = client->ctx();
  EXPECT_EQ(linesWith(ctx, "'doBasicGodAttack' has no receiver", ek::LogLevel::Info), 1u);
  EXPECT_EQ(linesWith(ctx, "'playCardPlacementAnimation' has no receiver", ek::LogLevel::Info), 1u);
  EXPECT_EQ(linesWith(ctx, "'doTeleport' is not a remote call", ek::LogLevel::Warning), 2u);
  // Once per client, not once per scene: a reload does not log the same name again.
  client->load();
  // The new scene needs its own guard. The count below stays at the 1 from before the load, which
  // shows that the names already logged are remembered outside the scene.
  calls::guard(client->scene());
  client->scene().onRemoteCall(ek::RemoteCall{"doBasicGodAttack", {int32_t{0}, true}});
  EXPECT_EQ(linesWith(ctx, "'doBasicGodAttack' has no receiver", ek::LogLevel::Info), 1u);
}

// The offline room, remembering how each call was sent.
class RecordingRoom : public ek::OfflineRoom {
 public:
  struct Sent {
    std::string method;
    std::vector<ek::RpcArg> args;
    bool buffered;
  };
  void rpc(const std::string& method, std::vector<ek::RpcArg> args, bool buffered) override {
    // The copy is taken before the arguments are moved on to the base class; after the move there
    // would be nothing dependable left to record. The base call still has to follow, or the match
    // would not receive its own moves.
    log.push_back({method, args, buffered});
    OfflineRoom::rpc(method, std::move(args), buffered);
  }
  std::vector<Sent> log;
};

TEST(RemoteCalls, AWholeBotMatchSendsOnlyCallsOfTheTableAndLogsEachUnheardNameOnce) {
  ek::ClientServices services;
  auto r = std::make_unique<RecordingRoom>();
  // The plain pointer is taken before ownership moves into the services. The room lives as long as
  // the client, so the log can still be read after the match.
  RecordingRoom* room = r.get();
  services.room = std::move(r);
  auto ctx = std::make_unique<ek::ClientContext>(std::move(services));
  ctx->random.reseed(3);
  // Room for the whole match, so that early lines are still there when the log is searched at the
  // end.
  ctx->log.capacity = 1000000;
  ek::Client client(std::move(ctx), buildGameScene);
  client.load();
  Options o;
  o.quickMatch = "bot";
  o.autopilot = "A";
  applyStartOptions(client, o);
  // At most 1440 steps of 5, 7200 in all. The clock is tested for null because the loop starts
  // before a match is known to be running.
  for (int i = 0; i < 1440; ++i) {
    client.advanceFast(5);
    if (auto* clock = terms::turnClock(client.scene()); clock && clock->gameEnded) break;
  }
  ASSERT_TRUE(terms::turnClock(client.scene())->gameEnded);

  std::map<std::string, int> moves;
  for (const auto& s : room->log) {
    const calls::Call* row = calls::find(s.method);
    // This has to be an ASSERT, because the row is dereferenced just below.
    ASSERT_NE(row, nullptr) << s.method;
    EXPECT_EQ(calls::problem(ek::RemoteCall{s.method, s.args}), std::nullopt);
    EXPECT_EQ(s.buffered, row->buffered()) << s.method;
    ++moves[s.method];
  }
  // A name that was never sent is created here with 0, so it fails the comparison like one sent
  // too seldom.
  EXPECT_GT(moves["playCardPlacementAnimation"], 3) << "the autopilot should place cards";

  std::map<std::string, int> unheard;
  for (auto& l : client.ctx().log.all()) {
    EXPECT_EQ(l.text.find("refused"), std::string::npos) << l.text;
    if (auto at = l.text.find("' has no receiver"); at != std::string::npos)
      ++unheard[l.text.substr(0, at)];
  }
  // Every call of a bot match reaches a handler now: the move handlers take their own copies
  // (and ignore them by the sender's flag). A name still unheard would be logged once.
  EXPECT_TRUE(unheard.empty());
  // The expectation above does not stop the test, so when it fails this loop still runs and tells
  // which names were logged more than once.
  for (auto& [line, n] : unheard) EXPECT_EQ(n, 1) << line;
}

}  // namespace
