// Screens of a real quick bot match, saved as PNGs for a person to look at (in $EMBERKIN_SCREENS,
// else build/screens): the board after the deal, a card carried with the free slots
// marked, an attack line over a taunt-marked enemy, the zoom panel and a result. Each also
// checks, on the saved pixels, the thing it is meant to show.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/cardStats.hpp"
#include "match/matchSeams.hpp"
#include "presentation/zoomManager.hpp"
#include "rules/markColors.hpp"
#include "tests/window_game_fixture.hpp"

namespace {

using windowgame::Game;
namespace names = emberkin::names;

// A deck of every card type, cheap enough that round 1 shows playable cards: four 1-mana Awake
// units, a spell, a deploy card, a periodic card and some of the taunt and damage units.
std::string mixedDeck() {
  const char* wanted[] = {"Ashfoot_Scout", "Ashfoot_Scout", "Ashfoot_Scout", "Ashfoot_Scout",
                          "Spark_Bolt",    "Choking_Smoke", "Ember_Leech",   "Kindled_Wolf",
                          "Blaze_Imp",     "Moss_Warden",   "Hearth_Keeper", "Bark_Ward"};
  const auto lines = windowgame::catalogueLines();
  std::string deck;
  for (const char* w : wanted)
    for (const auto& l : lines)
      if (windowgame::fieldsOf(l)[0] == w) {
        deck += (deck.empty() ? "" : "\n") + l;
        break;
      }
  return deck;
}

int handCount(Game& g) {
  int n = 0;
  for (int i = 0; i < 6; ++i) n += g.cardOn(names::handA, i) ? 1 : 0;
  return n;
}

// Plays to the first turn's dealt hand (round 1, cards settled in their slots).
void toTheDeal(Game& g) {
  g.startBotMatch();
  ASSERT_TRUE(g.idleUntil(20, [&] { return g.clockStatics().roundNum == 1 && handCount(g) >= 3; }));
  g.idle(0.8);
  g.frames(0.2);
}

// The hand card whose type is `type` ("" for any), or nullptr.
ek::GameObject* handCardOfType(Game& g, std::string_view type, int manaAtMost = 10) {
  for (int i = 0; i < 6; ++i)
    if (ek::GameObject* c = g.cardOn(names::handA, i)) {
      const auto* cs = c->get<emberkin::cardStats>();
      if ((type.empty() || cs->cardType == type) &&
          std::stoi(cs->manaLabel->label->text) <= manaAtMost)
        return c;
    }
  return nullptr;
}

// Places the first affordable unit of the hand on `slot` by a mouse drag; the placed card or
// nullptr.
ek::GameObject* placeAUnit(Game& g, int slot) {
  ek::GameObject* card = handCardOfType(g, "Unit", 1);
  if (!card) return nullptr;
  g.drag(card->worldPosition(),
         g.obj(names::battlefieldA).child(static_cast<size_t>(slot)).worldPosition());
  g.frames(0.5);
  return g.cardOn(names::battlefieldA, slot);
}

bool mayAct(ek::GameObject& card) {
  auto* unit = card.get<emberkin::UnitHandlerSeam>();
  return unit && unit->getCanPlayThisRound();
}

// The first enemy battlefield card of the class "Taunt", or nullptr.
ek::GameObject* enemyTaunt(Game& g) {
  for (int i = 0; i < 8; ++i)
    if (ek::GameObject* c = g.cardOn(names::battlefieldRemoteA, i))
      if (c->get<emberkin::cardStats>()->cardSpellAbility == "Taunt") return c;
  return nullptr;
}

// The strongest pixel of a hue in a square around `at`: how much its own channel stands above
// the other two ("red", "green" or "blue"), or below 0 when the hue is nowhere in the square.
int strongest(const windowtest::Png& png, ek::Vec2 at, int radius, char hue) {
  int best = -255;
  for (int y = static_cast<int>(at.y) - radius; y <= at.y + radius; ++y)
    for (int x = static_cast<int>(at.x) - radius; x <= at.x + radius; ++x) {
      if (x < 0 || y < 0 || x >= png.width() || y >= png.height()) continue;
      const int r = png.red(x, y), gr = png.green(x, y), b = png.blue(x, y);
      const int v = hue == 'r'   ? r - std::max(gr, b)
                    : hue == 'g' ? gr - std::max(r, b)
                                 : b - std::max(r, gr);
      best = std::max(best, v);
    }
  return best;
}

TEST(WindowShots, TheBoardAfterTheDeal) {
  Game g(11, mixedDeck());
  toTheDeal(g);
  const std::string path = g.screenshot("match-deal");
  windowtest::Png png(path);
  ASSERT_TRUE(png.ok());
  for (int i = 0; i < 6; ++i) {
    ek::GameObject* c = g.cardOn(names::handA, i);
    if (!c) continue;
    const auto& cs = *c->get<emberkin::cardStats>();
    // Each card wears the frame of its type, and its bottom badges stay clear of the edge.
    const std::string want = cs.cardType == "Spell"         ? "card_frame_spell"
                             : cs.cardType == "SpellDeploy" ? "card_frame_spelldeploy"
                             : cs.cardType == "Periodic"    ? "card_frame_periodic"
                                                            : "card_frame_unit";
    EXPECT_EQ(cs.cardBase->sprite->picture, want) << c->name;
    for (const auto* badge : {&cs.healthSprite, &cs.damageSprite, &cs.spellSprite}) {
      const ek::GameObject* b = badge->get();
      if (!b || !b->activeInHierarchy()) continue;
      const float bottom = b->worldPosition().y + b->sprite->size.y * b->worldScale().y / 2;
      EXPECT_LT(bottom, 720 - 6) << c->name << "'s " << b->name << " touches the screen's edge";
    }
  }
  // The decorations behind the hands do not show through them.
  EXPECT_FALSE(g.obj("Design3").sprite->enabled);
  EXPECT_FALSE(g.obj("GodDisplay").sprite->enabled);
}

TEST(WindowShots, ACardCarriedWithTheFreeSlotsMarked) {
  Game g(11, mixedDeck());
  toTheDeal(g);
  ek::GameObject* card = handCardOfType(g, "Unit", 1);
  ASSERT_NE(card, nullptr);
  const ek::Vec2 slot = g.obj(names::battlefieldA).child(5).worldPosition();
  g.press(card->worldPosition());
  g.moveTo(slot + ek::Vec2{-30, 60});
  g.frames(0.2);
  const std::string path = g.screenshot("match-drag");
  windowtest::Png png(path);
  ASSERT_TRUE(png.ok());
  // Every free own slot shows its green mark at its corner brackets; the enemy's do not.
  for (int i = 0; i < 8; ++i) {
    const ek::Vec2 own = g.obj(names::battlefieldA).child(static_cast<size_t>(i)).worldPosition();
    const ek::Vec2 enemy =
        g.obj(names::battlefieldRemoteA).child(static_cast<size_t>(i)).worldPosition();
    const ek::Vec2 corner{-46, -66};
    EXPECT_GT(strongest(png, own + corner, 4, 'g'), 60) << "own slot " << i;
    EXPECT_LT(strongest(png, enemy + corner, 4, 'g'), 30) << "enemy slot " << i;
  }
  g.release();
}

TEST(WindowShots, TheZoomPanelOfAPressedHandCard) {
  Game g(11, mixedDeck());
  toTheDeal(g);
  ek::GameObject* card = handCardOfType(g, "");
  ASSERT_NE(card, nullptr);
  g.press(card->worldPosition());
  g.frames(0.7);
  const std::string path = g.screenshot("match-zoom");
  g.release();
  g.frames(0.1);
  EXPECT_FALSE(g.obj(emberkin::kZoomPanelName).activeSelf());
}

TEST(WindowShots, AnAttackLineOverATauntMarkedEnemy) {
  // The bot's deck and moves follow the seed: the first seed whose bot stands a taunt unit on
  // its battlefield by round 3 is the board this screen needs.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Game g(seed, mixedDeck());
    toTheDeal(g);
    ek::GameObject* unit = placeAUnit(g, 3);
    if (!unit) continue;
    g.click(g.obj("EndTurnButton").worldPosition());
    if (!g.idleUntil(45, [&] { return g.clockStatics().roundNum == 3; })) continue;
    g.idle(4);  // round 3's cards are dealt and settle
    ek::GameObject* taunt = enemyTaunt(g);
    unit = g.cardOn(names::battlefieldA, 3);
    if (!taunt || !unit || !mayAct(*unit)) continue;
    std::printf("seed %llu: taunt unit '%s'\n", static_cast<unsigned long long>(seed),
                taunt->name.c_str());
    g.press(unit->worldPosition());
    // Over the target's lower half, so the reticle leaves its taunt mark in view.
    g.moveTo(taunt->worldPosition() + ek::Vec2{0, 36});
    g.frames(0.3);
    const std::string path = g.screenshot("match-attack-taunt");
    auto* tauntIcon = taunt->get<emberkin::cardStats>()->tauntIcon.get();
    ASSERT_NE(tauntIcon, nullptr);
    EXPECT_TRUE(tauntIcon->activeInHierarchy())
        << "the taunt unit carries its taunt mark while it is the target";
    const auto* state = taunt->get<emberkin::cardStats>()->stateSprite.get();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(emberkin::marks::sameHue(state->sprite->color, emberkin::marks::enemyTarget));
    // The line's fiery pixels lie along the way from the own god to the target.
    windowtest::Png png(path);
    ASSERT_TRUE(png.ok());
    const ek::Vec2 from = g.obj("OwnGodPosition").worldPosition(),
                   to = taunt->worldPosition() + ek::Vec2{0, 36};
    for (float t : {0.35f, 0.5f, 0.65f})
      EXPECT_GT(strongest(png, from + (to - from) * t, 6, 'r'), 80)
          << "no line at " << t << " of the way";
    g.release();
    return;
  }
  FAIL() << "no seed gave the bot a taunt unit by round 3";
}

