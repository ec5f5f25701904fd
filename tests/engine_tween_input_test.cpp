// Tweens land exactly on their end values; pointer input delivers a finger's events.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "tests/engine_fixture.hpp"

using namespace ek;
using enginetest::bareClient;

// Drives tweens and pointer input on a bare client and compares the scene state and the order of
// events that come out. The tween tests start tweens, step time with advance() and read positions,
// colours and completion flags back. The input tests place touch areas, feed down, move and up to
// the scene's input, and read what small behaviours wrote down as their handlers ran. Each case
// builds a client of its own, so no scene state passes from one to the next. The behaviours write
// through raw pointers to objects the test owns, which must be set before the first press.
TEST(EngineTween, EveryKindEndsExactlyOnItsValueAtItsDuration) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& o = s.create("O");
  o.sprite = Sprite{};
  o.label = Label{"x"};
  GameObject& child = o.addChild("Child");
  child.sprite = Sprite{};
  bool done = false;
  s.tweens().moveTo(o, {123.25f, -7.5f}, 1.0f, {.onComplete = [&] { done = true; }});
  // 1.135 has no exact float form, so a last step computed as start plus difference could miss it
  // by a rounding error. The exact comparison below holds only if the end value itself is what
  // gets stored.
  s.tweens().scaleTo(o, {1.135f, 1.135f}, 0.7f);
  s.tweens().rotateTo(o, -90.f, 1.0f);
  s.tweens().fadeTo(o, 0.f, 0.3f);
  // At 0.5 s the 0.3 s fade is over while the moves, of 0.7 s and 1 s, still run. The fade was
  // started on the parent alone, yet the child's sprite and the label must have reached zero too.
  client->advance(0.5);
  EXPECT_FALSE(done);
  EXPECT_EQ(o.sprite->color.a, 0.f);
  EXPECT_EQ(child.sprite->color.a, 0.f);
  EXPECT_EQ(o.label->color.a, 0.f);
  client->advance(0.5);
  EXPECT_TRUE(done);
  EXPECT_EQ(o.position, (Vec2{123.25f, -7.5f}));
  EXPECT_EQ(o.scale, (Vec2{1.135f, 1.135f}));
  EXPECT_EQ(o.rotation, -90.f);
  // Finished tweens must leave the list, not just stop having an effect.
  EXPECT_EQ(s.tweens().count(), 0u);
}

TEST(EngineTween, ShakeReturnsHomeAndANewMoveReplacesTheOld) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& o = s.create("O");
  o.position = {10, 20};
  s.tweens().shake(o, {8, 8}, 0.5f);
  client->advance(0.25);
  // Halfway through the shake the object must be off its home, or the return checked next would
  // prove nothing.
  EXPECT_NE(o.position, (Vec2{10, 20}));
  client->advance(0.3);
  EXPECT_EQ(o.position, (Vec2{10, 20}));
  s.tweens().moveTo(o, {100, 0}, 1.0f);
  client->advance(0.5);
  // The replaced move has 0.5 s left, just as long as the new one lasts. Were both still running,
  // they would end together and the old one could leave the object at {100, 0}.
  s.tweens().moveTo(o, {0, 0}, 0.5f);
  client->advance(0.5);
  EXPECT_EQ(o.position, (Vec2{0, 0}));
}

TEST(EngineTween, MoveToAnAnchorLandsOnItsWorldPosition) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& panel = s.create("Panel");
  // The parent's offset tells world and local positions apart: to stand at world {640, 360} the
  // screen needs local {590, 310}. Copying the anchor's numbers unchanged would land it at {690,
  // 410}.
  panel.position = {50, 50};
  GameObject& screen = panel.addChild("Screen");
  GameObject& anchor = s.create("In");
  anchor.position = {640, 360};
  s.tweens().moveToObject(screen, anchor, 1.0f);
  client->advance(1.0);
  EXPECT_EQ(screen.worldPosition(), (Vec2{640, 360}));
}

