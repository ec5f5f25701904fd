// The tutorial match played to its end through the automation interface by a player who does
// what each dialog says: every lesson in its order, the touch blockers letting only the expected
// touch through, the bot's part, the end screen instead of a result, and what is stored.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "apps/common/automation.hpp"
#include "apps/common/game.hpp"
#include "engine/client.hpp"
#include "engine/scene.hpp"
#include "match/countDown.hpp"
#include "match/matchNames.hpp"
#include "match/matchStatics.hpp"
#include "tests/tutorial_walk.hpp"

using namespace emberkin;
using json = nlohmann::json;

namespace {

struct TutorialGame {
  std::unique_ptr<ek::Client> client;
  std::unique_ptr<Automation> automation;
  tutorialwalk::Walk walk;

  explicit TutorialGame(uint64_t seed) {
    client = makeTestClient(seed);
    client->load();
    client->frame(0);
    automation = std::make_unique<Automation>(*client);
    walk.send = [this](const json& c) { return json::parse(automation->handle(c.dump())); };
  }
  json prefs() { return walk.ok({{"cmd", "prefs"}})["prefs"]; }
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (auto& l : client->ctx().log.all())
      if (l.level == ek::LogLevel::Error) out.push_back(l.text);
    return out;
  }
};

}  // namespace

TEST(TutorialMatch, AFollowerOfTheDialogsMeetsEveryLessonInOrderAndWins) {
  TutorialGame g(7);
  // A first launch: the login screen has turned the empty "Tutorial" into "On".
  g.walk.ok({{"cmd", "setpref"}, {"key", "Tutorial"}, {"value", "On"}});
  const json before = g.prefs();
  Options o;
  o.quickMatch = "tutorial";
  applyStartOptions(*g.client, o);
  g.walk.play();
  if (HasFatalFailure()) return;

  const std::vector<std::string> order = {"dialog1",
                                          "dialog2",
                                          "dialog3",
                                          "dialog4",
                                          "dialog5",
                                          "dialog6",
                                          "dialog7",
                                          "dialog8",
                                          "dialog9",
                                          "dialog9_fifth_attack",
                                          "dialog9_sixth_attack",
                                          "attackGodDialog",
                                          "endTurnHint",
                                          "dialog11",
                                          "spellCast",
                                          "endScreen"};
  EXPECT_EQ(g.walk.met, order);

  // The end screen instead of a result: no result screen, nothing stored by the match.
  EXPECT_TRUE(g.walk.shown("TutorialEndScreen"));
  EXPECT_FALSE(g.walk.shown("WinLoseScreen"));
  EXPECT_FALSE(g.walk.shown("SinglePlayerEndScreen"));
  EXPECT_EQ(g.walk.godHealth("god_RemoteA"), "0");
  const json atEnd = g.prefs();
  EXPECT_EQ(atEnd["Tutorial"], "On") << "the match itself leaves the offer standing";
  for (const char* key : {"Wins", "PlayerExp", "BotMatches", "PvPMatches", "WinStreak",
                          "LongestMatchTime", "ShortestMatchTime"})
    EXPECT_EQ(atEnd.value(key, json()), before.value(key, json())) << key;
  EXPECT_TRUE(g.client->ctx().statics<NetworkManager1Statics>().isTutorialMatch);

  // Continue: the offer is done with, and the game goes back to its first scene.
  g.walk.tap("TutorialEndScreen/TutorialEndPanel/TutorialEndButton");
  g.walk.advance(0.5);
  EXPECT_EQ(g.prefs()["Tutorial"], "Off");
  EXPECT_FALSE(g.client->ctx().statics<NetworkManager1Statics>().isTutorialMatch)
      << "the reloaded scene's match manager cleared the flag";
  EXPECT_FALSE(g.walk.shown("Board"));
  EXPECT_TRUE(g.walk.shown("MainMenu"));
  EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

TEST(TutorialMatch, TheClockNeverRunsOutAndTheBotEndsItsOwnTurn) {
  TutorialGame g(3);
  Options o;
  o.quickMatch = "tutorial";
  applyStartOptions(*g.client, o);
  auto& w = g.walk;
  ASSERT_TRUE(w.await("tutorialDialog1"));
  w.tap("tutorialDialog1/dialog1NextButton");
  ASSERT_TRUE(w.await("tutorialDialog2/nextButtonDialog2", 6));
  w.tap("tutorialDialog2/nextButtonDialog2");
  ASSERT_TRUE(w.await("tutorialDialog3/dialog3NextButton", 6));
  w.tap("tutorialDialog3/dialog3NextButton");
  // Far past a turn's 35 seconds, the first turn is still the player's.
  const std::string timerText = w.label("Clock/TimerLabel");
  w.advance(120);
  EXPECT_EQ(w.round(), 1);
  EXPECT_EQ(w.label("Clock/TimerLabel"), timerText);
  EXPECT_FALSE(w.shown("TurnBanner")) << "no turn banner in the tutorial";

  // The bot plays its turn and ends it itself; then the player's turn lasts as long as needed.
  w.place("Ember Whelp");
  w.tap("EndTurnButton");
  ASSERT_EQ(w.round(), 2);
  w.awaitRound(3, 30);
  EXPECT_EQ(w.cards("Battlefield_RemoteA").size(), 2u);
  w.advance(120);
  EXPECT_EQ(w.round(), 3);
  EXPECT_FALSE(g.client->scene().findIncludingInactive("Clock")->get<countDown>()->gameEnded);
}

TEST(TutorialMatch, APlayerStuckBehindTheBlockersCanStillLeaveByTheBackKey) {
  // A player who does not follow the lessons may find the end-turn control closed; the back
  // key's quit screen is always there, leaves without an advertisement, and keeps the offer.
  TutorialGame g(5);
  g.walk.ok({{"cmd", "setpref"}, {"key", "Tutorial"}, {"value", "On"}});
  Options o;
  o.quickMatch = "tutorial";
  applyStartOptions(*g.client, o);
  auto& w = g.walk;
  ASSERT_TRUE(w.await("tutorialDialog1"));
  w.tap("tutorialDialog1/dialog1NextButton");
  ASSERT_TRUE(w.await("tutorialDialog2/nextButtonDialog2", 6));
  w.tap("tutorialDialog2/nextButtonDialog2");
  ASSERT_TRUE(w.await("tutorialDialog3/dialog3NextButton", 6));
  w.tap("tutorialDialog3/dialog3NextButton");
  w.advance(3);
  w.place("Ember Whelp");
  w.tap("EndTurnButton");
  w.awaitRound(3, 30);
  ASSERT_TRUE(w.await("boxColliderOverEndTurn", 8));
  w.blockedTap("EndTurnButton", "boxColliderOverEndTurn");

  w.ok({{"cmd", "key"}, {"key", "back"}});
  ASSERT_TRUE(w.shown("QuitScreen"));
  w.tap("QuitScreen/QuitConfirm");
  w.advance(0.5);
  EXPECT_FALSE(w.shown("Board"));
  EXPECT_EQ(g.client->ctx().ads().interstitialsShown, 0) << "no advertisement after the tutorial";
  EXPECT_EQ(g.prefs()["Tutorial"], "On") << "the offer is made again at the next start";
}
