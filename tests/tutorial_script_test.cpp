// The tutorial's offer and script step by step: skip and start, the counted and first-time
// steps (also out of their order), the notices that must do nothing outside the tutorial, and
// the blockers a play mode takes away.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/common/game.hpp"
#include "engine/client.hpp"
#include "engine/room.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "match/boardBoss.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "shell/TutorialManager.hpp"
#include "shell/TutorialMatchManager.hpp"
#include "shell/tutorialNames.hpp"

using namespace emberkin;

namespace {

// Each test builds its own client through this struct, so the tutorial's counters, first-time
// flags and match flags start fresh and one test's notices cannot advance another's script. The
// accessors look their object up again on each call instead of keeping pointers.
struct Tutorial {
  std::unique_ptr<ek::Client> client;
  explicit Tutorial(uint64_t seed = 11) {
    client = makeTestClient(seed);
    client->load();
    client->frame(0);
  }
  ek::Scene& scene() { return client->scene(); }
  void advance(double s) { client->advance(s); }
  // Looks among inactive objects too, because most of the tutorial's dialogs and blockers are
  // hidden when a test asks for them. An absent name throws with that name in the message, so a
  // renamed object fails the test readably instead of through a null pointer.
  ek::GameObject& obj(std::string_view name) {
    auto* o = scene().findIncludingInactive(std::string(name));
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  // Reads the object's own switch and ignores its parents. An object under a hidden parent can
  // therefore count as shown here; where the whole chain matters, a test must ask
  // activeInHierarchy instead.
  bool shown(std::string_view name) { return obj(name).activeSelf(); }
  TutorialManager& tm() { return *obj(tutnames::tutorialRoot).get<TutorialManager>(); }
  TutorialMatchManager& tmm() { return *TutorialMatchManager::of(scene()); }
  NetworkManager1Statics& flags() { return client->ctx().statics<NetworkManager1Statics>(); }
  std::string pref(const char* key) { return client->ctx().prefs().getString(key); }
  // Press and release each get a frame of their own, so a tap moves the game's clock on by 2/60 of
  // a second. The point is taken once, before the press, so the release lands on the same spot
  // even if the object moves in between.
  void tap(ek::GameObject& o) {
    const ek::Vec2 at = o.worldPosition();
    scene().input().down(at, 0);
    advance(1.0 / 60);
    scene().input().up(at);
    advance(1.0 / 60);
  }
  /// The offer as a first launch shows it, with the login screen's dialog held off screen
  /// below until the offer is done.
  void showOffer() {
    client->ctx().prefs().setString("Tutorial", "On");
    // A y of 1100 is the slide's starting point; the skip test uses the same number as the upper
    // bound for the dialog halfway in, so the two must change together.
    obj(tutnames::loginDialog).position = {640, 1100};
    // A failed assertion here returns from this helper only, and the calling test carries on. That
    // is why the skip test asserts the offer's screen again itself.
    ASSERT_TRUE(showTutorialOffer(scene()));
    advance(1.0 / 60);
  }
  /// The tutorial match under way with the script's notices live, without playing its cards.
  void inTutorial() {
    // Switches the script on directly instead of going through the offer's timed start-up. Both
    // switches are needed: the flag marks the match as the tutorial, and the manager is otherwise
    // enabled only late in that start-up. The frame then lets the enabled manager run.
    flags().isTutorialMatch = true;
    tm().enabled = true;
    advance(1.0 / 60);
  }
};

}  // namespace

TEST(TutorialOffer, SkipStoresOffAndBringsTheLoginDialogInOverOneSecond) {
  Tutorial t;
  t.showOffer();
  ASSERT_TRUE(t.shown(tutnames::tutorialScreen));
  t.tap(t.obj(tutnames::skipButton));
  EXPECT_EQ(t.pref("Tutorial"), "Off");
  EXPECT_FALSE(t.obj(tutnames::startButton).touch->enabled) << "start no longer answers";
  EXPECT_TRUE(t.shown(tutnames::loginScreenBackDrop));
  t.advance(0.5);
  // The target height comes from a marker object in the scene, not from a number, so moving the
  // marker in the layout does not break the test.
  const float in = t.obj(tutnames::loginDialogIn).worldPosition().y;
  const float halfway = t.obj(tutnames::loginDialog).position.y;
  // Strictly between the marker and 1100 means the dialog is moving: a jump straight to its place,
  // or a slide that never began, would fail one of the two bounds.
  EXPECT_GT(halfway, in);
  EXPECT_LT(halfway, 1100.f);
  EXPECT_TRUE(t.shown(tutnames::tutorialScreen)) << "still fading";
  EXPECT_LT(ek::alphaOf(t.obj(tutnames::tutorialScreen)), 1.f);
  // Brings the total to 1.1 seconds, just past the one-second slide and fade, so the end state can
  // be compared exactly.
  t.advance(0.6);
  EXPECT_FLOAT_EQ(t.obj(tutnames::loginDialog).worldPosition().y, in);
  EXPECT_FALSE(t.shown(tutnames::tutorialScreen));
  EXPECT_FALSE(t.flags().isTutorialMatch);
  EXPECT_FALSE(t.shown("Board")) << "no tutorial match after a skip";
}

TEST(TutorialOffer, StartRunsTheMatchStartUpInItsOrder) {
  Tutorial t;
  t.showOffer();
  t.tap(t.obj(tutnames::startButton));
  EXPECT_FALSE(t.obj(tutnames::skipButton).touch->enabled) << "skip no longer answers";
  EXPECT_FALSE(t.shown(tutnames::tutorialScreen));
  EXPECT_FALSE(t.shown(tutnames::loginScreenBackDrop));
  EXPECT_TRUE(t.shown("LoadingScreen"));
  EXPECT_TRUE(t.flags().isSinglePlayer);
  EXPECT_TRUE(t.client->ctx().room().offlineMode());
  // The flag is still off right after the tap and comes on with the board, within the following
  // second. The single-player flag and the offline room are already set by then.
  EXPECT_FALSE(t.flags().isTutorialMatch);
  t.advance(1.0);
  EXPECT_TRUE(t.shown("Board"));
  EXPECT_FALSE(t.shown("MainMenu"));
  EXPECT_FALSE(t.shown(names::clock)) << "the tutorial runs without a turn timer";
  EXPECT_FALSE(t.shown("EndTurnButton"));
  EXPECT_FALSE(t.shown("LoadingScreen"));
  EXPECT_TRUE(t.flags().isTutorialMatch);
  // The board is up but the script is not yet running: the manager and the four card holders come
  // on during the next second. The first dialog is looked for one frame after that, once the
  // enabled manager has had a frame to run its start step.
  EXPECT_FALSE(t.tm().enabled);
  EXPECT_FALSE(t.shown(names::battlefieldA));
  t.advance(1.0);
  EXPECT_TRUE(t.tm().enabled);
  for (auto h : {names::battlefieldA, names::battlefieldRemoteA, names::handA, names::handRemoteA})
    EXPECT_TRUE(t.shown(h)) << h;
  t.advance(1.0 / 60);
  EXPECT_TRUE(t.shown(tutnames::tutorialDialog1)) << "the controller's start step";
  EXPECT_EQ(t.pref("Tutorial"), "On") << "starting the tutorial does not store Off";
  EXPECT_EQ(t.client->ctx().prefs().getInt("BotMatches"), 0) << "the tutorial is no bot match";
  // The preference still reads "On" here, so the refusal shows that the stored value alone does
  // not decide whether the offer appears.
  EXPECT_FALSE(showTutorialOffer(t.scene())) << "no second offer over the match";
  EXPECT_FALSE(t.shown(tutnames::tutorialScreen));
}

TEST(TutorialScript, TheFifthSixthAndSeventhAttacksTakeTheTauntLessonsLinesOneByOne) {
  // After n attacks on cards: which of tutorialDialog9's three lines are still shown.
  struct Case {
    int attacks;
    bool line0, line1, line2, dialogShown;
  } cases[] = {
      {4, true, true, true, false},   {5, false, true, true, true},   {6, false, false, true, true},
      {7, false, false, false, true}, {8, false, false, false, true},
  };
  for (const Case& c : cases) {
    Tutorial t;
    t.inTutorial();
    ek::GameObject& d9 = t.obj(tutnames::tutorialDialog9);
    // No time passes between the notices or before the checks, so the counting and the hiding of
    // lines must happen inside the call itself.
    for (int i = 0; i < c.attacks; ++i) t.tmm().tutorialStep(tutnames::sendTauntKilledComplete);
    EXPECT_EQ(t.tm().noOfAttacks, c.attacks);
    EXPECT_EQ(d9.child(0).activeSelf(), c.line0) << c.attacks << " attacks";
    EXPECT_EQ(d9.child(1).activeSelf(), c.line1) << c.attacks << " attacks";
    EXPECT_EQ(d9.child(2).activeSelf(), c.line2) << c.attacks << " attacks";
    EXPECT_EQ(d9.activeSelf(), c.dialogShown) << c.attacks << " attacks";
    // The sixth attack does two things together: it uses up this first-time flag and raises the
    // blocker over the deck.
    EXPECT_EQ(t.tm().isDialog10FirstTime, c.attacks < 6);
    EXPECT_EQ(t.shown(tutnames::boxColliderOverDeck), c.attacks >= 6) << c.attacks;
  }
}

TEST(TutorialScript, CountedStepsRunAtTheirExactCountAndFirstTimeStepsOnce) {
  // Each notice is sent `times` times with the object hidden after every call; the object
  // must have come back exactly `shows` times.
  struct Case {
    std::string_view notice;
    std::string_view shows;  // what the step shows
    int times, expectedShows;
  } cases[] = {
      {tutnames::send5thTutorialComplete, tutnames::tutorialDialog5, 3, 1},
      {tutnames::send7thTutorialComplete, tutnames::tutorialDialog7, 3, 1},
      {tutnames::send8thTutorialComplete, tutnames::tutorialDialog8, 4, 1},  // at the 2nd
      {tutnames::send9thTutorialComplete, tutnames::tutorialDialog9, 3, 1},
      {tutnames::endTurnAfter6Cards, tutnames::attackGodDialog, 8, 1},         // at the 6th
      {tutnames::send11thTutorialComplete, tutnames::tutorialDialog11, 7, 1},  // at the 5th
      {tutnames::send8thTutorialCompleted, tutnames::endturnDesc, 4, 1},       // at the 2nd
  };
  for (const Case& c : cases) {
    Tutorial t;
    t.inTutorial();
    int shows = 0;
    for (int i = 0; i < c.times; ++i) {
      t.tmm().tutorialStep(c.notice);
      t.advance(1.0 / 60);
      if (t.shown(c.shows)) {
        ++shows;
        // Hiding the object makes the next showing detectable. Left visible, a step that runs at
        // the 2nd of 4 notices would be counted at the 2nd, 3rd and 4th, giving 3 instead of 1.
        t.obj(c.shows).setActive(false);
      }
    }
    EXPECT_EQ(shows, c.expectedShows) << c.notice;
  }
}

TEST(TutorialScript, DialogFivesSequenceRunsOnceThoughSeveralCardsArePlaced) {
  Tutorial t;
  t.inTutorial();
  t.tmm().tutorialStep(tutnames::send5thTutorialComplete);
  t.advance(1.1);
  EXPECT_TRUE(t.shown(tutnames::tutorialDialog5));
  EXPECT_TRUE(t.shown(tutnames::endturnDesc));
  // Both objects are put by hand into the opposite of what the sequence leaves behind, so a second
  // run would show up as a change in either of them.
  t.obj(tutnames::endturnDesc).setActive(false);
  t.obj(tutnames::boxColliderOverEndTurn).setActive(true);
  for (int i = 0; i < 3; ++i) t.tmm().tutorialStep(tutnames::send5thTutorialComplete);
  // Longer than the 1.1 seconds in which the first run showed the hint, so a delayed repeat would
  // have had time to appear.
  t.advance(2.0);
  EXPECT_FALSE(t.shown(tutnames::endturnDesc)) << "the sequence ran again";
  EXPECT_TRUE(t.shown(tutnames::boxColliderOverEndTurn));
  // The turn change that follows brings dialog 6 once, even after several drags.
  t.tmm().TurnoffDialogs();
  t.tmm().tutorialStep(tutnames::TurnoffDialogs);
  EXPECT_FALSE(t.shown(tutnames::tutorialDialog5));
  t.advance(2.1);
  EXPECT_TRUE(t.shown(tutnames::tutorialDialog6));
  EXPECT_TRUE(t.shown(tutnames::boxColliderOverGod));
  t.advance(4.1);
  EXPECT_TRUE(t.shown("additionalInfoDialog6"));
}

TEST(TutorialScript, NoticesOutsideTheTutorialChangeNothing) {
  Tutorial t;
  // The manager is enabled on purpose: the match flag is then what has to hold the notices back,
  // not a sleeping manager.
  t.tm().enabled = true;
  t.advance(1.0 / 60);
  ASSERT_FALSE(t.flags().isTutorialMatch);
  for (auto n : {tutnames::send5thTutorialComplete, tutnames::send9thTutorialComplete,
                 tutnames::send7thTutorialComplete, tutnames::sendTauntKilledComplete})
    t.tmm().tutorialStep(n);
  t.tmm().send10thTutorialComplete(true);
  // Some steps act only after a delay, so time must pass before "nothing changed" means anything.
  t.advance(2.0);
  EXPECT_EQ(t.tm().noOfAttacks, 0);
  for (auto d : {tutnames::tutorialDialog5, tutnames::tutorialDialog7, tutnames::tutorialDialog9})
    EXPECT_FALSE(t.shown(d)) << d;
  EXPECT_FALSE(t.shown("additionalInd"));
}

TEST(TutorialScript, ASpellInHandShowsTheSpellNoteAndPutBackHidesIt) {
  Tutorial t;
  t.inTutorial();
  ek::GameObject& line = t.obj(tutnames::tutorialDialog11).child(1);
  t.obj(tutnames::tutorialDialog11).setActive(true);
  t.tmm().send10thTutorialComplete(true);
  EXPECT_TRUE(t.shown("additionalInd"));
  t.tmm().send10thTutorialComplete(false);
  EXPECT_FALSE(t.shown("additionalInd"));
  // Cast: the spell's line goes, with its note.
  t.tmm().send10thTutorialComplete(true);
  // This notice's name differs by one letter from send11thTutorialComplete, the counted one that
  // brings dialog 11. They are separate constants, as are the two "8th" notices in the table
  // above, and mixing them up sends a different step.
  t.tmm().tutorialStep(tutnames::send11thTutorialCompleted);
  t.tmm().tutorialStep(tutnames::endAfterSpellCardUse);
  EXPECT_FALSE(line.activeSelf());
  // Asks about the whole parent chain, since the note may vanish with a hidden parent while its
  // own switch stays on.
  EXPECT_FALSE(t.obj("additionalInd").activeInHierarchy());
  EXPECT_TRUE(t.shown(tutnames::boxColliderOverEndTurn));
  EXPECT_FALSE(t.tm().isFirstSpellCardUse);
}

TEST(TutorialScript, AnUnknownNoticeIsLoggedAndIgnored) {
  Tutorial t;
  t.inTutorial();
  t.tmm().tutorialStep("send99thTutorialComplete");
  bool logged = false;
  // Searches messages of every level, so the test fixes that the unknown name is reported, not how
  // severely.
  for (auto& l : t.client->ctx().log.all())
    logged |= l.text.find("send99thTutorialComplete") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(TutorialScript, PlayModesTakeTheSixBlockersAwayOutsideTheTutorialOnly) {
  for (bool tutorial : {false, true}) {
    Tutorial t;
    t.flags().isTutorialMatch = tutorial;
    const std::string_view six[] = {
        tutnames::boxColliderOverPlayerHand, tutnames::boxColliderOverEndTurn,
        tutnames::boxColliderOverDeck,       tutnames::boxColliderOverGod,
        tutnames::boxColliderOverTwoCards,   tutnames::boxColliderOverOneCard};
    // All six are raised first; a blocker that was hidden from the start would pass the outside
    // case without having been taken away. Afterwards each must be shown exactly when the tutorial
    // flag is set: none of the six outside, all six inside.
    for (auto b : six) t.obj(b).setActive(true);
    t.obj("Board").get<boardBoss>()->TutorialTurnOff();
    for (auto b : six) EXPECT_EQ(t.shown(b), tutorial) << b << (tutorial ? " in" : " outside");
  }
}
