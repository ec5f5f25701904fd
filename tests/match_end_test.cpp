// The end of a match: killGod on every role and match kind, the stored results, the win
// streak, the match-length records, the result screen's experience bar, the ways off the
// board, the back key and the room's two leave notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "apps/common/stateCommand.hpp"
#include "match/matchEnd.hpp"
#include "match/matchEndControls.hpp"
#include "profile/PlayerExpManager.hpp"
#include "profile/prefsKeys.hpp"
#include "rules/ruleSeams.hpp"
#include "scene/gameScene.hpp"
#include "tests/match_fixture.hpp"

namespace {

using namespace emberkin;
using matchtest::Match;
namespace pk = prefkeys;

// --- stored values ---------------------------------------------------------------------------

struct Stored {
  int32_t wins = 0, streak = 0, longest = 0;
  std::string exp;
  bool operator==(const Stored&) const = default;
};

// GoogleTest prints both values through this operator when a comparison of two Stored fails, so
// the message names the field that differs.
std::ostream& operator<<(std::ostream& os, const Stored& s) {
  return os << "{Wins " << s.wins << ", WinStreak " << s.streak << ", LongestWinStreak "
            << s.longest << ", PlayerExp '" << s.exp << "'}";
}

// Writes just these four keys. A test that needs another stored value, such as a match length, has
// to set or read it separately.
void store(ek::Prefs& p, const Stored& s) {
  pk::set(p, pk::Wins, s.wins);
  pk::set(p, pk::WinStreak, s.streak);
  pk::set(p, pk::LongestWinStreak, s.longest);
  pk::set(p, pk::PlayerExp, s.exp);
}

Stored read(ek::Prefs& p) {
  return {pk::get(p, pk::Wins), pk::get(p, pk::WinStreak), pk::get(p, pk::LongestWinStreak),
          pk::get(p, pk::PlayerExp)};
}

// The longest streak of 5 lies above the current 2, so one win moves the streak to 3 and must
// leave the longest alone. The 900 points are level 2, and both rewards lead to level 3, which
// starts at 1000: 900 + 500 = 1400 and 900 + 200 = 1100.
const Stored kBefore{4, 2, 5, "900"};

// A dealt bot match (the clock runs from 5 s, the hands are dealt by 10 s), presented as a
// human opponent when `fakeMP`.
void startDealt(Match& m, bool fakeMP) {
  // The flag is set before the start, so the whole match runs with it, dealing included.
  m.ctx().statics<NetworkManager1Statics>().isFakeMP = fakeMP;
  m.start();
  m.advance(10.0);
  // ASSERT macros return from the enclosing function, so this helper has to return void.
  ASSERT_EQ(m.handCount(names::handA), 3);
  ASSERT_TRUE(m.obj(names::clock).activeInHierarchy());
}

bool shown(Match& m, const char* name) { return m.obj(name).activeSelf(); }

// --- a human match's room, as the relay would present it to one client ------------------------

// Two seats, this client in one of them: its calls run at once on itself, the test plays the
// other client's calls and the room's notices, and leaving tells this client it left the room
// (as the relay does), which must not read as a lost room.
class TwoSeatRoom : public ek::RoomService {
 public:
  // The master seat is side A, so `master` also decides which side this client plays.
  explicit TwoSeatRoom(bool master) : master_(master) {}
  void setOfflineMode(bool on) override { offline_ = on; }
  bool offlineMode() const override { return offline_; }
  bool connected() const override { return connected_; }
  bool inRoom() const override { return inRoom_; }
  bool isMasterClient() const override { return master_; }
  // The count follows inRoom_ alone. A PlayerLeft notice sent with notify() does not lower it.
  int playerCount() const override { return inRoom_ ? 2 : 0; }
  std::string roomName() const override { return "Room 0"; }
  void connect(const std::string&) override {}
  void joinRandomRoom() override {}
  void createRoom(const std::string&, int) override {}
  void joinOrCreateRoom(const std::string&, int) override {}
  void leaveRoom() override { disconnect(); }
  // The two events are queued rather than delivered here, so the game hears of its own leaving at
  // a later poll and not in the middle of the call that asked for it. The guard makes a second
  // call do nothing, so `disconnects` counts real departures and the events are queued once.
  void disconnect() override {
    if (!connected_) return;
    connected_ = inRoom_ = false;
    ++disconnects;
    pending_.push_back({ek::RoomEventKind::LeftRoom, {}});
    pending_.push_back({ek::RoomEventKind::Disconnected, {}});
  }
  // Runs the call on this client before returning. The last field of the RemoteCall is true here
  // and false in fromOther, which is how the receiver can tell its own calls from the other
  // client's.
  void rpc(const std::string& method, std::vector<ek::RpcArg> args, bool) override {
    deliver(ek::RemoteCall{method, std::move(args), true});
  }
  void poll() override {
    // The queue is moved out before delivery because a handler may call disconnect(), which
    // appends to pending_ and would invalidate a loop running over it. Events added meanwhile wait
    // for the next poll.
    auto events = std::move(pending_);
    pending_.clear();
    for (auto& e : events) deliver(e);
  }
  // Delivered at once, unlike notify(), whose events wait for a poll. A test must therefore
  // advance the client after notify() before it looks at the effect.
  void fromOther(const std::string& method, std::vector<ek::RpcArg> args) {
    deliver(ek::RemoteCall{method, std::move(args), false});
  }
  void notify(ek::RoomEventKind kind) { pending_.push_back({kind, {}}); }
  int disconnects = 0;

