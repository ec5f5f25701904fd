// A quick bot match played in the window by real mouse events on its event queue: a hand card
// dragged onto a slot is placed and paid for, an attack dragged onto the enemy god takes its
// health, and a click on the end-turn control hands the turn to the bot, which plays it and
// gives it back; each move plays its sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "cards/cardStats.hpp"
#include "engine/audio.hpp"
#include "match/matchSeams.hpp"
#include "presentation/LineDrawManager.hpp"
#include "presentation/UIDragDropItem1.hpp"
#include "presentation/attackIndicator.hpp"
#include "shell/clipNames.hpp"
#include "tests/window_game_fixture.hpp"

namespace {

using windowgame::Game;
namespace names = emberkin::names;
namespace clips = emberkin::clips;

int handCount(Game& g) {
  int n = 0;
  for (int i = 0; i < 6; ++i) n += g.cardOn(names::handA, i) ? 1 : 0;
  return n;
}

bool mayAct(ek::GameObject& card) {
  auto* unit = card.get<emberkin::UnitHandlerSeam>();
  return unit && unit->getCanPlayThisRound();
}

// The clips played since the last call (the test client's audio records them).
std::vector<std::string> takeClips(Game& g) {
  auto& audio = dynamic_cast<ek::RecordingAudio&>(g.ctx().audio());
  return std::exchange(audio.clips, {});
}

bool has(const std::vector<std::string>& clips, std::string_view clip) {
  return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

int damageOf(ek::GameObject& card) {
  return std::stoi(card.get<emberkin::cardStats>()->damageLabel->label->text);
}

TEST(WindowMatch, AQuickBotMatchIsPlayedWithTheMouse) {
  Game g(5);
  g.startBotMatch();
  ASSERT_TRUE(
      g.framesUntil(20, [&] { return g.clockStatics().roundNum == 1 && handCount(g) >= 3; }));
  g.frames(1);  // the dealt cards slide into their slots
  ASSERT_EQ(g.text(names::manaA), "1");
  const int handBefore = handCount(g);
  EXPECT_TRUE(has(takeClips(g), clips::kMyTurn)) << "the banner of the player's first turn";

  // 1. A hand card carried onto the own battlefield's slot 3.
  const int from = g.firstHandCard();
  ASSERT_GE(from, 0);
  ek::GameObject* card = g.cardOn(names::handA, from);
  const std::string cardName = card->name;
  g.drag(card->worldPosition(), g.obj(names::battlefieldA).child(3).worldPosition());
  g.frames(0.5);
  ek::GameObject* placed = g.cardOn(names::battlefieldA, 3);
  ASSERT_NE(placed, nullptr) << "the dragged card is not on slot 3";
  EXPECT_EQ(placed->name, cardName);
  EXPECT_EQ(g.text(names::manaA), "0") << "the card's one mana is paid";
  EXPECT_EQ(handCount(g), handBefore - 1);
  EXPECT_TRUE(mayAct(*placed)) << "an Awake unit may attack at once";
  const auto placing = takeClips(g);
  EXPECT_TRUE(has(placing, clips::kCardSelect) && has(placing, clips::kCardPlacement));

  // 2. Its attack dragged onto the enemy god: the indicator and its line follow the pointer.
  ek::GameObject& god = g.obj("god_RemoteA");
  ASSERT_EQ(g.godHealth("god_RemoteA"), "30");
  const int damage = damageOf(*placed);
  g.press(placed->worldPosition());
  g.moveTo(god.worldPosition());
  auto* indicator = placed->childNamed(emberkin::kAttackIndicatorName);
  ASSERT_NE(indicator, nullptr) << "no attack indicator is dragged out of the unit";
  EXPECT_NEAR(indicator->worldPosition().x, god.worldPosition().x, 2);
  EXPECT_NEAR(indicator->worldPosition().y, god.worldPosition().y, 2);
  auto* drawer = indicator->get<emberkin::LineDrawManager>();
  ASSERT_NE(drawer, nullptr);
  ASSERT_TRUE(drawer->line);
  // The line runs from the rim of the own god's picture to the pointer.
  const ek::Vec2 ownGod = g.obj("OwnGodPosition").worldPosition();
  const ek::Vec2 to = god.worldPosition(), d = to - ownGod;
  const float full = std::hypot(d.x, d.y);
  ASSERT_GT(drawer->startGap, 20.f);
  const ek::Vec2 rim = ownGod + d * (drawer->startGap / full);
  const ek::Vec2 mid = drawer->line->worldPosition();
  EXPECT_NEAR(mid.x, (rim.x + to.x) / 2, 2);
  EXPECT_NEAR(mid.y, (rim.y + to.y) / 2, 2);
  EXPECT_NEAR(drawer->line->sprite->size.x, full - drawer->startGap, 2);
  g.release();
  EXPECT_EQ(g.godHealth("god_RemoteA"), std::to_string(30 - damage));
  EXPECT_TRUE(has(takeClips(g), clips::kCardAttack));
  g.frames(3);
  EXPECT_EQ(g.godHealth("god_RemoteA"), std::to_string(30 - damage));
  EXPECT_EQ(placed->childNamed(emberkin::kAttackIndicatorName), nullptr)
      << "the indicator is gone after its release";
  EXPECT_FALSE(mayAct(*placed)) << "one attack a turn";
  EXPECT_TRUE(emberkin::UIDragDropItem1::draggedItems(g.ctx()).empty());

  // 3. The end-turn control: the bot's turn, which it ends itself.
  g.click(g.obj("EndTurnButton").worldPosition());
  EXPECT_EQ(g.clockStatics().roundNum, 2);
  EXPECT_EQ(g.text("roundHolder"), "2");
  ASSERT_TRUE(g.framesUntil(40, [&] { return g.clockStatics().roundNum == 3; }))
      << "the bot did not end its turn";
  g.frames(2);
  EXPECT_NE(g.text(names::manaA), "0") << "round 3 refills side A's mana";
  EXPECT_GT(handCount(g), handBefore - 1) << "round 3 deals new cards";
  ek::GameObject* still = g.cardOn(names::battlefieldA, 3);
  if (still) {
    EXPECT_TRUE(mayAct(*still)) << "the unit wakes for its side's next turn";
  }
}

}  // namespace