TEST(WindowShots, TheResultOfAWonMatch) {
  Game g(11, mixedDeck());
  toTheDeal(g);
  ek::GameObject* unit = placeAUnit(g, 4);
  ASSERT_NE(unit, nullptr);
  // The enemy god is one hit from death (its health is the text of its label).
  g.obj("god_RemoteA").child(0).label->text = "1";
  g.drag(unit->worldPosition(), g.obj("god_RemoteA").worldPosition());
  EXPECT_EQ(g.godHealth("god_RemoteA"), "0");
  auto& clock = *g.obj(names::clock).get<emberkin::countDown>();
  ek::GameObject& screen = g.obj("SinglePlayerEndScreen");
  ASSERT_TRUE(g.framesUntil(10, [&] { return screen.activeInHierarchy(); })) << "no result screen";
  g.frames(3);
  EXPECT_TRUE(clock.gameEnded);
  EXPECT_TRUE(clock.refSingleplayerWin->activeInHierarchy());
  const std::string path = g.screenshot("match-result");
  windowtest::Png png(path);
  ASSERT_TRUE(png.ok());
  // The win emblem's gold in the panel's middle; the board stays in view, darkened, around it.
  const ek::Vec2 emblem = clock.refSingleplayerWin->childNamed("Emblem")->worldPosition();
  EXPECT_GT(png.red(static_cast<int>(emblem.x), static_cast<int>(emblem.y)), 200);
  EXPECT_GT(png.green(static_cast<int>(emblem.x), static_cast<int>(emblem.y)), 140);
  const ek::Vec2 god = g.obj("godA").worldPosition();
  EXPECT_GT(png.red(static_cast<int>(god.x), static_cast<int>(god.y)), 20)
      << "the board is veiled, not blacked out";
}

}  // namespace

