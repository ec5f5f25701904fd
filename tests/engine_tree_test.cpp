// The object tree: names, tags, order, deferred destroy, templates and their references.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/scene.hpp"
#include "tests/engine_fixture.hpp"

using namespace ek;
using enginetest::bareClient;

namespace {

// Writes its steps, each with the object's current name, into a list owned by the test, so one
// comparison checks both which steps ran and their order. A copied behaviour keeps the same
// pointer and so logs into the same list as its template.
struct Lifecycle : BehaviourT<Lifecycle> {
  static constexpr const char* kTypeName = "Lifecycle";
  explicit Lifecycle(std::vector<std::string>* e) : events(e) {}
  std::vector<std::string>* events;
  void awake() override { events->push_back("awake " + gameObject().name); }
  void start() override { events->push_back("start " + gameObject().name); }
  void update() override { events->push_back("update " + gameObject().name); }
  void onDestroy() override { events->push_back("destroy " + gameObject().name); }
};

// Both references go through the same remapping when the object is copied; they differ only in
// where the test points them, which shows that the map tells copied targets from the rest.
struct Holder : BehaviourT<Holder> {
  static constexpr const char* kTypeName = "Holder";
  Ref<GameObject> inside;   // points into the template's own subtree
  Ref<GameObject> outside;  // points elsewhere in the scene
  // The map rewrites a reference whose target was copied along and leaves one whose target lies
  // outside the copied subtree. Each reference has to be handed over here, since the map sees only
  // what it is given.
  void remap(const CloneMap& m) override {
    m(inside);
    m(outside);
  }
};

// Destroys its victim during a frame and reads the slot's child count in the same call, so the
// recorded number shows whether the removal had already taken place.
struct Killer : BehaviourT<Killer> {
  static constexpr const char* kTypeName = "Killer";
  Ref<GameObject> victim;
  // Written without a check whenever the victim is alive, so a test must set it before the first
  // frame.
  size_t* seenChildren = nullptr;
  // The parent is fetched before the destroy so the count can be read afterwards. Once the victim
  // is gone the reference gives null and later frames do nothing.
  void update() override {
    if (auto* v = victim.get()) {
      GameObject* slot = v->parent();
      v->destroy();
      *seenChildren = slot->childCount();
    }
  }
};

}  // namespace

TEST(EngineTree, DestroyedCardStillCountsInItsSlotUntilTheFrameEnds) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& slot = s.create("Slot");
  GameObject& card = slot.addChild("Card");
  Ref<GameObject> ref = card.ref();
  card.destroy();
  EXPECT_EQ(slot.childCount(), 1u);
  EXPECT_TRUE(ref.get() != nullptr);
  // Between destroy and flush the object can still be reached through its reference and reports
  // itself as destroyed; code holding a reference has to ask for that separately from the null
  // check.
  EXPECT_TRUE(ref->destroyed());
  s.flush();
  EXPECT_EQ(slot.childCount(), 0u);
  EXPECT_EQ(ref.get(), nullptr);
  // After the flush the two ways of reading a reference differ: get() answers null, while the
  // arrow throws instead of following a null pointer.
  EXPECT_THROW(ref->name, MissingObject);
}

TEST(EngineTree, DestroyWithinAFrameLandsAtItsEnd) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& slot = s.create("Slot");
  GameObject& card = slot.addChild("Card");
  // 99 is neither of the counts the slot can have (1 before removal, 0 after), so an update that
  // did not run would fail the check below instead of passing by chance.
  size_t seen = 99;
  auto& k = s.create("K").add<Killer>();
  k.victim = card.ref();
  k.seenChildren = &seen;
  client->frame(1.0 / 60);
  EXPECT_EQ(seen, 1u);  // still there while the frame ran
  EXPECT_EQ(slot.childCount(), 0u);
}

