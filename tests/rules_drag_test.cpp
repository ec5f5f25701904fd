// The drag-and-drop item: which presses and movements start a drag, the press-and-hold delay,
// the clone dragged for an attack and what its release reports, the class-wide dragged list,
// and the battlefield slot whose touch area follows its occupancy.
#include "presentation/DragDropSurface_A.hpp"
#include "presentation/attackIndicator.hpp"
#include "tests/engine_fixture.hpp"
#include "tests/rules_fixture.hpp"

namespace {

using namespace rulestest;
using Restriction = UIDragDropItem1::Restriction;

// A bare draggable square at (100, 100) on an empty scene.
struct Bare {
  // The client is declared first, so it is built before the constructor body asks it for a scene.
  // obj and item are plain pointers into that scene and own nothing; a release that ends a drag
  // destroys the object, and neither may be followed after that.
  std::unique_ptr<ek::Client> client = enginetest::bareClient();
  ek::GameObject* obj = nullptr;
  UIDragDropItem1* item = nullptr;
  explicit Bare(Restriction r = Restriction::None) {
    obj = &client->scene().create("Item");
    obj->position = {100, 100};
    obj->touch.emplace();
    obj->touch->size = {50, 50};
    item = &obj->add<UIDragDropItem1>();
    // The restriction is in place before any press or frame, so the very first movement is judged
    // by it.
    item->restriction = r;
  }
  ek::PointerInput& in() { return client->scene().input(); }
  // Tests call this after each input step, so that a press, a move and a release fall in separate
  // frames.
  void frame() { client->advance(1.0 / 60); }
};

// One press by pointer id. Ids from 0 up are fingers and negative ones are mouse buttons, of which
// only -1 may drag.
struct PressCase {
  int touchId;
  bool drags;
};

class PressButtons : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressButtons, TheRightAndMiddleMouseButtonsStartNothing) {
  const PressCase c = GetParam();
  Bare b;
  b.in().down({100, 100}, c.touchId);
  b.frame();
  b.in().move({140, 100});
  b.frame();
  EXPECT_EQ(b.item->mDragging, c.drags);
  // Both sides are booleans, so this checks two directions at once: with drags true the item must
  // have left x = 100, with drags false it must still stand there.
  EXPECT_EQ(b.obj->position.x != 100, c.drags) << "only a drag moves the item";
  // A released drag ends as an attack indicator's does, by destroying the item's object; only
  // what survives the release may be read after it.
  const ek::Ref<ek::GameObject> obj = b.obj->ref();
  // A Ref turns false once its target is gone, which the plain pointers in Bare cannot show, so
  // both are taken while the item surely exists.
  const ek::Ref<UIDragDropItem1> item = b.obj->getRef<UIDragDropItem1>();
  b.in().up({140, 100});
  b.frame();
  if (c.drags) {
    EXPECT_FALSE(obj) << "the released item is gone";
    EXPECT_TRUE(UIDragDropItem1::draggedItems(b.client->ctx()).empty());
  } else {
    // An assertion rather than an expectation, because the next lines read through the reference.
    // A refused press must also clear mPressed on release, or the item would still count as held.
    ASSERT_TRUE(item) << "an item that was only pressed stays";
    EXPECT_FALSE(item->mDragging);
    EXPECT_FALSE(item->mPressed);
  }
}

// Id 3 stands beside 0 to show that a finger need not be the first one to drag.
INSTANTIATE_TEST_SUITE_P(Buttons, PressButtons,
                         ::testing::Values(PressCase{-1, true}, PressCase{0, true},
                                           PressCase{3, true}, PressCase{-2, false},
                                           PressCase{-3, false}));

// dx and dy are offsets from the press point: {30, 5} moves the finger from (100, 100) to (130,
// 105).
struct MoveCase {
  Restriction restriction;
  float dx, dy;
  bool drags;
};

