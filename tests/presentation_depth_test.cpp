// The depth handler on cards of the real card template: a lifted card is drawn wholly above a
// resting one, the portrait stays under its frame in every profile, empty cells of a profile
// leave a part alone, and the rules' depth requests reach the handler by their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "presentation/DepthManager.hpp"
#include "rules/ruleSeams.hpp"
#include "tests/rules_fixture.hpp"

namespace {

using rulestest::Board;
using rulestest::CardRecipe;
using namespace emberkin;
using Profile = DepthManager::Profile;

// The lowest and highest depth of what a card shows on itself, leaving out the overlays that
// are meant to lie above every card (hit and stat pop-ups, the lock cover).
struct Span {
  int low = INT_MAX, high = INT_MIN;
};
void spanOf(const ek::GameObject& o, Span& s) {
  static const char* overlays[] = {"EventBadge",       "HpEventBadge", "DmgEventBadge",
                                   "ShieldEventBadge", "AddStatLabel", "LockCover"};
  for (const char* n : overlays)
    if (o.name == n) return;
  if (!o.activeSelf()) return;
  auto take = [&](int d) {
    s.low = std::min(s.low, d);
    s.high = std::max(s.high, d);
  };
  if (o.sprite) take(o.sprite->depth);
  if (o.label && o.label->enabled) take(o.label->depth);
  for (auto& c : o.children()) spanOf(*c, s);
}
Span spanOf(const ek::GameObject& card) {
  Span s;
  spanOf(card.child(0), s);  // the face
  return s;
}

int depth(const ek::GameObject& card, const char* part) {
  const ek::GameObject* o = card.findDescendant(part);
  if (!o) throw std::runtime_error(std::string("no part ") + part);
  return o->sprite ? o->sprite->depth : o->label->depth;
}

TEST(Depth, ALiftedCardIsDrawnWhollyAboveARestingOne) {
  Board b;
  // Every mark and badge a card in a match can show is shown on both.
  const CardRecipe recipe{.cls = "SpellDmg", .onAttack = "InspireHp", .value = 2};
  ek::GameObject& carried = b.put(recipe, "A", b.ownHand(0), "Carried");
  ek::GameObject& resting = b.put(recipe, "A", b.ownHand(1), "Resting");
  for (ek::GameObject* c : {&carried, &resting}) {
    auto& cs = *c->get<cardStats>();
    for (auto* r : {&cs.state, &cs.shieldSprite, &cs.deathIcon, &cs.tauntIcon}) showPart(*r, true);
    auto& marks = *c->get<ShaderManager>();
    for (auto* r : {&marks.refToSleep, &marks.refGreen1Arrow, &marks.refRed1Arrow})
      showPart(*r, true);
  }
  carried.get<DepthManager>()->liftCard();
  resting.get<DepthManager>()->depthOnBB();
  const Span up = spanOf(carried), down = spanOf(resting);
  EXPECT_GT(up.low, down.high) << "the lowest part of a lifted card (" << up.low
                               << ") must lie over the highest of a resting one (" << down.high
                               << ")";
}

TEST(Depth, ThePortraitStaysUnderItsFrameInEveryProfileAndTheNameOverIt) {
  Board b;
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(0), "Card");
  auto& d = *card.get<DepthManager>();
  for (int p = 0; p < DepthManager::kProfileCount; ++p) {
    d.apply(static_cast<Profile>(p));
    const std::string name(DepthManager::profileName(static_cast<Profile>(p)));
    EXPECT_LT(depth(card, "Avatar"), depth(card, "CardBase")) << name;
    EXPECT_LT(depth(card, "CardBase"), depth(card, "NameLabel")) << name;
    EXPECT_LT(depth(card, "ManaBadge"), depth(card, "ManaLabel"))
        << name << ": a badge's number lies on it";
    EXPECT_LT(depth(card, "HealthBadge"), depth(card, "HealthLabel")) << name;
  }
}

TEST(Depth, AnEmptyCellLeavesThePartAsItWas) {
  Board b;
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(0), "Card");
  auto& d = *card.get<DepthManager>();
  d.depthOnBB();
  const int state = depth(card, "StateSprite"), grow = depth(card, "GrowHealthIcon"),
            icon = depth(card, "TypeIcon");
  d.zoomCardDepth();  // no value for the state mark, the grow and reduce marks or the type icon
  EXPECT_EQ(depth(card, "StateSprite"), state);
  EXPECT_EQ(depth(card, "GrowHealthIcon"), grow);
  EXPECT_EQ(depth(card, "TypeIcon"), icon);
  EXPECT_EQ(depth(card, "CardBase"), 200);
  d.afterDropDepth();
  EXPECT_EQ(depth(card, "StateSprite"), state)
      << "the deck builder's profiles leave the state mark too";
  EXPECT_EQ(depth(card, "TypeIcon"), 31);
}

TEST(Depth, TheDeckBuildersPickUpRaisesTheNumbersOfHealthAndDamageAboveTheRest) {
  Board b;
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(0), "Card");
  card.get<DepthManager>()->pickUpCardFromGrid();
  EXPECT_EQ(depth(card, "HealthLabel"), 204);
  EXPECT_EQ(depth(card, "DamageLabel"), 204);
  EXPECT_EQ(depth(card, "ManaLabel"), 202);
  EXPECT_EQ(depth(card, "CardBase"), 200);
}

TEST(Depth, TheRulesRequestsReachTheHandlerByNameAndAnUnknownNameChangesNothing) {
  Board b;
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(0), "Card");
  seams::depthProfile(card, rulenames::liftCard);
  EXPECT_EQ(depth(card, "CardBase"), 68);
  EXPECT_EQ(depth(card, "NameLabel"), 74);
  seams::depthProfile(card, rulenames::depthOnBB);
  EXPECT_EQ(depth(card, "CardBase"), 60);
  b.ctx().log.clear();
  seams::depthProfile(card, "floatAway");
  EXPECT_EQ(depth(card, "CardBase"), 60);
  EXPECT_TRUE(b.logHas("no depth profile 'floatAway'"));
}

TEST(Depth, ACarriedHandCardIsLiftedAndPutBackToRest) {
  Board b;
  b.setMana("A", 0);  // the card cannot be paid for: it returns to the hand
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(2), "Card");
  b.frame();
  auto& in = b.scene().input();
  const ek::Vec2 at = card.worldPosition();
  in.down(at, 0);
  b.frame();
  in.move(at + ek::Vec2{0, -60});
  b.frame();
  EXPECT_EQ(depth(card, "CardBase"), 68) << "carried";
  in.up(b.ownField(3).worldPosition());
  b.frame();
  EXPECT_EQ(depth(card, "CardBase"), 60) << "back at rest";
}

}  // namespace