TEST(EngineTree, FindByNameTagAndOrder) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& holder = s.create("BattlefieldA");
  for (int i = 0; i < 8; ++i) holder.addChild(std::to_string(i)).tag = "Card Position_A";
  GameObject& hidden = s.create("Hidden");
  hidden.setActive(false);
  hidden.addChild("Inner");
  EXPECT_EQ(s.find("BattlefieldA"), &holder);
  EXPECT_EQ(s.find("Inner"), nullptr);  // inactive objects are not found
  EXPECT_NE(s.findIncludingInactive("Inner"), nullptr);
  EXPECT_EQ(s.findAllWithTag("Card Position_A").size(), 8u);
  EXPECT_EQ(holder.child(3).siblingIndex(), 3);
  // Moving the last child to the front shifts the others back by one: 0,1,...,7 becomes 7,0,...,6.
  // There are still eight children, so index 8 in the last check is one past the end.
  holder.child(7).setSiblingIndex(0);
  EXPECT_EQ(holder.child(0).name, "7");
  EXPECT_THROW(holder.child(8), MissingObject);
}

TEST(EngineTree, FindTellsApartNamesThatDifferInAnyOneLetter) {
  auto client = bareClient();
  Scene& s = client->scene();
  // For every length up to 20: a name, and names that differ from it in one letter at each
  // place (first, middle, last); each is found as itself, never as one of the others.
  for (size_t n = 1; n <= 20; ++n) {
    std::vector<std::string> names{std::string(n, 'a')};
    // The set drops places that coincide in short names: for n = 1 all three are 0 and one variant
    // is made, for n = 2 the places are 0 and 1, and for n = 20 they are 0, 10 and 19.
    for (size_t at : std::set<size_t>{0, n / 2, n - 1}) {
      std::string other(n, 'a');
      other[at] = 'b';
      names.push_back(other);
    }
    std::vector<GameObject*> made;
    // The added bar gives all names of a round the same last letter and makes them n + 1 long, so
    // the finds cannot tell them apart by length or by the final letter alone.
    for (auto& name : names) made.push_back(&s.create(name + "|"));
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(s.find(names[i] + "|"), made[i]) << names[i];
      EXPECT_EQ(s.findIncludingInactive(names[i] + "|"), made[i]) << names[i];
    }
    for (auto* o : made) o->destroy();
    s.flush();
  }
  // This name was found in the round for n = 5 and its object destroyed at that round's end, so an
  // answer remembered from then must not come back.
  EXPECT_EQ(s.find(std::string(5, 'a') + "|"), nullptr);
}

TEST(EngineTree, RememberedFindsFollowRenamesDeactivationAndDestruction) {
  // "ManaA" and "MenuA" share a remembering slot (same length, same last letter): asked in
  // turn, each is still answered with its own object, and a remembered answer that no longer
  // holds is looked up again.
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& mana = s.create("ManaA");
  GameObject& menu = s.create("MenuA");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.find("ManaA"), &mana);
    EXPECT_EQ(s.find("MenuA"), &menu);
    EXPECT_EQ(s.findIncludingInactive("ManaA"), &mana);
  }
  mana.name = "Other";
  EXPECT_EQ(s.find("ManaA"), nullptr);
  EXPECT_EQ(s.findIncludingInactive("ManaA"), nullptr);
  EXPECT_EQ(s.find("Other"), &mana);
  // A second object of the same name, placed after the first in the scene. It becomes the answer
  // only when the first one stops qualifying.
  GameObject& later = s.create("Holder").addChild("MenuA");
  EXPECT_EQ(s.find("MenuA"), &menu) << "the first found stays the answer while it holds";
  // Hiding the first object splits the two finds: the one for active objects moves on to the later
  // one, while the one that includes inactive objects stays with the first.
  menu.setActive(false);
  EXPECT_EQ(s.find("MenuA"), &later);
  EXPECT_EQ(s.findIncludingInactive("MenuA"), &menu);
  s.destroy(later);
  client->frame(1.0 / 60);
  EXPECT_EQ(s.find("MenuA"), nullptr);
  menu.setActive(true);
  EXPECT_EQ(s.find("MenuA"), &menu);
}