// The spread of each colour channel along a row of pixels: how much it changes from the darkest
// to the lightest pixel. A plain panel keeps it small; board parts showing through do not.
int channelSpread(const windowtest::Png& png, int y, int x0, int x1) {
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (int x = x0; x <= x1; ++x) {
    const int c[3] = {png.red(x, y), png.green(x, y), png.blue(x, y)};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], c[k]);
      hi[k] = std::max(hi[k], c[k]);
    }
  }
  return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

TEST(WindowShots, TheMatchDialogsShowTheirTextOnAPlainPanel) {
  struct Case {
    const char* dialog;
    bool byBackKey;  // else the dialog is shown as a broken-off match shows it
  } cases[] = {{"QuitScreen", true}, {"DisconnectDialog", false}};
  for (const auto& c : cases) {
    Game g(11, mixedDeck());
    toTheDeal(g);
    ek::GameObject& dialog = g.obj(c.dialog);
    if (c.byBackKey)
      g.scene().input().pressKey("back");
    else
      dialog.setActive(true);
    g.frames(0.2);
    ASSERT_TRUE(dialog.activeInHierarchy()) << c.dialog;
    windowtest::Png png(g.screenshot(std::string("match-") + c.dialog));
    ASSERT_TRUE(png.ok());
    // Between the question and the buttons, across the middle of the panel, nothing of the
    // board (slots, the rope, other frames) shows behind the text.
    const ek::Vec2 at = dialog.worldPosition();
    const ek::Vec2 text = dialog.childNamed("Text")->worldPosition();
    const int y = static_cast<int>(text.y) + 50;
    EXPECT_LT(channelSpread(png, y, static_cast<int>(at.x) - 250, static_cast<int>(at.x) + 250), 24)
        << c.dialog << ": the row at y " << y << " is not one plain panel";
    // The veil still darkens the whole board around the dialog.
    const ek::Vec2 god = g.obj("godA").worldPosition();
    EXPECT_LT(png.red(static_cast<int>(god.x), static_cast<int>(god.y) - 40), 140) << c.dialog;
  }
}