TEST(EngineTween, DestroyingStopsTheTweensOfTheObject) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& o = s.create("O");
  bool done = false;
  s.tweens().moveTo(o, {100, 0}, 1.0f, {.onComplete = [&] { done = true; }});
  o.destroy();
  // Twice the move's duration, so a tween that outlived its object would have completed and set
  // the flag.
  client->advance(2.0);
  EXPECT_FALSE(done);
}

TEST(EngineTween, DestroyingAnObjectStopsItsSubtreesTweensOnly) {
  // Holder > Card > {Front > Label, Back}, and a sibling card beside it: the card goes.
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& holder = s.create("Holder");
  GameObject& card = holder.addChild("Card");
  GameObject& front = card.addChild("Front");
  GameObject& label = front.addChild("Label");
  GameObject& back = card.addChild("Back");
  GameObject& sibling = holder.addChild("Sibling");
  std::vector<std::string> ended;
  // Each callback keeps its own copy of the name, because it runs after the loop variable is gone
  // and must not read from an object that may have been destroyed.
  for (GameObject* o : {&holder, &card, &front, &label, &back, &sibling})
    s.tweens().scaleTo(*o, {2, 2}, 0.5f,
                       {.onComplete = [&ended, name = o->name] { ended.push_back(name); }});
  card.destroy();
  // Asked before time advances, so destroy() itself has to stop the tweens, down to a grandchild,
  // and not leave it to the next frame.
  EXPECT_FALSE(s.tweens().isTweening(label));
  EXPECT_TRUE(s.tweens().isTweening(sibling));
  client->advance(1.0);
  // The two survivors end in the same frame and are listed in the order their tweens were started.
  EXPECT_EQ(ended, (std::vector<std::string>{"Holder", "Sibling"}));
}

namespace {
// Writes each event as "name event" into a shared list, so the order across several objects can be
// compared. There is no null check on the list: touchable() sets it as soon as the behaviour is
// added.
struct Touchy : BehaviourT<Touchy> {
  static constexpr const char* kTypeName = "Touchy";
  std::vector<std::string>* out = nullptr;
  std::string me() const { return gameObject().name; }
  void onPress(bool down) override { out->push_back(me() + (down ? " press" : " release")); }
  void onClick() override { out->push_back(me() + " click"); }
  void onDragStart() override { out->push_back(me() + " dragstart"); }
  // A run of drags by one object becomes a single entry, so expectations don't depend on how many
  // moves are sent: four moves in a row still give one "Card drag".
  void onDrag(Vec2) override {
    if (out->empty() || out->back() != me() + " drag") out->push_back(me() + " drag");
  }
  void onDragEnd() override { out->push_back(me() + " dragend"); }
  void onDrop(GameObject* d) override { out->push_back(me() + " drop " + (d ? d->name : "?")); }
};
GameObject& touchable(Scene& s, const std::string& name, Vec2 at, int depth,
                      std::vector<std::string>& out) {
  GameObject& o = s.create(name);
  o.position = at;
  o.touch = TouchArea{{100, 140}, true, depth};
  o.add<Touchy>().out = &out;
  return o;
}
}  // namespace

TEST(EngineInput, ADragDeliversTheFingersEventsAndTheDropGoesToTheSurfaceBelow) {
  std::vector<std::string> out;
  auto client = bareClient();
  Scene& s = client->scene();
  touchable(s, "Slot", {500, 300}, 0, out);
  GameObject& card = touchable(s, "Card", {100, 600}, 5, out);
  auto& in = s.input();
  in.down({100, 600});
  // While dragged, the card's own area is off so the surface under it is found.
  card.touch->enabled = false;
  // Steps through {200, 525}, {300, 450} and {400, 375} to {500, 300}, the slot's position, where
  // the finger is then lifted.
  for (int i = 1; i <= 4; ++i) in.move({100.f + 100 * i, 600.f - 75 * i});
  in.up({500, 300});
  // The drop reaches the slot before the card hears its drag end, and the release comes last. A
  // drag gives no click.
  EXPECT_EQ(out, (std::vector<std::string>{"Card press", "Card dragstart", "Card drag",
                                           "Slot drop Card", "Card dragend", "Card release"}));
}