// A kept find answers as the plain one does at every step: the kept object while it holds the
// name in this scene, and a fresh look-up once it is renamed, destroyed or in another scene.
TEST(EngineTree, AKeptFindGivesThePlainFindsAnswerAtEveryStep) {
  auto client = bareClient();
  Scene& s = client->scene();
  Ref<GameObject> kept;
  // The same reference is carried through all steps, so each check starts from whatever the step
  // before left in it: empty, still valid, renamed or gone.
  auto same = [&](const char* step) {
    EXPECT_EQ(s.findIncludingInactive("Clock", kept), s.findIncludingInactive("Clock")) << step;
  };
  same("none yet");
  GameObject& first = s.create("Clock");
  same("made");
  GameObject& second = s.create("Holder").addChild("Clock");
  same("a second of the name");
  first.setActive(false);
  same("the first hidden");
  first.name = "Watch";
  same("the first renamed");
  EXPECT_EQ(s.findIncludingInactive("Clock", kept), &second);
  // Two objects bear the name again while the reference was last answered with the second. The
  // check asks that both finds agree, without saying which object they choose.
  first.name = "Clock";
  same("the first named so again");
  s.destroy(second);
  client->frame(1.0 / 60);
  same("the second destroyed");
  s.destroy(first);
  client->frame(1.0 / 60);
  same("both gone");
  EXPECT_EQ(s.findIncludingInactive("Clock", kept), nullptr);
  // The reference now moves to an object of another client's scene. That object is alive and has
  // the right name, so the last check passes only if the kept find also compares the scene.
  auto other = bareClient();
  GameObject& elsewhere = other->scene().create("Clock");
  EXPECT_EQ(other->scene().findIncludingInactive("Clock", kept), &elsewhere);
  EXPECT_EQ(s.findIncludingInactive("Clock", kept), nullptr) << "kept from another scene";
}

TEST(EngineTree, CreationRunsAtOnceStartBeforeFirstUpdateAndNotForInactive) {
  std::vector<std::string> events;
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& a = s.create("A");
  a.add<Lifecycle>(&events);
  EXPECT_EQ(events, (std::vector<std::string>{"awake A"}));
  events.clear();
  GameObject& b = s.create("B");
  b.setActive(false);
  b.add<Lifecycle>(&events);
  EXPECT_TRUE(events.empty());  // inactive: no creation step yet
  client->frame(1.0 / 60);
  // A's start and first update fall in the same frame, in that order. B adds nothing, because an
  // inactive object gets neither step.
  EXPECT_EQ(events, (std::vector<std::string>{"start A", "update A"}));
  events.clear();
  b.setActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"awake B"}));
  client->frame(1.0 / 60);
  // The list was not cleared after the activation, so it still begins with B's awake. B's start
  // comes before A's update as well: waiting starts run ahead of all updates of the frame.
  EXPECT_EQ(events, (std::vector<std::string>{"awake B", "start B", "update A", "update B"}));
}

TEST(EngineTree, InstantiateCopiesSubtreeBehavioursAndPointsInnerReferencesAtTheCopy) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& elsewhere = s.create("Elsewhere");
  GameObject& tmpl = s.prefabs().addChild("CardTemplate");
  GameObject& face = tmpl.addChild("Face");
  face.label = Label{"30"};
  auto& h = tmpl.add<Holder>();
  h.inside = face.ref();
  h.outside = elsewhere.ref();
  GameObject& slot = s.create("Slot");
  GameObject& copy = s.instantiate(tmpl, slot);
  auto* ch = copy.get<Holder>();
  ASSERT_NE(ch, nullptr);
  // The copied reference must lead to the copy's own face. Had it stayed on the template's face,
  // changing the text through the copy would have changed the template and each later copy.
  EXPECT_EQ(ch->inside.get(), &copy.child(0));
  EXPECT_NE(ch->inside.get(), &face);
  EXPECT_EQ(ch->outside.get(), &elsewhere);
  copy.child(0).label->text = "5";
  EXPECT_EQ(face.label->text, "30");  // the template is untouched
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_FALSE(tmpl.activeInHierarchy());
}

