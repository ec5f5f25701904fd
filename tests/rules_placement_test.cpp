// Placing a hand card on the battlefield: by a finger's drag (turn, mana and slot tested), by
// the bot (no tests), what it pays, what it sends and how a refused drag leaves the card.
#include "tests/rules_fixture.hpp"

namespace {

using namespace rulestest;

// A refused card costs nothing, so manaAfter then equals mana, as in {3, 4, false, 3}.
struct ManaCase {
  int mana, cost;
  bool placed;
  int manaAfter;
};

class PlacementMana : public ::testing::TestWithParam<ManaCase> {};

TEST_P(PlacementMana, CostEqualToTheRemainingManaIsEnough) {
  const ManaCase c = GetParam();
  Board b;
  b.setMana("A", c.mana);
  CardRecipe recipe;
  recipe.mana = c.cost;
  ek::GameObject& card = b.put(recipe, "A", b.ownHand(5));
  // The checks after the drag go through this reference, whichever way the drag ended.
  ek::Ref<ek::GameObject> ref = card.ref();
  b.drag(card, b.ownField(3));
  // Leaves time for the card to finish its way into the new slot or back to the hand before its
  // position is read.
  b.advance(1.5);
  EXPECT_EQ(b.mana("A"), c.manaAfter);
  if (c.placed) {
    EXPECT_EQ(ref->parent(), &b.ownField(3));
    EXPECT_EQ(ref->get<DroponBB>(), nullptr) << "a placed card can never be placed again";
    EXPECT_TRUE(b.unitOf(*ref).enabled);
    // The board empties the sent list during set-up, so the count covers this drag alone: one
    // message when placed, none when refused.
    EXPECT_EQ(b.sentCount(rulenames::rpcPlayCardPlacementAnimation), 1);
  } else {
    EXPECT_EQ(ref->parent(), &b.ownHand(5));
    EXPECT_EQ(ref->position, (ek::Vec2{0, 0})) << "the card settles exactly in its slot";
    EXPECT_NE(ref->get<DroponBB>(), nullptr);
    ASSERT_TRUE(ref->touch.has_value());
    EXPECT_TRUE(ref->touch->enabled) << "a returned card can be picked up again";
    EXPECT_EQ(b.sentCount(rulenames::rpcPlayCardPlacementAnimation), 0);
  }
}

// The first two cases sit on either side of the limit: 3 mana pays a cost of 3 and leaves 0, but
// not a cost of 4. The last shows that a refusal at 0 does not push the mana below zero.
INSTANTIATE_TEST_SUITE_P(Mana, PlacementMana,
                         ::testing::Values(ManaCase{3, 3, true, 0}, ManaCase{3, 4, false, 3},
                                           ManaCase{10, 1, true, 9}, ManaCase{0, 1, false, 0}));

// Where the card is released, and whether it lands.
enum class Target { OpponentSlot, OccupiedOwnSlot, Nothing, OwnGod };

class PlacementSurface : public ::testing::TestWithParam<Target> {};

// The board starts in the local player's turn with 10 mana and the card costs 1, so neither turn
// nor mana can cause the refusal; only the release point differs between cases.
TEST_P(PlacementSurface, AnythingButAFreeOwnSlotSendsTheCardBack) {
  Board b;
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(5));
  ek::Ref<ek::GameObject> ref = card.ref();
  switch (GetParam()) {
    case Target::OpponentSlot: b.drag(card, b.enemyField(2)); break;
    case Target::OccupiedOwnSlot: {
      b.unit(CardRecipe{}, "A", b.ownField(2));
      b.frame();  // the slot notices it is taken and lets the finger find the card on it
      b.drag(card, b.ownField(2));
      break;
    }
    case Target::Nothing: b.dragTo(card, {640, 360}); break;
    case Target::OwnGod: b.drag(card, b.ownGod()); break;
  }
  b.advance(1.5);
  EXPECT_EQ(ref->parent(), &b.ownHand(5));
  EXPECT_EQ(ref->position, (ek::Vec2{0, 0}));
  // Unchanged mana and an empty sent list show that the refusal came before anything was paid or
  // announced.
  EXPECT_EQ(b.mana("A"), 10);
  EXPECT_TRUE(b.room().sent.empty());
  EXPECT_NE(ref->get<DroponBB>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, PlacementSurface,
                         ::testing::Values(Target::OpponentSlot, Target::OccupiedOwnSlot,
                                           Target::Nothing, Target::OwnGod));

TEST(Placement, NoDragStartsInTheOpponentsTurn) {
  Board b;
  // Even rounds belong to the opponent. The card is affordable and the slot is free, so the turn
  // is the one thing that stops the drag.
  b.st().roundNum = 2;
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(5));
  b.drag(card, b.ownField(0));
  EXPECT_EQ(card.parent(), &b.ownHand(5));
  EXPECT_EQ(card.get<DroponBB>()->mDragging, false);
  EXPECT_TRUE(UIDragDropItem1::draggedItems(b.ctx()).empty());
  EXPECT_EQ(b.mana("A"), 10);
}