class Restrictions : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Restrictions, TheFirstMovementDecidesWhetherADragBegins) {
  const MoveCase c = GetParam();
  Bare b(c.restriction);
  // A plain finger press, so the pointer id can never be the reason a drag is refused here.
  b.in().down({100, 100}, 0);
  b.frame();
  b.in().move({100 + c.dx, 100 + c.dy});
  b.frame();
  EXPECT_EQ(b.item->mDragging, c.drags);
}

// A tie counts as along the axis: (20, 20) starts a drag under both Horizontal and Vertical, and
// only a larger movement across the axis, such as (5, 30) under Horizontal, is refused.
// PressAndHold refuses even a clear movement here, as only two frames have passed since the press.
INSTANTIATE_TEST_SUITE_P(Moves, Restrictions,
                         ::testing::Values(MoveCase{Restriction::None, 0, 30, true},
                                           MoveCase{Restriction::Horizontal, 30, 5, true},
                                           MoveCase{Restriction::Horizontal, 20, 20, true},
                                           MoveCase{Restriction::Horizontal, 5, 30, false},
                                           MoveCase{Restriction::Vertical, 5, 30, true},
                                           MoveCase{Restriction::Vertical, 20, 20, true},
                                           MoveCase{Restriction::Vertical, 30, 5, false},
                                           MoveCase{Restriction::PressAndHold, 30, 0, false}));

// The two advances bracket the delay, 0.9 s being short of it and 1.1 s past it. The finger never
// moves, so time alone has to start the drag.
TEST(DragItem, PressAndHoldBeginsOneSecondAfterThePressWhileTheFingerStaysDown) {
  Bare b(Restriction::PressAndHold);
  b.in().down({100, 100}, 0);
  b.client->advance(0.9);
  EXPECT_FALSE(b.item->mDragging);
  b.client->advance(0.2);
  EXPECT_TRUE(b.item->mDragging);
  EXPECT_FALSE(b.obj->touch->enabled) << "the finger now finds what lies beneath";
}

// The clock runs to 1.5 s in all, well past the one second mark, so a hold timer that outlived the
// release would show up as a drag. The item was only pressed, which is why it can still be read at
// the end.
TEST(DragItem, PressAndHoldReleasedEarlyStartsNothing) {
  Bare b(Restriction::PressAndHold);
  b.in().down({100, 100}, 0);
  b.client->advance(0.5);
  b.in().up({100, 100});
  b.client->advance(1.0);
  EXPECT_FALSE(b.item->mDragging);
}

TEST(DragItem, TheDraggedListHoldsAnItemOnceAndOnlyWhileItIsDragged) {
  Bare b;
  b.in().down({100, 100}, 0);
  b.frame();
  b.in().move({150, 100});
  b.frame();
  // The movement has already started the drag; this direct call must leave the list at one entry,
  // not two.
  b.item->OnDragDropStart();  // asked twice: still one entry
  auto& list = UIDragDropItem1::draggedItems(b.client->ctx());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].get(), b.item);
  b.in().up({150, 100});
  b.frame();
  EXPECT_TRUE(UIDragDropItem1::draggedItems(b.client->ctx()).empty());
}

// An attacking "unit" on the own battlefield that records what its indicator's release judges.
struct JudgeBoard : Board {
  ek::GameObject* recorder = nullptr;
  JudgeRecorder* judge = nullptr;
  UIDragDropItem1* item = nullptr;
  // The Board base has emptied the slots by now, so the recorder is alone on the first own slot.
  // It is a bare object rather than a real card, which keeps card rules out of the release.
  JudgeBoard() {
    recorder = &scene().create("Recorder", &ownField(0));
    recorder->tag = names::tagCardA;
    recorder->touch.emplace();
    recorder->touch->size = {100, 140};
    recorder->touch->depth = 60;
    item = &recorder->add<UIDragDropItem1>();
    // With this flag the drag carries a copy made from attackPrefab, and the unit itself stays
    // where it is.
    item->cloneOnDrag = true;
    item->attackPrefab = attackIndicatorTemplate(scene()).ref();
    // The judge sits on the same object as the drag item and notes the name of each target passed
    // to getSurface, without running an attack.
    judge = &recorder->add<JudgeRecorder>();
  }
};