// Refers to a behaviour instead of an object, so it tests that the map also carries behaviours
// over to their copies.
struct Pointer : BehaviourT<Pointer> {
  static constexpr const char* kTypeName = "Pointer";
  Ref<Behaviour> target;  // a behaviour of the template
  void remap(const CloneMap& m) override { m(target); }
};

// The names are compared as string views, so the text decides and not the address of the two
// character arrays.
struct LeavesOutHolders final : Scene::LeaveOut {
  bool leavesOut(const Behaviour& b) const override {
    return std::string_view(b.typeName()) == Holder::kTypeName;
  }
};

TEST(EngineTree, ACopyLeftWithoutSomeOfItsTopBehavioursKeepsTheRestAndForgetsTheLeftOut) {
  auto client = bareClient();
  Scene& s = client->scene();
  std::vector<std::string> events;
  GameObject& tmpl = s.prefabs().addChild("CardTemplate");
  GameObject& face = tmpl.addChild("Face");
  tmpl.add<Lifecycle>(&events);
  auto& held = tmpl.add<Holder>();
  held.inside = face.ref();
  // The template's behaviours stand in the order Lifecycle, Holder, Pointer, Pointer. With the
  // holder left out, the two pointers move from places 2 and 3 to places 1 and 2 in the copy,
  // where they are looked up below.
  auto& toHolder = tmpl.add<Pointer>();
  toHolder.target = Ref<Behaviour>(tmpl.getRef<Holder>());
  auto& toLife = tmpl.add<Pointer>();
  toLife.target = Ref<Behaviour>(tmpl.getRef<Lifecycle>());
  face.add<Holder>().inside = face.ref();  // below the top: copied whatever the filter says
  GameObject& slot = s.create("Slot");

  GameObject& copy = s.instantiate(tmpl, slot, -1, LeavesOutHolders{});
  ASSERT_EQ(copy.behaviours().size(), 3u);  // Lifecycle and both Pointers, in their order
  EXPECT_EQ(copy.get<Holder>(), nullptr);
  EXPECT_NE(copy.get<Lifecycle>(), nullptr);
  const Pointer* first = behaviourCast<Pointer>(copy.behaviours()[1].get());
  const Pointer* second = behaviourCast<Pointer>(copy.behaviours()[2].get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->target.get(), nullptr);  // the left-out holder reads as null
  EXPECT_EQ(second->target.get(), copy.get<Lifecycle>());
  ASSERT_NE(copy.child(0).get<Holder>(), nullptr);
  EXPECT_EQ(copy.child(0).get<Holder>()->inside.get(), &copy.child(0));
  // The single line comes from the copy, which keeps the template's name. The template lies under
  // the inactive prefabs, so adding the behaviour there ran no awake.
  EXPECT_EQ(events, std::vector<std::string>{"awake CardTemplate"});

  // The same template copied whole afterwards still has everything.
  GameObject& whole = s.instantiate(tmpl, slot);
  EXPECT_EQ(whole.behaviours().size(), 4u);
  EXPECT_EQ(behaviourCast<Pointer>(whole.behaviours()[2].get())->target.get(),
            whole.get<Holder>());
}

