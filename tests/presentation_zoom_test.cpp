// The zoom panel on a small board of a real quick match: a press on an own hand card shows the
// card enlarged (its badges only where the card has them) until the press ends or the card is
// carried up; nothing shows in the opponent's turn or for a battlefield card.
#include <gtest/gtest.h>

#include "presentation/zoomManager.hpp"
#include "tests/rules_fixture.hpp"

namespace {

using rulestest::Board;
using rulestest::CardRecipe;
using namespace emberkin;

// Drives card presses through the scene's input on a test board and checks the zoom panel's
// visibility, texts and fade. A test puts a card on the board, runs a frame, sends a pointer event
// and runs another frame before it looks at the panel. The parameterised suite checks what an
// enlarged card shows, while the single tests check where the panel must stay closed or close
// early: the opponent's turn, the battlefield, a carried card and the right mouse button.
struct Zoom : Board {
  ek::GameObject& panel() { return obj(kZoomPanelName); }
  zoomReferences& refs() { return *panel().get<zoomReferences>(); }
  // The frame after the event lets the scene act on it, so the caller can check the panel straight
  // away. The 0 marks a normal press; the right-button test passes -2 instead.
  void press(ek::GameObject& card) {
    scene().input().down(card.worldPosition(), 0);
    frame();
  }
  void release(ek::GameObject& card) {
    scene().input().up(card.worldPosition());
    frame();
  }
  static std::string text(const ek::Ref<ek::GameObject>& r) { return r->label->text; }
};

struct ZoomCase {
  const char* what;
  CardRecipe recipe;
  // Expected visibility of the three badges. They are stated apart from the recipe because they do
  // not follow from its value alone: the deploy card has a value of 3 and still shows no spell
  // badge.
  bool damage, health, spell;
};

class ZoomOfAHandCard : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomOfAHandCard, ShowsTheCardsNumbersAndTextsWhilePressed) {
  const ZoomCase& c = GetParam();
  Zoom b;
  ek::GameObject& card = b.put(c.recipe, "A", b.ownHand(2), "Zoomed");
  b.frame();
  // The panel has to start closed, or the check after the press would prove nothing.
  ASSERT_FALSE(b.panel().activeSelf());
  b.press(card);
  ASSERT_TRUE(b.panel().activeSelf()) << c.what;
  EXPECT_TRUE(card.get<zoomManager>()->isPressed);
  zoomReferences& z = b.refs();
  EXPECT_EQ(Zoom::text(z.manaLabel), std::to_string(c.recipe.mana));
  EXPECT_EQ(z.damageObject->activeSelf(), c.damage) << c.what;
  EXPECT_EQ(z.healthObject->activeSelf(), c.health) << c.what;
  EXPECT_EQ(z.spellObject->activeSelf(), c.spell) << c.what;
  if (c.damage) {
    EXPECT_EQ(Zoom::text(z.damageLabel), std::to_string(c.recipe.damage));
  }
  if (c.health) {
    EXPECT_EQ(Zoom::text(z.healthLabel), std::to_string(c.recipe.health));
  }
  if (c.spell) {
    EXPECT_EQ(Zoom::text(z.spellLabel), std::to_string(c.recipe.value));
  }
  // No case sets these two texts, so they come from the defaults of the test board's cards.
  EXPECT_EQ(Zoom::text(z.nameLabel), "Word") << "the one-word description";
  EXPECT_EQ(Zoom::text(z.fullDesc), "Desc");
  EXPECT_EQ(z.cardAvatar->sprite->picture, "Avatar/" + c.recipe.portrait);
  // The panel fades in over half a second.
  EXPECT_LT(ek::alphaOf(b.panel()), 1.f);
  // 0.6 s is longer than the half-second fade, so the alpha must have reached 1 by then.
  b.client->advance(0.6);
  EXPECT_FLOAT_EQ(ek::alphaOf(b.panel()), 1.f);
  b.release(card);
  EXPECT_FALSE(b.panel().activeSelf());
  EXPECT_FALSE(card.get<zoomManager>()->isPressed);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, ZoomOfAHandCard,
    ::testing::Values(ZoomCase{"a unit",
                               CardRecipe{.health = 4, .damage = 3, .mana = 2, .portrait = "wolf"},
                               true, true, false},
                      ZoomCase{"a spell without damage or health",
                               CardRecipe{.health = 0,
                                        .damage = 0,
                                        .cls = "SpellDmg",
                                        .type = "Spell",
                                        .mana = 1,
                                        .value = 3,
                                        .portrait = "spark"},
                               false, false, true},
                      ZoomCase{"a deploy card that deals damage but has no health",
                               CardRecipe{.health = 0,
                                        .damage = 2,
                                        .cls = "CleaveDmg",
                                        .type = "SpellDeploy",
                                        .mana = 4,
                                        .value = 3,
                                        .portrait = "sweep"},
                               true, false, false}));

TEST(Zoom, NothingShowsInTheOpponentsTurnAndABattlefieldCardNeverZooms) {
  Zoom b;
  ek::GameObject& hand = b.put(CardRecipe{}, "A", b.ownHand(1), "InHand");
  ek::GameObject& field = b.unit(CardRecipe{}, "A", b.ownField(2), true, "OnField");
  b.frame();
  b.press(field);
  EXPECT_FALSE(b.panel().activeSelf()) << "a battlefield card does not zoom";
  b.release(field);
  // Moves the match on to the opponent's round. The battlefield card was released first, so no
  // earlier press is still held when the hand card is tried.
  b.st().roundNum = 2;
  b.press(hand);
  EXPECT_FALSE(b.panel().activeSelf()) << "not in the opponent's turn";
  EXPECT_FALSE(hand.get<zoomManager>()->isPressed) << "the refusal hides the panel";
  b.release(hand);
}

TEST(Zoom, CarryingTheCardUpOutOfItsSlotClosesTheZoom) {
  Zoom b;
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(3), "Carried");
  b.frame();
  auto& in = b.scene().input();
  const ek::Vec2 at = card.worldPosition();
  in.down(at, 0);
  b.frame();
  ASSERT_TRUE(b.panel().activeSelf());
  // Four moves of 20 units, ending 80 above the pressed point because negative y is up. A frame
  // after each lets the card follow the pointer step by step.
  for (int i = 1; i <= 4; ++i) {
    in.move(at + ek::Vec2{0, -20.f * i});
    b.frame();
  }
  EXPECT_LT(card.position.y, 0) << "the card is carried up";
  EXPECT_FALSE(b.panel().activeSelf()) << "a carried card closes the zoom";
  // Lets go over the card's own slot, so the test does not end in the middle of a drag.
  in.up(b.ownHand(3).worldPosition());
  b.frame();
}

TEST(Zoom, TheRightMouseButtonZoomsNothing) {
  Zoom b;
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(0), "Card");
  b.frame();
  b.scene().input().down(card.worldPosition(), -2);
  b.frame();
  EXPECT_FALSE(b.panel().activeSelf());
  b.scene().input().up(card.worldPosition());
}

}  // namespace