enum class Over { EnemyGod, OwnGod, EnemyUnit, FriendlyUnit, HandCard, Nothing };

struct ReleaseCase {
  Over over;
  std::string judged;  // "" when the judgement is not asked
};

class IndicatorRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(IndicatorRelease, OnlyCardsOnSlotsAndGodsAreJudged) {
  const ReleaseCase c = GetParam();
  JudgeBoard b;
  // The targets keep clear of the recorder's slot, and each has its own name so that the recorded
  // text tells which one was judged.
  b.unit(CardRecipe{}, "B", b.enemyField(3), false, "Enemy");
  b.unit(CardRecipe{}, "A", b.ownField(5), false, "Friend");
  b.put(CardRecipe{}, "A", b.ownHand(5), "InHand");
  b.frame();
  // This point stays in use for Over::Nothing, where no case below replaces it.
  ek::Vec2 to{640, 360};
  switch (c.over) {
    case Over::EnemyGod: to = b.enemyGod().worldPosition(); break;
    case Over::OwnGod: to = b.ownGod().worldPosition(); break;
    case Over::EnemyUnit: to = b.enemyField(3).worldPosition(); break;
    case Over::FriendlyUnit: to = b.ownField(5).worldPosition(); break;
    case Over::HandCard: to = b.ownHand(5).worldPosition(); break;
    case Over::Nothing: break;
  }
  auto& in = b.scene().input();
  const ek::Vec2 from = b.recorder->worldPosition();
  in.down(from, 0);
  b.frame();
  // Stopping midway leaves the finger down, so the clone can be examined while it is being
  // carried.
  in.move(from + (to - from) * 0.5f);
  b.frame();
  // Halfway: the clone is carried, the unit stays in its slot.
  ek::GameObject* clone = b.recorder->childNamed(kAttackIndicatorName);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->tag, names::tagCardA);
  EXPECT_EQ(b.recorder->parent(), &b.ownField(0));
  EXPECT_EQ(b.recorder->position, (ek::Vec2{0, 0}));
  EXPECT_NEAR(clone->worldPosition().x, in.position().x, 0.01);
  EXPECT_NEAR(clone->worldPosition().y, in.position().y, 0.01);
  // The list's single entry must be the clone's own drag item; the recorder's item starts the drag
  // but is not listed as dragged.
  ASSERT_EQ(UIDragDropItem1::draggedItems(b.ctx()).size(), 1u);
  EXPECT_EQ(&UIDragDropItem1::draggedItems(b.ctx())[0]->gameObject(), clone);
  in.move(to);
  b.frame();
  in.up(to);
  b.frame();
  EXPECT_EQ(b.judge->judged,
            c.judged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.judged});
  EXPECT_EQ(b.recorder->childNamed(kAttackIndicatorName), nullptr)
      << "the clone goes after every release";
  EXPECT_TRUE(UIDragDropItem1::draggedItems(b.ctx()).empty());
}

// Own targets are reported just like enemy ones, so the release filters by where the target stands
// and not by its side.
INSTANTIATE_TEST_SUITE_P(Releases, IndicatorRelease,
                         ::testing::Values(ReleaseCase{Over::EnemyGod, "god_RemoteA"},
                                           ReleaseCase{Over::OwnGod, "godA"},
                                           ReleaseCase{Over::EnemyUnit, "Enemy"},
                                           ReleaseCase{Over::FriendlyUnit, "Friend"},
                                           ReleaseCase{Over::HandCard, ""},
                                           ReleaseCase{Over::Nothing, ""}));