TEST(EngineTree, ACopyOfACopyPointsAtItsOwnPartsAndOldMarksPointNowhere) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& tmpl = s.create("Card", &s.prefabs());
  GameObject& face = tmpl.addChild("Face");
  tmpl.add<Holder>().inside = face.ref();
  // A second template refers into the first one: that part is outside it and must stay.
  GameObject& other = s.create("Other", &s.prefabs());
  GameObject& otherPart = other.addChild("Part");
  auto& oh = other.add<Holder>();
  oh.inside = otherPart.ref();
  oh.outside = face.ref();
  GameObject& slot = s.create("Slot");
  // The first copy is put among the prefabs and so serves as a template itself; the second is made
  // from it and must point at its own child, not at one of its two forerunners.
  GameObject& first = s.instantiate(tmpl, s.prefabs());
  GameObject& second = s.instantiate(first, slot);
  GameObject& third = s.instantiate(other, slot);
  EXPECT_EQ(first.get<Holder>()->inside.get(), &first.child(0));
  EXPECT_EQ(second.get<Holder>()->inside.get(), &second.child(0));
  EXPECT_EQ(third.get<Holder>()->inside.get(), &third.child(0));
  // The face was itself copied when the first copy was made. A mapping left over from that run
  // would send this reference to the first copy's face, although nothing of the first template is
  // copied here.
  EXPECT_EQ(third.get<Holder>()->outside.get(), &face);
  // A reference that reads as gone stays gone in the copy.
  first.child(0).destroy();
  s.flush();
  GameObject& fourth = s.instantiate(first, slot);
  EXPECT_EQ(fourth.get<Holder>()->inside.get(), nullptr);
}

namespace {
// A card's handler that makes a pop-up from another template at its creation step.
struct PopUpMaker : BehaviourT<PopUpMaker> {
  static constexpr const char* kTypeName = "PopUpMaker";
  Ref<GameObject> popUpTemplate;
  Ref<GameObject> made;
  // Makes a second copy while the copying of its own object has not yet returned, so the two runs
  // must not mix their mappings. The template reference is not remapped, and a copy of this
  // behaviour goes on using the same pop-up template.
  void awake() override { made = scene().instantiate(popUpTemplate.deref(), gameObject()).ref(); }
};
}  // namespace

TEST(EngineTree, ACopyMadeByACreationStepOfAnotherCopyPointsAtItsOwnParts) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& popUp = s.create("PopUp", &s.prefabs());
  GameObject& popUpText = popUp.addChild("Text");
  popUp.add<Holder>().inside = popUpText.ref();
  GameObject& card = s.create("Card", &s.prefabs());
  GameObject& face = card.addChild("Face");
  card.add<Holder>().inside = face.ref();
  card.add<PopUpMaker>().popUpTemplate = popUp.ref();
  GameObject& slot = s.create("Slot");
  // Repeated from the same templates, so that anything a nested copy leaves behind would show in
  // the next round.
  for (int k = 0; k < 3; ++k) {
    GameObject& copy = s.instantiate(card, slot);
    // The pop-up is added as a further child of the copy, after the face, so child 0 is still the
    // face.
    EXPECT_EQ(copy.get<Holder>()->inside.get(), &copy.child(0));
    GameObject* made = copy.get<PopUpMaker>()->made.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), &copy);
    EXPECT_EQ(made->get<Holder>()->inside.get(), &made->child(0));
    EXPECT_EQ(copy.get<PopUpMaker>()->popUpTemplate.get(), &popUp);
  }
}

TEST(EngineTree, AnObjectBuiltOutsideTheSceneJoinsItWithItsWholeSubtree) {
  auto client = bareClient();
  Scene& s = client->scene();
  std::vector<std::string> events;
  auto loose = std::make_shared<GameObject>("Loose");
  GameObject& inner = loose->addChild("Inner");
  inner.add<Lifecycle>(&events);
  // Without a scene the added behaviour has not run its awake; it does so when the whole subtree
  // joins through setParent.
  EXPECT_EQ(inner.scene(), nullptr);
  GameObject& hand = s.create("Hand");
  GameObject& field = s.create("Field");
  loose->setParent(hand);
  EXPECT_EQ(loose->scene(), &s);
  EXPECT_EQ(inner.scene(), &s);
  EXPECT_EQ(&inner.get<Lifecycle>()->scene(), &s);
  EXPECT_EQ(events, (std::vector<std::string>{"awake Inner"}));
  loose->setParent(field);
  EXPECT_EQ(inner.scene(), &s);
  EXPECT_TRUE(inner.activeInHierarchy());
  // The second move stays within the scene, so it changes the parent but does not run awake again.
  EXPECT_EQ(events.size(), 1u);
}