 private:
  // The room starts connected and joined, so no test has to play through connecting or
  // matchmaking, and those overrides can stay empty.
  bool master_, offline_ = false, connected_ = true, inRoom_ = true;
  std::vector<ek::RoomEvent> pending_;
};

// One client of a dealt human match: side A (the master) or side B; the other side's deck
// arrives as the other client sends it.
struct HumanMatch {
  // Not owned: the client's services hold the room, so this pointer is good as long as `client`
  // lives.
  TwoSeatRoom* room = nullptr;
  std::unique_ptr<ek::Client> client;

  explicit HumanMatch(bool sideA, uint64_t seed = 11) {
    ek::ClientServices services;
    auto r = std::make_unique<TwoSeatRoom>(sideA);
    // The raw pointer has to be taken before the move on the next line empties `r`.
    room = r.get();
    services.room = std::move(r);
    auto ctx = std::make_unique<ek::ClientContext>(std::move(services));
    // Seeded before the client is built, so a given seed is in force from the first random draw of
    // the scene.
    ctx->random.reseed(seed);
    client = std::make_unique<ek::Client>(std::move(ctx), buildGameScene);
    client->load();
    // A frame of no time lets the scene's start steps run before the test writes to the store.
    client->frame(0);
    const std::string deck = matchtest::twelveCardDeck();
    pk::set(prefs(), pk::MyDeck, deck);
    // What the match start does on each client: the menu goes, the spawners deal.
    obj("MainMenu").setActive(false);
    nm().SpawnPlayers();
    nm().SpawnGameObjects();
    // The message is the one for the opposite seat: the side A client receives side B's deck and
    // the other way round. The last argument is true when the sending side is A.
    room->fromOther(
        std::string(sideA ? names::rpcWriteDeckB : names::rpcWriteDeckA),
        {deck, std::string("god2"), int32_t{1}, std::string("Rival"), std::string("0"), !sideA});
    client->advance(10.0);
  }
  ek::Scene& scene() { return client->scene(); }
  ek::Prefs& prefs() { return client->ctx().prefs(); }
  ek::GameObject& obj(std::string_view name) {
    // The search includes inactive objects because the end screens and dialogs are hidden for most
    // of a match. The exception names the missing object, where a null pointer would only crash
    // the test.
    auto* o = scene().findIncludingInactive(std::string(name));
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  NetworkManager1& nm() { return *obj(names::networkManager).get<NetworkManager1>(); }
  countDown& clock() { return *obj(names::clock).get<countDown>(); }
  void advance(double s) { client->advance(s); }
  // Calls the control's handler directly, with no pointer input or hit test.
  // ConfirmingTheQuitScreenLeavesTheMatchByAReload covers the way through a real tap.
  void click(std::string_view control) { obj(control).get<MatchExitControl>()->onClick(); }
};

// --- a plain bot match ---------------------------------------------------------------------

TEST(MatchEnd, APlainBotMatchShowsItsPanelAndStoresNothing) {
  struct Case {
    const char* dead;
    const char* panel;
    const char* otherPanel;
    const char* winner;
  };
  for (const Case& c : {Case{"god_RemoteA", "SinglePlayerWin", "SinglePlayerLose", "A"},
                       Case{"godA", "SinglePlayerLose", "SinglePlayerWin", "B"}}) {
    SCOPED_TRACE(c.dead);
    Match m;
    startDealt(m, false);
    store(m.ctx().prefs(), kBefore);
    // A length is set so that a record, if one were written, would show up as a change in the
    // store.
    m.clock().setMatchTime(95.7f);
    // The snapshot holds every entry and not just the four in Stored, so the comparison below also
    // catches new keys such as the match-length records.
    const auto before = m.ctx().prefs().entries();
    m.clock().killGod(m.obj(c.dead));
    EXPECT_EQ(m.ctx().audio().currentMusic(), "") << "the match music stops";
    m.advance(1.1);
    EXPECT_TRUE(shown(m, "SinglePlayerEndScreen"));
    EXPECT_TRUE(shown(m, c.panel));
    EXPECT_FALSE(shown(m, c.otherPanel));
    EXPECT_EQ(shown(m, "GodDisplay"), std::string(c.dead) != "godA")
        << "a loss hides the god display";
    // Long enough for the sequence of a match presented as human, which stores its points within 7
    // seconds, to have run if it had been started by mistake.
    m.advance(10.0);
    EXPECT_FALSE(shown(m, "WinLoseScreen"));
    EXPECT_EQ(m.ctx().prefs().entries(), before) << "no result, record or experience";
    const auto st = matchState(m.scene());
    EXPECT_EQ(st["ended"], true);
    EXPECT_EQ(st["winner"], c.winner);
  }
}

// --- a bot match presented as human ----------------------------------------------------------

TEST(MatchEnd, ABotMatchPresentedAsHumanStoresTheResult) {
  struct Case {
    const char* dead;
    Stored after;
    const char* title;
  };
  // Traced from kBefore, a win gives wins 4 + 1, streak 2 + 1 and 900 + 500 points. A loss keeps
  // the 4 wins, sets the streak to 0 and still earns 200 points. The longest streak stays 5 in
  // both.
  for (const Case& c : {Case{"god_RemoteA", {5, 3, 5, "1400"}, "WinTitle"},
                       Case{"godA", {4, 0, 5, "1100"}, "LoseTitle"}}) {
    SCOPED_TRACE(c.dead);
    Match m;
    startDealt(m, true);
    store(m.ctx().prefs(), kBefore);
    m.clock().killGod(m.obj(c.dead));
    // Four seconds in, the screen already announces the gain while the stored points are still the
    // old ones. Three seconds later they have been written.
    m.advance(4.0);
    EXPECT_EQ(pk::get(m.ctx().prefs(), pk::PlayerExp), "900")
        << "the points arrive at the sequence's end";
    EXPECT_TRUE(shown(m, "WinLoseScreen"));
    EXPECT_TRUE(shown(m, c.title));
    EXPECT_EQ(m.text("ResultExpGained"), std::string(c.after.exp == "1400" ? "500" : "200"));
    m.advance(3.0);
    EXPECT_EQ(read(m.ctx().prefs()), c.after);
    // The board is gone and the menu shows the new level.
    EXPECT_FALSE(shown(m, "BattlefieldA"));
    EXPECT_FALSE(shown(m, "PlayerDeckA"));
    EXPECT_FALSE(shown(m, "EndTurnButton"));
    // Level 3 in both cases, since 1400 and 1100 both lie at or above 1000.
    EXPECT_EQ(m.text("PlayerLevelLabel"), "3");
    EXPECT_EQ(PlayerExpManager::playerLevel(m.ctx()), 3);
  }
}

TEST(MatchEnd, OnlyTheFirstKillGodOfAMatchCounts) {
  Match m;
  startDealt(m, true);
  store(m.ctx().prefs(), kBefore);
  m.clock().killGod(m.obj("god_RemoteA"));
  // This would be a loss if it counted: the streak would drop to 0 and 200 points would be added
  // instead of 500. The later call through the seam tests the same once the end sequence is under
  // way.
  m.clock().killGod(m.obj("godA"));
  m.advance(1.5);
  seams::killGod(m.scene(), m.obj("godA"));  // the rules' god check, a little later
  m.advance(8.0);
  EXPECT_EQ(read(m.ctx().prefs()), (Stored{5, 3, 5, "1400"}));
  EXPECT_TRUE(shown(m, "WinTitle"));
  EXPECT_FALSE(shown(m, "LoseTitle"));
  EXPECT_EQ(matchState(m.scene())["winner"], "A");
}

TEST(MatchEnd, TheRulesReachKillGodThroughTheirSeamAndAnObjectThatIsNoGodIsRefused) {
  Match m;
  startDealt(m, false);
  seams::killGod(m.scene(), m.obj("StartPoint"));
  // A refused object must leave the match running, so that the valid call below can still end it.
  EXPECT_FALSE(m.clock().gameEnded);
  EXPECT_TRUE(m.logHas("killGod: 'StartPoint' is not a god"));
  seams::killGod(m.scene(), m.obj("godA"));
  EXPECT_TRUE(m.clock().gameEnded);
  EXPECT_EQ(m.clock().winnerSide, "B");
}

TEST(MatchEnd, TheTutorialShowsItsEndScreenAndStoresNothing) {
  Match m;
  startDealt(m, false);
  // Set after the deal, so the match starts as a plain bot match and the flag is what killGod
  // finds at the end.
  m.ctx().statics<NetworkManager1Statics>().isTutorialMatch = true;
  const auto before = m.ctx().prefs().entries();
  m.clock().killGod(m.obj("god_RemoteA"));
  m.advance(8.0);
  EXPECT_TRUE(shown(m, "TutorialEndScreen"));
  EXPECT_FALSE(shown(m, "SinglePlayerEndScreen"));
  EXPECT_FALSE(shown(m, "WinLoseScreen"));
  EXPECT_EQ(m.ctx().prefs().entries(), before);
}

// --- win streak and match-length records -----------------------------------------------------

TEST(MatchEnd, AWinMovesTheStreakAndRaisesTheLongestOnlyWhenPassed) {
  struct Case {
    int32_t streak, longest, streakAfter, longestAfter;
  };
  // From 2/5 the streak becomes 3, still below the longest. From 5/5 it becomes 6 and passes it,
  // so both move. From 0/0 the very first win sets both to 1.
  for (const Case& c : {Case{2, 5, 3, 5}, Case{5, 5, 6, 6}, Case{0, 0, 1, 1}}) {
    ek::MemoryPrefs p;
    pk::set(p, pk::WinStreak, c.streak);
    pk::set(p, pk::LongestWinStreak, c.longest);
    matchend::updateWinStreak(p);
    EXPECT_EQ(pk::get(p, pk::WinStreak), c.streakAfter) << c.streak << "/" << c.longest;
    EXPECT_EQ(pk::get(p, pk::LongestWinStreak), c.longestAfter) << c.streak << "/" << c.longest;
  }
}

TEST(MatchEnd, MatchLengthRecordsKeepWholeSecondsAndOnlyBetterValues) {
  ek::MemoryPrefs p;
  struct Step {
    float seconds;
    int32_t longest, shortest;
  };
  // The steps share one store, so each builds on the last. 95.7 is cut to 95, not rounded to 96,
  // and as the first match it sets both records. 95.2 is 95 again and changes nothing, 120.9
  // raises only the longest, and 60.1 lowers only the shortest.
  for (const Step s :
       {Step{95.7f, 95, 95}, Step{95.2f, 95, 95}, Step{120.9f, 120, 95}, Step{60.1f, 120, 60}}) {
    matchend::registerMatchTime(p, s.seconds);
    EXPECT_EQ(pk::get(p, pk::LongestMatchTime), s.longest) << s.seconds;
    EXPECT_EQ(pk::get(p, pk::ShortestMatchTime), s.shortest) << s.seconds;
  }
}

TEST(MatchEnd, TheResultScreenStoresTheMatchLengthOnce) {
  Match m;
  startDealt(m, true);
  m.clock().setMatchTime(95.7f);
  m.clock().killGod(m.obj("god_RemoteA"));
  m.advance(1.5);  // the set-up has run once, directly; the screen is not shown yet
  EXPECT_EQ(pk::get(m.ctx().prefs(), pk::LongestMatchTime), 95);
  EXPECT_EQ(pk::get(m.ctx().prefs(), pk::ShortestMatchTime), 95);
  m.advance(8.0);  // shown, the set-up ran again: the clock stood still after the death
  EXPECT_EQ(pk::get(m.ctx().prefs(), pk::LongestMatchTime), 95);
  EXPECT_EQ(pk::get(m.ctx().prefs(), pk::ShortestMatchTime), 95);
  // The length is still exact 9.5 seconds after the death. Had the clock run on, the second set-up
  // would have stored a longer match.
  EXPECT_FLOAT_EQ(m.clock().matchTime(), 95.7f);
}

// --- the experience bar -----------------------------------------------------------------------

TEST(MatchEnd, ShowLevelAndShowFillFollowTheLevelRule) {
  struct Case {
    int32_t points, level;
    float fill;
  };
  // The points sit on or near level borders: 299 is the last point of level 1 and 300 the first of
  // level 2 with an empty bar. Level 3 starts at 1000 and spans 1000 points, so 1400 fills 0.4.
  // From 10400 on the levels span 4000 points each: 16400 is 2000 into level 8, which starts at
  // 14400.
  for (const Case c :
       {Case{299, 1, 299.f / 300}, Case{300, 2, 0}, Case{900, 2, 600.f / 700}, Case{1400, 3, 0.4f},
        Case{10399, 6, 3999.f / 4000}, Case{10400 + 2000, 7, 0.5f}, Case{10400 + 6000, 8, 0.5f}}) {
    EXPECT_EQ(countDown::showLevel(c.points), c.level) << c.points;
    EXPECT_FLOAT_EQ(countDown::showFill(c.points), c.fill) << c.points;
  }
}

TEST(MatchEnd, From900With500TheBarFillsUpTheLevelTurnsAfterOneSecondThenItFillsTo0Point3) {
  Match m;
  startDealt(m, false);
  pk::set(m.ctx().prefs(), pk::PlayerExp, "900");
  countDown& cd = m.clock();
  // Both lambdas read the live sprite and label on each call, so they follow the bar as the
  // sequence moves it.
  auto fill = [&] { return cd.refToExpSprite->sprite->fill; };
  auto level = [&] { return cd.refToPlayerExp->label->text; };
  // The old level and fill are checked without a frame in between, so the sequence must set them
  // before its first wait.
  cd.startSequence(cd.expChange(500));
  EXPECT_EQ(level(), "2");
  EXPECT_FLOAT_EQ(fill(), 600.f / 700);
  m.advance(0.25);
  EXPECT_FLOAT_EQ(fill(), 1.f) << "full, and never past full";
  // This makes 0.95 seconds since the start, just before the level turns. The next step reaches
  // 1.02 seconds, just after it.
  m.advance(0.70);
  EXPECT_EQ(level(), "2");
  EXPECT_FLOAT_EQ(fill(), 1.f);
  m.advance(0.07);
  EXPECT_EQ(level(), "3");
  EXPECT_LT(fill(), 0.1f) << "the bar starts again from 0";
  m.advance(2.0);
  // 1400 points are 400 of the 1000 in level 3, a fill of 0.4. The bar stops 0.1 short of that, at
  // 0.3.
  EXPECT_NEAR(fill(), 0.3f, 1e-6);
}

TEST(MatchEnd, TheBarRunsRoundExactlyWhenTheLevelRises) {
  struct Case {
    int32_t stored, gain;
    const char *levelBefore, *levelAfter;
    bool runsRound;
    float finalFill;
  };
  // In the second case 500 points are 200 of 700 into level 2, less 0.1. At 7000 the bar shows
  // 600/4000 = 0.15; 7200 would give 0.2 - 0.1 = 0.1, which is behind it, so it does not move
  // back. The last case goes from 1500/4000 = 0.375 to 0.5 - 0.1 = 0.4.
  for (const Case c :
       {Case{900, 500, "2", "3", true, 0.3f},
        // A level-up whose new progress is ahead of the old one still shows the new level.
        Case{0, 500, "1", "2", true, 200.f / 700 - 0.1f},
        // Within one level the bar moves forward to the new progress less 0.1...
        Case{1000, 500, "3", "3", false, 0.4f},
        // ...and stays put when a small gain on a large level lies inside that 0.1.
        Case{7000, 200, "6", "6", false, 600.f / 4000},
        Case{10400 + 2000 - 500, 500, "7", "7", false, 0.4f}}) {
    SCOPED_TRACE(c.stored);
    Match m;
    startDealt(m, false);
    pk::set(m.ctx().prefs(), pk::PlayerExp, std::to_string(c.stored));
    countDown& cd = m.clock();
    cd.startSequence(cd.expChange(c.gain));
    EXPECT_EQ(cd.refToPlayerExp->label->text, c.levelBefore);
    float highest = 0;
    // Three seconds at 60 frames a second, stepped one by one because the full bar lasts only part
    // of the run and a single long advance would miss it.
    for (int i = 0; i < 180; ++i) {
      m.client->frame(1.0 / 60);
      highest = std::max(highest, cd.refToExpSprite->sprite->fill);
    }
    EXPECT_EQ(cd.refToPlayerExp->label->text, c.levelAfter);
    // Compared exactly, so the bar has to be set to precisely 1 when it fills; coming close does
    // not count as running round.
    EXPECT_EQ(highest == 1.f, c.runsRound);
    EXPECT_NEAR(cd.refToExpSprite->sprite->fill, c.finalFill, 1e-5);
  }
}

// --- the side-B client --------------------------------------------------------------------------

// The streak is the player's, whichever side the room gave them: side B keeps it by the same
// rule as side A (a win adds one and may raise the longest, a loss ends it).
TEST(MatchEnd, TheSideBClientShowsItsOwnResultAndKeepsItsStreak) {
  struct Case {
    const char* dead;
    Stored before, after;
    const char* title;
  };
  // Side A's god on the side-B client is god_RemoteB; its death is side B's win.
  for (const Case& c : {Case{"god_RemoteB", kBefore, {5, 3, 5, "1400"}, "WinTitle"},
                       Case{"god_RemoteB", {4, 5, 5, "900"}, {5, 6, 6, "1400"}, "WinTitle"},
                       Case{"godB", {4, 4, 5, "900"}, {4, 0, 5, "1100"}, "LoseTitle"}}) {
    SCOPED_TRACE(c.dead);
    HumanMatch h(false);
    ASSERT_TRUE(h.obj(names::battlefieldB).activeSelf());
    store(h.prefs(), c.before);
    h.clock().setMatchTime(95.7f);
    h.clock().killGod(h.obj(c.dead));
    h.advance(2.5);
    EXPECT_TRUE(h.obj("WinLoseScreen").activeSelf());
    EXPECT_TRUE(h.obj(c.title).activeSelf());
    EXPECT_EQ(read(h.prefs()), c.after);
    EXPECT_EQ(pk::get(h.prefs(), pk::LongestMatchTime), 95)
        << "the screen's set-up stores the records on side B too";
    for (auto holder :
         {names::battlefieldB, names::battlefieldRemoteB, names::handB, names::handRemoteB})
      EXPECT_FALSE(h.obj(holder).activeSelf()) << holder;
  }
}

TEST(MatchEnd, TheSideAClientOfAHumanMatchCountsTheWinAndTheStreak) {
  HumanMatch h(true);
  store(h.prefs(), kBefore);
  // On the master's client the opponent's god is god_RemoteA, the same name as in a bot match.
  h.clock().killGod(h.obj("god_RemoteA"));
  h.advance(6.0);
  EXPECT_EQ(read(h.prefs()), (Stored{5, 3, 5, "1400"}));
}

// --- the other player leaves, this client loses the room --------------------------------------

TEST(MatchEnd, TheOtherPlayerLeavingAfterTheResultCreditsNothingTwice) {
  struct Case {
    bool sideA;
    const char* dead;
    Stored afterResult, afterLeaving;
  };
  for (const Case& c : {// Side A's win counted the streak already.
                       Case{true, "god_RemoteA", {5, 3, 5, "1400"}, {5, 3, 5, "1400"}},
                       Case{false, "god_RemoteB", {5, 3, 5, "1400"}, {5, 3, 5, "1400"}},
                       // The loser is credited nothing.
                       Case{true, "godA", {4, 0, 5, "1100"}, {4, 0, 5, "1100"}},
                       Case{false, "godB", {4, 0, 5, "1100"}, {4, 0, 5, "1100"}}}) {
    SCOPED_TRACE(std::string(c.sideA ? "side A, " : "side B, ") + c.dead);
    HumanMatch h(c.sideA);
    store(h.prefs(), kBefore);
    h.clock().killGod(h.obj(c.dead));
    h.advance(6.0);
    EXPECT_EQ(read(h.prefs()), c.afterResult);
    h.room->notify(ek::RoomEventKind::PlayerLeft);
    h.advance(0.5);  // the notice, then the relay's word that this client left
    EXPECT_EQ(read(h.prefs()), c.afterLeaving);
    EXPECT_EQ(h.room->disconnects, 1);
    EXPECT_TRUE(h.obj("WinLoseScreen").activeSelf()) << "the result screen keeps its own way out";
    EXPECT_FALSE(h.obj("DisconnectDialog").activeSelf());
  }
}

TEST(MatchEnd, TheOtherPlayerLeavingDuringTheMatchStopsItAndItsDialogCreditsTheForfeit) {
  HumanMatch h(false);
  store(h.prefs(), kBefore);
  h.room->notify(ek::RoomEventKind::PlayerLeft);
  h.advance(0.5);
  EXPECT_EQ(h.room->disconnects, 1);
  for (auto* hidden : {"Board", "Clock", "EndTurnButton"})
    EXPECT_FALSE(h.obj(hidden).activeSelf()) << hidden;
  EXPECT_TRUE(h.obj("DisconnectDialog").activeSelf());
  EXPECT_EQ(read(h.prefs()), kBefore)
      << "nothing stored yet, and leaving on purpose is no lost room";
  // A god check that falls due now finds the match over.
  seams::killGod(h.scene(), h.obj("godB"));
  // Longer than side B needs to show its result, so a screen that was going to appear would be up
  // by now.
  h.advance(5.0);
  EXPECT_FALSE(h.obj("WinLoseScreen").activeSelf());
  EXPECT_EQ(read(h.prefs()), kBefore);
  h.click("DisconnectButton");
  // The forfeit adds one win and nothing else: streak, longest streak and points stay as they
  // were.
  EXPECT_EQ(read(h.prefs()), (Stored{5, 2, 5, "900"}));
  EXPECT_EQ(h.client->ctx().ads().interstitialsShown, 1);
  // The reload takes effect on a following frame. The checks look the objects up again by name,
  // because references into the old scene must not be used after it.
  h.advance(0.1);
  EXPECT_FALSE(h.obj("DisconnectDialog").activeSelf()) << "the scene was reloaded";
  EXPECT_TRUE(h.obj("MainMenu").activeSelf());
}

TEST(MatchEnd, LosingTheRoomDuringAMatchEndsTheStreak) {
  HumanMatch h(true);
  store(h.prefs(), kBefore);
  // notify() leaves the room's connected_ flag true, so the client's own disconnect() still passes
  // the guard and is counted below.
  h.room->notify(ek::RoomEventKind::LeftRoom);
  h.advance(0.5);
  // The streak goes to 0 as after a defeat, but no points are given and the wins stay.
  EXPECT_EQ(read(h.prefs()), (Stored{4, 0, 5, "900"}));
  EXPECT_EQ(h.room->disconnects, 1);
  EXPECT_FALSE(h.obj("Board").activeSelf());
  EXPECT_TRUE(h.obj("DisconnectDialog").activeSelf());
  h.click("DisconnectButton");  // no forfeit to credit
  EXPECT_EQ(read(h.prefs()), (Stored{4, 0, 5, "900"}));
}

TEST(MatchEnd, LosingTheRoomOnTheMenuOrAfterTheResultOnlyDisconnects) {
  {
    HumanMatch h(true);
    store(h.prefs(), kBefore);
    // The constructor hid the menu to start the match. With it active again the same notice counts
    // as arriving on the menu, so the streak must survive and no dialog may open.
    h.obj("MainMenu").setActive(true);
    h.room->notify(ek::RoomEventKind::LeftRoom);
    h.advance(0.5);
    EXPECT_EQ(read(h.prefs()), kBefore);
    EXPECT_EQ(h.room->disconnects, 1);
    EXPECT_FALSE(h.obj("DisconnectDialog").activeSelf());
  }
  {
    HumanMatch h(true);
    store(h.prefs(), kBefore);
    h.clock().killGod(h.obj("god_RemoteA"));
    // Time for side A's whole end sequence, so the win is stored before the room is lost.
    h.advance(6.0);
    h.room->notify(ek::RoomEventKind::LeftRoom);
    h.advance(0.5);
    EXPECT_EQ(read(h.prefs()), (Stored{5, 3, 5, "1400"})) << "a stored win keeps its streak";
    EXPECT_FALSE(h.obj("DisconnectDialog").activeSelf());
  }
}

// --- the back key and the ways off the board ---------------------------------------------------

TEST(MatchEnd, TheBackKeyShowsAndHidesTheQuitScreenOnlyDuringTheMatch) {
  Match m;
  startDealt(m, false);
  auto back = [&] {
    // The key press is only noted here; the game acts on it in the frame that follows.
    m.scene().input().pressKey("back");
    m.client->frame(1.0 / 60);
  };
  back();
  EXPECT_TRUE(shown(m, "QuitScreen"));
  back();
  EXPECT_FALSE(shown(m, "QuitScreen"));
  // On the result screen the back key leaves the screen alone.
  m.clock().killGod(m.obj("godA"));
  m.advance(1.5);
  back();
  EXPECT_FALSE(shown(m, "QuitScreen"));
}

TEST(MatchEnd, ConfirmingTheQuitScreenLeavesTheMatchByAReload) {
  Match m;
  startDealt(m, false);
  m.scene().input().pressKey("back");
  // Time for the quit screen to open before its button's position is read.
  m.advance(0.5);
  ASSERT_TRUE(shown(m, "QuitScreen"));
  // A finger on "Leave": the same path as a player's tap.
  const ek::Vec2 at = m.obj("QuitConfirm").worldPosition();
  m.scene().input().down(at, 0);
  // Press and release fall in separate frames, so the game sees the finger go down before it comes
  // up.
  m.client->frame(1.0 / 60);
  m.scene().input().up(at);
  m.client->frame(1.0 / 60);
  EXPECT_FALSE(shown(m, "Board")) << "a new scene starts on the menu";
  EXPECT_EQ(m.ctx().ads().interstitialsShown, 1);
  // Quitting a bot match credits no win.
  EXPECT_EQ(m.ctx().prefs().getInt("Wins"), 0);
}

TEST(MatchEnd, RestartGameShowsNoAdvertisementAfterTheTutorial) {
  for (bool tutorial : {false, true}) {
    Match m;
    startDealt(m, false);
    m.ctx().statics<NetworkManager1Statics>().isTutorialMatch = tutorial;
    m.nm().RestartGame();
    // RestartGame is followed by one frame so that the new scene has replaced the old one when the
    // board is checked.
    m.client->frame(1.0 / 60);
    EXPECT_EQ(m.ctx().ads().interstitialsShown, tutorial ? 0 : 1) << tutorial;
    EXPECT_FALSE(shown(m, "Board"));
  }
}

TEST(MatchEnd, PlayAgainStartsAnotherBotMatchThatEndsAgain) {
  Match m;
  startDealt(m, false);
  // The first match is won and the second lost on purpose: the win panel must be gone again at the
  // end, which shows that nothing of the first result is left over.
  m.clock().killGod(m.obj("god_RemoteA"));
  m.advance(3.0);
  m.obj("PlayAgainButton").get<MatchExitControl>()->onClick();
  EXPECT_FALSE(shown(m, "SinglePlayerEndScreen"));
  m.advance(12.0);
  // Counts both starts: the one by startDealt and the one by the button.
  EXPECT_EQ(m.ctx().prefs().getInt("BotMatches"), 2);
  EXPECT_FALSE(m.clock().gameEnded);
  EXPECT_EQ(m.clock().winnerSide, "");
  // Exactly three cards: those of the first match are gone and a new hand has been dealt.
  EXPECT_EQ(m.handCount(names::handA), 3);
  m.clock().killGod(m.obj("godA"));
  m.advance(1.5);
  EXPECT_TRUE(shown(m, "SinglePlayerEndScreen"));
  EXPECT_TRUE(shown(m, "SinglePlayerLose"));
  EXPECT_FALSE(shown(m, "SinglePlayerWin"));
}

}  // namespace