TEST(EngineInput, APressOnAnAlreadyFoundObjectIsTheSamePressAsOneThatLooksForIt) {
  // A drag and a tap, each pressed once by down() and once by downOn() with what hitTest()
  // answered just before: the handlers and the input observer meet the same events.
  struct Run {
    std::vector<std::string> events;
    std::vector<std::string> observed;
  };
  // Plays one gesture on a fresh client and returns what the handlers and the observer saw. Only
  // the way the press is made differs between the two runs.
  auto play = [](bool knownHit, Vec2 from, Vec2 to) {
    Run r;
    auto client = bareClient();
    Scene& s = client->scene();
    touchable(s, "Slot", {500, 300}, 0, r.events);
    touchable(s, "Card", {100, 600}, 5, r.events);
    client->ctx().inputObserver = [&](const InputEvent& e) {
      r.observed.push_back(std::to_string(static_cast<int>(e.kind)) + " " +
                           std::to_string(e.position.x) + "," + std::to_string(e.position.y) +
                           " " + std::to_string(e.touchId));
    };
    auto& in = s.input();
    if (knownHit)
      in.downOn(in.hitTest(from), from, 0);
    else
      in.down(from, 0);
    // For the press on nothing both sides are null. EXPECT is used because ASSERT can't appear in
    // a lambda that returns a value.
    EXPECT_EQ(in.pressed(), in.hitTest(from));
    EXPECT_EQ(in.touchId(), 0);
    in.move(from + (to - from) * 0.5f);
    in.up(to);
    // The observer refers to the local record, so it is taken off before that record is returned.
    client->ctx().inputObserver = nullptr;
    return r;
  };
  struct Case {
    const char* what;
    Vec2 from, to;
  };
  for (const auto& c : std::vector<Case>{{"a drag onto the slot", {100, 600}, {500, 300}},
                                         {"a tap on the card", {100, 600}, {101, 601}},
                                         {"a press on nothing", {900, 100}, {500, 300}}}) {
    SCOPED_TRACE(c.what);
    const Run looked = play(false, c.from, c.to), known = play(true, c.from, c.to);
    // Without this, two runs that observed nothing would compare equal and pass.
    EXPECT_FALSE(looked.observed.empty());
    EXPECT_EQ(known.events, looked.events);
    EXPECT_EQ(known.observed, looked.observed);
  }
}

namespace {
// A drag end that asks what lies under the release before it changes anything, as a drag
// item's does, and what a fresh hit test says there.
struct AsksOnDragEnd : BehaviourT<AsksOnDragEnd> {
  static constexpr const char* kTypeName = "AsksOnDragEnd";
  std::string answer, hovered;
  void onDragEnd() override {
    GameObject* o = scene().input().releaseTarget();
    answer = o ? o->name : "nothing";
    o = scene().input().hovered();
    hovered = o ? o->name : "nothing";
  }
};
// Notices that take the slot away from under the finger, and may throw after doing so.
void takeAway(GameObject* slot, bool throws) {
  slot->position = {2000, 2000};
  if (throws) throw std::runtime_error("taken away");
}
struct TakesAwayOnDrop : BehaviourT<TakesAwayOnDrop> {
  static constexpr const char* kTypeName = "TakesAwayOnDrop";
  GameObject* slot = nullptr;
  bool throws = false;
  void onDrop(GameObject*) override { takeAway(slot, throws); }
};
struct TakesAwayOnDragEnd : BehaviourT<TakesAwayOnDragEnd> {
  static constexpr const char* kTypeName = "TakesAwayOnDragEnd";
  GameObject* slot = nullptr;
  bool throws = false;
  void onDragEnd() override { takeAway(slot, throws); }
};
struct Quiet : BehaviourT<Quiet> {
  static constexpr const char* kTypeName = "Quiet";
};
}  // namespace