TEST(EngineTree, SetParentMovesACardBetweenSlots) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& hand = s.create("Hand");
  GameObject& field = s.create("Field");
  field.position = {100, 50};
  GameObject& card = hand.addChild("Card");
  card.setParent(field);
  EXPECT_EQ(hand.childCount(), 0u);
  EXPECT_EQ(&field.child(0), &card);
  // The card's own position is still zero, so its place in the world is that of its new parent:
  // (0, 0) within a slot at (100, 50).
  EXPECT_EQ(card.worldPosition(), (Vec2{100, 50}));
  // The card is now a child of the field; putting the field under it would close a loop in the
  // tree, so the call is refused with an exception.
  EXPECT_THROW(field.setParent(card), std::logic_error);
}

TEST(EngineTree, ReloadRebuildsTheSceneAndKeepsTheContext) {
  // The context keeps one such object per type. A newly made one would hold 1, so reading 7 after
  // the reload shows that the stored one survived.
  struct MatchFields {
    int roundNum = 1;
  };
  int builds = 0;
  auto client = bareClient([&](Scene& s) {
    ++builds;
    s.create("Clock");
  });
  client->ctx().statics<MatchFields>().roundNum = 7;
  Ref<GameObject> oldClock = client->scene().find("Clock")->ref();
  client->requestReload();
  client->frame(1.0 / 60);
  // One build comes from loading the client and one from the reload, which is carried out by the
  // frame and not by the request itself.
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(oldClock.get(), nullptr);
  EXPECT_NE(client->scene().find("Clock"), nullptr);
  EXPECT_EQ(client->ctx().statics<MatchFields>().roundNum, 7);
}

TEST(EngineTree, AFoundNameIsLookedUpAgainWhenItsObjectIsGoneRenamedOrHidden) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& a = s.create("ManaA");
  EXPECT_EQ(s.find("ManaA"), &a);
  a.setActive(false);
  EXPECT_EQ(s.find("ManaA"), nullptr);  // find sees active objects only
  EXPECT_EQ(s.findIncludingInactive("ManaA"), &a);
  a.setActive(true);
  a.name = "Renamed";
  EXPECT_EQ(s.find("ManaA"), nullptr);
  // The name has just been looked up without success. That empty answer must not stick either: it
  // passes to this object, to nobody after the flush, and then to a child further down.
  GameObject& b = s.create("ManaA");
  EXPECT_EQ(s.find("ManaA"), &b);
  b.destroy();
  s.flush();
  EXPECT_EQ(s.find("ManaA"), nullptr);
  GameObject& c = s.create("Holder").addChild("ManaA");
  EXPECT_EQ(s.find("ManaA"), &c);
}

TEST(EngineTree, UpdatesKeepTheirOrderAfterBehavioursBeforeThemAreRemoved) {
  std::vector<std::string> events;
  auto client = bareClient();
  Scene& s = client->scene();
  // Plain pointers, with places 0 to 4 standing for A to E. The entries for B and D must not be
  // used once those behaviours are removed.
  std::vector<Lifecycle*> made;
  for (const char* n : {"A", "B", "C", "D", "E"})
    made.push_back(&s.create(n).add<Lifecycle>(&events));
  client->frame(1.0 / 60);
  events.clear();
  made[1]->gameObject().destroy();               // B goes with its object
  made[3]->gameObject().removeBehaviour(*made[3]);  // D alone, its object stays
  client->frame(1.0 / 60);
  // B is marked at once and goes when the frame ends.
  EXPECT_EQ(events, (std::vector<std::string>{"update A", "update C", "update E", "destroy B"}));
  events.clear();
  s.create("F").add<Lifecycle>(&events);
  client->frame(1.0 / 60);
  // F's start runs before the updates of the older ones, while its update comes last, in the order
  // of creation.
  EXPECT_EQ(events, (std::vector<std::string>{"awake F", "start F", "update A", "update C",
                                              "update E", "update F"}));
  // The places of the ones after the holes were rewritten: E's removal takes E, nobody else.
  events.clear();
  made[4]->gameObject().removeBehaviour(*made[4]);
  client->frame(1.0 / 60);
  EXPECT_EQ(events, (std::vector<std::string>{"update A", "update C", "update F"}));
}