TEST(Placement, TheLocalMoveIsSentWithBothSlotIndicesAndTheHandClosesUp) {
  Board b;
  // The hand fills toward its last child, so slots 3 to 5 hold cards for slot 2 to stay put.
  for (int i = 3; i < 6; ++i) b.put(CardRecipe{}, "A", b.ownHand(i));
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(2));
  ek::GameObject& neighbour = b.put(CardRecipe{}, "A", b.ownHand(1), "Neighbour");
  b.drag(card, b.ownField(5));
  // The pointer leads into the room's sent list, so its arguments are read before the clock runs
  // on.
  const ek::RemoteCall* call = b.lastSent(rulenames::rpcPlayCardPlacementAnimation);
  ASSERT_NE(call, nullptr);
  ASSERT_EQ(call->args.size(), 3u);
  // The hand slot comes first and the battlefield slot second; the different values 2 and 5 would
  // expose a swap.
  EXPECT_EQ(std::get<int32_t>(call->args[0]), 2);
  EXPECT_EQ(std::get<int32_t>(call->args[1]), 5);
  EXPECT_EQ(std::get<bool>(call->args[2]), true);
  b.advance(1.0);
  // The hand closes toward its last child: the card behind the gap moved into it.
  EXPECT_EQ(neighbour.parent(), &b.ownHand(2));
}

TEST(Placement, ABotPlacementPaysFromItsLabelShowsTheFaceAndSendsNothing) {
  Board b;
  b.setMana("B", 4);
  CardRecipe recipe;
  recipe.mana = 3;
  ek::GameObject& card = b.put(recipe, "B", b.botHand(0));
  // A bot's hand card shows its back: child 0, the face, is off. The placement must turn it on and
  // child 1 off.
  ASSERT_FALSE(card.child(0).activeSelf());
  // Called directly, with no pointer involved, which is how a placement skips the tests a finger's
  // drag goes through.
  card.get<DroponBB>()->placeOnBattlefield(b.enemyField(6));
  // 4 mana less a cost of 3 leaves 1, and the local player's mana must not change.
  EXPECT_EQ(b.obj(names::manaRemoteA).label->text, "1");
  EXPECT_EQ(b.mana("A"), 10);
  EXPECT_TRUE(card.child(0).activeSelf());
  EXPECT_FALSE(card.child(1).activeSelf());
  EXPECT_EQ(card.parent(), &b.enemyField(6));
  EXPECT_TRUE(b.room().sent.empty());
  b.frame();
  ASSERT_TRUE(card.touch.has_value());
  EXPECT_TRUE(card.touch->enabled) << "a unit on the battlefield can be a target";
}

// The round is still the local player's and the cost exceeds the mana, yet the card is paid for: 1
// - 3 = -2, with no floor at zero. Whoever calls this must check turn and mana beforehand.
TEST(Placement, TheBotsPlacementTestsNothingAndMayOverdrawItsMana) {
  Board b;
  b.setMana("B", 1);
  CardRecipe recipe;
  recipe.mana = 3;
  ek::GameObject& card = b.put(recipe, "B", b.botHand(0));
  card.get<DroponBB>()->placeOnBattlefield(b.enemyField(0));
  EXPECT_EQ(b.mana("B"), -2);
}

TEST(Placement, ASlotReadsIndexAmongItsHoldersChildren) {
  Board b;
  EXPECT_EQ(DroponBB::getIndex(&b.ownField(6), &b.obj(names::battlefieldA)), 6);
  // A slot that is not under the given holder yields names::handSlots, not a negative number. Two
  // null pointers yield 0, which is also the index of a real first slot, so 0 alone does not prove
  // a match.
  EXPECT_EQ(DroponBB::getIndex(&b.ownField(6), &b.obj(names::handA)), names::handSlots);
  EXPECT_EQ(DroponBB::getIndex(nullptr, nullptr), 0);
}

TEST(Placement, ACardDestroyedDuringItsDragLeavesNoTrace) {
  Board b;
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(5));
  auto& in = b.scene().input();
  // Both points are taken up front, because the card can no longer be asked for its position once
  // it is destroyed.
  const ek::Vec2 a = card.worldPosition(), to = b.ownField(1).worldPosition();
  in.down(a, 0);
  b.frame();
  in.move(a + (to - a) * 0.5f);
  b.frame();
  card.destroy();  // discarded by the opponent's skill while the finger is down
  b.frame();
  // The finger carries on to a free slot and lets go as if nothing had happened. With the card
  // gone, this must place nothing, cost nothing and leave no stale entry in the dragged list.
  in.move(to);
  in.up(to);
  b.advance(1.0);
  EXPECT_EQ(b.ownField(1).childCount(), 0u);
  EXPECT_EQ(b.mana("A"), 10);
  EXPECT_TRUE(UIDragDropItem1::draggedItems(b.ctx()).empty());
}

}  // namespace

namespace {

using namespace rulestest;

TEST(Placement, APlacedCardIsTheOnlyChildOfItsSlotSoItCountsAtOnce) {
  Board b;
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(5));
  b.drag(card, b.ownField(2));
  ASSERT_EQ(card.parent(), &b.ownField(2));
  // Read straight after the release frame, with no extra time for an effect to fade. Anything else
  // parented to the slot would raise the count to 2.
  EXPECT_EQ(b.ownField(2).childCount(), 1u) << "the landing effect is not a second child";
  // The rules look cards up through their slot, so the new unit has to be found there at once.
  EXPECT_EQ(terms::cardOfSlot(&b.ownField(2)), &card);
}

}  // namespace