TEST(DragItem, AFailingJudgementStillRemovesTheClone) {
  JudgeBoard b;
  ek::GameObject& enemy = b.unit(CardRecipe{}, "B", b.enemyField(3), false, "Enemy");
  statsOf(enemy).healthLabel->label->text = "not a number";  // the judgement will throw
  // The recording judge has to go first, so that the real unit handler is the one the release
  // reaches. b.judge must not be used from here on.
  b.recorder->removeBehaviour(*b.judge);
  b.recorder->add<SpawnAttackIndicator>().canPlayThisRound = true;
  b.frame();
  b.drag(*b.recorder, enemy);
  EXPECT_EQ(b.recorder->childNamed(kAttackIndicatorName), nullptr);
  // The board cleared its log during set-up, so this line comes from the test's own steps.
  EXPECT_TRUE(b.logHas("the attack on 'Enemy' stopped")) << "the reason is logged";
  EXPECT_TRUE(UIDragDropItem1::draggedItems(b.ctx()).empty());
}

TEST(DragSurface, ASlotsTouchAreaFollowsItsOccupancy) {
  Board b;
  ek::GameObject& slot = b.ownField(4);
  auto* surface = slot.get<DragDropSurface_A>();
  ASSERT_NE(surface, nullptr) << "every battlefield slot carries one";
  // One frame lets the slot settle as empty, which gives the later checks a known starting state.
  b.frame();
  EXPECT_TRUE(slot.touch->enabled);
  ek::GameObject& card = b.put(CardRecipe{}, "A", b.ownHand(5));
  b.drag(card, slot);
  EXPECT_EQ(card.parent(), &slot);
  EXPECT_TRUE(surface->isPositionFilled) << "the drop over the slot was noticed";
  // The flag is already set after the release, while the touch area is read one frame later, once
  // the slot has acted on it.
  b.frame();
  EXPECT_FALSE(slot.touch->enabled);
  EXPECT_EQ(b.scene().input().hitTest(slot.worldPosition()), &card)
      << "the finger finds the card, not the slot";
  card.destroy();
  // A destroyed object can linger before it is removed, so the slot gets two frames to find itself
  // empty and open again.
  b.frame();
  b.frame();
  EXPECT_TRUE(slot.touch->enabled);
  EXPECT_FALSE(surface->isPositionFilled);
}

// local is true for a slot on the player's own side; hint is the exact text expected, empty for
// none.
struct HintCase {
  std::string key, onAttack;
  bool local;
  std::string hint;
};

class SlotHints : public ::testing::TestWithParam<HintCase> {};

TEST_P(SlotHints, TheHintComesFromTheCardsKeyAndOnTheOwnSideItsAttack) {
  const HintCase c = GetParam();
  EXPECT_EQ(DragDropSurface_A::hintFor(c.key, c.onAttack, c.local), c.hint);
}

// The key gives a hint on either side, as Clone does with local false. The attack ability counts
// only on the own side: StunTarget gives "Stunner" with local true and nothing with false.
// Unlisted words such as LoseHp or Joker give an empty hint, not an error.
INSTANTIATE_TEST_SUITE_P(
    Keys, SlotHints,
    ::testing::Values(HintCase{"Taunt", "Normal", true, "Taunt"},
                      HintCase{"Clone", "Normal", false, "Cloner"},
                      HintCase{"BlockDraw", "Normal", true, "Hand Block"},
                      HintCase{"KillOneCard", "Normal", false, "Destroy 1 Card"},
                      HintCase{"RemoveOneCard", "Normal", true, "Removes 1 Card"},
                      HintCase{"BasicDmg", "StunTarget", true, "Stunner"},
                      HintCase{"BasicDmg", "InspireAttk", true, "Enrage"},
                      HintCase{"BasicDmg", "InspireHp", true, "Courage"},
                      HintCase{"BasicDmg", "LoseHp", true, ""},
                      HintCase{"BasicDmg", "StunTarget", false, ""},
                      HintCase{"Joker", "Normal", true, ""}));

}  // namespace