namespace {
// Counts its starts instead of noting that one happened, so a repeated start would show as 2.
struct StartsOnly : BehaviourT<StartsOnly> {
  static constexpr const char* kTypeName = "StartsOnly";
  explicit StartsOnly(int* s) : starts(s) {}
  int* starts;
  void start() override { ++*starts; }
};
// Overrides no step at all; it stands for a behaviour with nothing to run at its start.
struct AnswersOnly : BehaviourT<AnswersOnly> {
  static constexpr const char* kTypeName = "AnswersOnly";
};
}  // namespace

TEST(EngineTree, ADisabledBehaviourStartsOnTheFirstFrameItIsEnabled) {
  auto client = bareClient();
  Scene& s = client->scene();
  int starts = 0;
  GameObject& card = s.create("Card");
  auto& passive = card.add<AnswersOnly>();
  passive.enabled = false;
  auto& late = card.add<StartsOnly>(&starts);
  late.enabled = false;
  for (int i = 0; i < 3; ++i) client->frame(1.0 / 60);
  EXPECT_EQ(starts, 0);
  passive.enabled = true;
  late.enabled = true;
  client->frame(1.0 / 60);
  client->frame(1.0 / 60);
  // Two frames were run after enabling: the start put off for three frames was not lost, and the
  // second frame did not repeat it.
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(late.started());
  // This tells whether the type has a start step of its own, not whether it has run: the passive
  // one has been enabled for two frames and still answers no.
  EXPECT_FALSE(passive.hasStartStep());
  EXPECT_TRUE(late.hasStartStep());
}

TEST(EngineTree, EveryChangeOfAChildListIsCountedAsATreeMove) {
  auto client = bareClient();
  Scene& s = client->scene();
  GameObject& hand = s.create("Hand");
  GameObject& slotA = hand.addChild("SlotA");
  GameObject& slotB = hand.addChild("SlotB");
  GameObject& tmpl = s.prefabs().addChild("Card");
  tmpl.addChild("Face");
  GameObject* card = nullptr;
  struct Move {
    const char* what;
    std::function<void()> run;
  };
  // The entries depend on each other and must run in this order: the first sets the card pointer,
  // which is null until then and is used by the second and the last.
  const std::vector<Move> moves = {
      {"addChild", [&] { card = &slotA.addChild("Card"); }},
      {"setParent", [&] { card->setParent(slotB); }},
      {"setSiblingIndex", [&] { slotB.setSiblingIndex(0); }},
      {"instantiate", [&] { s.instantiate(tmpl, slotA); }},
      {"destroy and flush", [&] {
         // Destroying only marks the card; the child list changes at the flush, so both belong to
         // one entry.
         card->destroy();
         s.flush();
       }},
  };
  for (const Move& m : moves) {
    const uint64_t before = s.structureGeneration();
    m.run();
    // Only a difference is asked for, not a step of exactly one, so an operation that counts
    // several changes passes too.
    EXPECT_NE(s.structureGeneration(), before) << m.what;
  }
  // Neither a frame with nothing moving nor a hidden object counts.
  const uint64_t still = s.structureGeneration();
  client->frame(1.0 / 60);
  slotA.setActive(false);
  EXPECT_EQ(s.structureGeneration(), still);
}