TEST(EngineInput, OnlyNoticesThatDoNothingToTheSceneLetADragEndReuseTheReleasesHitTest) {
  // The answers are given per notice and follow which handler a type overrides: one that overrides
  // only onDrop reports a change for the drop and none for the drag end.
  EXPECT_FALSE(Quiet{}.dropChangesScene());
  EXPECT_FALSE(Quiet{}.dragEndChangesScene());
  EXPECT_TRUE(TakesAwayOnDrop{}.dropChangesScene());
  EXPECT_FALSE(TakesAwayOnDrop{}.dragEndChangesScene());
  EXPECT_TRUE(TakesAwayOnDragEnd{}.dragEndChangesScene());

  enum class Taker { None, Drop, DragEnd };
  struct Case {
    const char* what;
    Taker taker;
    bool throws;
    const char* found;  // under the release when the drag end asks
  };
  const std::vector<Case> cases{
      {"notices that change nothing", Taker::None, false, "Slot"},
      {"a drop notice takes the slot away", Taker::Drop, false, "Table"},
      {"a drop notice takes the slot away and throws", Taker::Drop, true, "Table"},
      {"an earlier drag-end notice takes the slot away", Taker::DragEnd, false, "Table"},
      {"an earlier drag-end notice takes it away and throws", Taker::DragEnd, true, "Table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto client = bareClient();
    Scene& s = client->scene();
    GameObject& table = s.create("Table");
    // Lies below everything else and is large enough to be found at the release point once the
    // slot has gone.
    table.touch = TouchArea{{4000, 4000}, true, -10};
    GameObject& slot = s.create("Slot");
    slot.position = {500, 300};
    slot.touch = TouchArea{{100, 140}, true, 0};
    slot.add<Quiet>();
    GameObject& card = s.create("Card");
    card.position = {100, 600};
    card.touch = TouchArea{{100, 140}, true, 5};
    card.add<Quiet>();
    if (c.taker == Taker::Drop) {
      auto& t = slot.add<TakesAwayOnDrop>();
      t.slot = &slot;
      t.throws = c.throws;
    } else if (c.taker == Taker::DragEnd) {
      // Added to the card before the behaviour that asks, so its drag-end notice comes first and
      // the question meets the changed scene.
      auto& t = card.add<TakesAwayOnDragEnd>();
      t.slot = &slot;
      t.throws = c.throws;
    }
    auto& asks = card.add<AsksOnDragEnd>();
    auto& in = s.input();
    in.down({100, 600});
    card.touch->enabled = false;  // as a dragged item's area is
    // No move was sent, so up() has to start the drag as well as end it. In the throwing cases the
    // exception must neither leave up() nor keep the asking behaviour from its notice.
    in.up({500, 300});
    EXPECT_EQ(asks.answer, c.found);
    EXPECT_EQ(asks.hovered, c.found);
    // Outside a release the question is a hit test of its own.
    slot.position = {500, 300};
    // The slot is back in place, so an answer kept from the release would still say "Table" in the
    // cases that took it away.
    ASSERT_NE(in.releaseTarget(), nullptr);
    EXPECT_EQ(in.releaseTarget()->name, "Slot");
  }
}

TEST(EngineInput, ATapIsAClickAndTheTopAreaWins) {
  std::vector<std::string> out;
  auto client = bareClient();
  Scene& s = client->scene();
  touchable(s, "Below", {100, 100}, 10, out);
  touchable(s, "Above", {110, 110}, 20, out);
  GameObject& disabled = touchable(s, "Disabled", {100, 100}, 30, out);
  // It has the highest depth of the three, so it would win if disabled areas were not passed over.
  disabled.touch->enabled = false;
  EXPECT_EQ(s.input().hitTest({105, 105})->name, "Above");
  s.input().down({105, 105});
  s.input().move({107, 106});  // below the drag threshold
  s.input().up({107, 106});
  EXPECT_EQ(out, (std::vector<std::string>{"Above press", "Above release", "Above click"}));
  EXPECT_EQ(s.input().hitTest({900, 700}), nullptr);
}

TEST(EngineInput, AnAreaThatComesUnderAnObjectAlreadyPressedIsFound) {
  // Each case presses once on a board whose groups carry no area (the card only its own), then
  // changes the tree and presses again: the new area, over the card, must be found.
  using Step = std::function<void(Scene&, GameObject& group, GameObject& card)>;
  struct Case {
    const char* what;
    Step before;  // run before the first press
    Step change;
    const char* found;
  };
  // Its depth of 90 beats the card's 60, so the new area wins wherever both lie under the point.
  const TouchArea over{{50, 50}, true, 90};
  const std::vector<Case> cases{
      {"a new child with an area, deep in a group", nullptr,
       [&](Scene&, GameObject& group, GameObject&) {
         group.child(0).child(0).addChild("Button").touch = over;
       },
       "Button"},
      {"an object with an area moved under a group", nullptr,
       [&](Scene& s, GameObject& group, GameObject&) {
         // The area is set while the object is still outside the group, so only setParent() can
         // bring it to the group's notice.
         GameObject& b = s.create("Moved", &s.prefabs());
         b.touch = over;
         b.setParent(group.child(0));
       },
       "Moved"},
      {"a copy of a template with an area", nullptr,
       [&](Scene& s, GameObject& group, GameObject&) {
         GameObject& t = s.create("Template", &s.prefabs());
         t.addChild("Face").touch = over;
         s.instantiate(t, group.child(0));
       },
       "Face"},
      {"a copy of a template whose area lies two levels down", nullptr,
       [&](Scene& s, GameObject& group, GameObject&) {
         GameObject& t = s.create("Template", &s.prefabs());
         // A first child without an area, so looking at the first branch alone would miss the one
         // that has it.
         t.addChild("Plain");
         t.addChild("Frame").addChild("Deep").touch = over;
         s.instantiate(t, group.child(0));
       },
       "Deep"},
      {"an area given a child of a fresh copy that had none", nullptr,
       [&](Scene& s, GameObject& group, GameObject&) {
         GameObject& t = s.create("Template", &s.prefabs());
         t.addChild("Face").addChild("Picture");
         GameObject& copy = s.instantiate(t, group.child(0));
         // The copy arrives with no area at all; this one comes two levels below its root, after
         // the copying is done.
         copy.child(0).child(0).addChild("Later").touch = over;
       },
       "Later"},
      {"an area under a card that had only its own", nullptr,
       [&](Scene&, GameObject&, GameObject& card) {
         card.child(0).addChild("Badge").touch = over;
       },
       "Badge"},
      {"an area shown again after the first press",
       [&](Scene&, GameObject& group, GameObject&) {
         // The area is in the tree but inactive at the first press, which must still find the
         // card. Only setActive() changes afterwards.
         GameObject& hidden = group.child(0).addChild("Hidden");
         hidden.touch = over;
         hidden.setActive(false);
       },
       [](Scene&, GameObject& group, GameObject&) {
         group.child(0).childNamed("Hidden")->setActive(true);
       },
       "Hidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto client = bareClient();
    Scene& s = client->scene();
    GameObject& group = s.create("Decorations");
    group.addChild("Frame").addChild("Picture");
    GameObject& card = s.create("Card");
    card.touch = TouchArea{{200, 200}, true, 60};
    card.addChild("Numbers").addChild("Mana");
    if (c.before) c.before(s, group, card);
    // Nothing lies over the card yet. If the search remembers which branches hold no area, it
    // learns that here, and the change that follows has to undo it.
    EXPECT_EQ(s.input().hitTest({0, 0}), &card);
    c.change(s, group, card);
    GameObject* hit = s.input().hitTest({0, 0});
    // Guards the read of the name below. A failure leaves the whole test, so later cases would not
    // run.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, c.found);
  }
}
