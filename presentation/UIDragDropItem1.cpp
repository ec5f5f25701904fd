/*
 * Carries an item through a pointer drag, from press to release, and has an attack judged where it
 * is let go. OnPress records the touch; a drag start or a long enough hold then reaches
 * StartDragging, which drags either this item or a clone that takes over the touch. While that
 * clone is dragging, the drag events reaching this item are passed on to it. The release offers
 * the surface to the judge found under the item's parent, then clears the target marks, leaves the
 * client's list and destroys the item.
 */
#include "presentation/UIDragDropItem1.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "match/ruleTerms.hpp"
#include "presentation/presentationSeams.hpp"

namespace emberkin {

namespace {
// The class-wide list of items being dragged, one per client.
struct DragDropStatics {
  std::vector<ek::Ref<UIDragDropItem1>> draggedItems;
};

// Searches depth first, the object's own behaviours before its children's, and passes over removed
// ones; the first match wins and null means there is none.
template <class Seam>
Seam* seamAmong(ek::GameObject& obj) {
  for (auto& b : obj.behaviours())
    if (auto* s = ek::behaviourCast<Seam>(b.get()); s && !b->removed()) return s;
  for (auto& c : obj.children())
    if (auto* s = seamAmong<Seam>(*c)) return s;
  return nullptr;
}
}  // namespace

std::vector<ek::Ref<UIDragDropItem1>>& UIDragDropItem1::draggedItems(ek::ClientContext& ctx) {
  auto& list = ctx.statics<DragDropStatics>().draggedItems;
  // Items that are gone leave empty references behind; dropping them on each access means callers
  // meet only live entries.
  std::erase_if(list, [](const ek::Ref<UIDragDropItem1>& r) { return !r; });
  return list;
}

ek::Ref<UIDragDropItem1> UIDragDropItem1::selfRef() {
  // Shares ownership with the pointers that already hold this item, so it must be held by a
  // shared_ptr before this is called.
  return ek::Ref<UIDragDropItem1>(std::static_pointer_cast<UIDragDropItem1>(shared_from_this()));
}

void UIDragDropItem1::leaveDraggedList() {
  auto& list = draggedItems(ctx());
  std::erase_if(list, [this](const ek::Ref<UIDragDropItem1>& r) { return r.get() == this; });
}

void UIDragDropItem1::remap(const ek::CloneMap& m) {
  m(attackPrefab);
  m(cloneObj);
  m(mParent);
  m(mRoot);
  m(mGrid);
  m(mTable);
}

bool UIDragDropItem1::drivenByMyTouch() const {
  // Without the kNoTouch test, an item nobody pressed would match whenever the input reports that
  // same value.
  return mTouch != kNoTouch && mTouch == scene().input().touchId();
}

UIDragDropItem1* UIDragDropItem1::draggedClone() const {
  ek::GameObject* c = cloneObj.get();
  if (!c || c->destroyed()) return nullptr;
  auto* item = c->get<UIDragDropItem1>();
  // A clone whose drag has ended no longer counts. Events then fall back to this item, whose own
  // handlers return until it is pressed again, because StartDragging reset its touch.
  return item && item->mDragging ? item : nullptr;
}

// --- engine events -----------------------------------------------------------------------

void UIDragDropItem1::onDragStart() {
  // A clone already being dragged owns the rest of this drag.
  if (draggedClone()) return;
  OnDragStart();
}

void UIDragDropItem1::onDrag(ek::Vec2 delta) {
  if (auto* c = draggedClone()) {
    c->OnDrag(delta);
    return;
  }
  OnDrag(delta);
}

void UIDragDropItem1::onDragEnd() {
  if (auto* c = draggedClone()) {
    c->OnDragEnd();
    return;
  }
  OnDragEnd();
}

// --- the item's steps --------------------------------------------------------------------

void UIDragDropItem1::OnPress(bool isPressed) {
  const auto& in = scene().input();
  if (!interactable || in.touchId() == -2 || in.touchId() == -3) return;
  if (isPressed) {
    // A second touch on a held item changes nothing, and below only the touch that pressed it can
    // release it.
    if (!mPressed) {
      mTouch = in.touchId();
      mPressPosition = in.position();
      mDragStartTime = time() + pressAndHoldDelay;
      mPressed = true;
    }
  } else if (mPressed && mTouch == in.touchId()) {
    mPressed = false;
    mTouch = kNoTouch;
  }
}

void UIDragDropItem1::Update() {
  if (restriction == Restriction::PressAndHold && mPressed && !mDragging &&
      time() >= mDragStartTime)
    StartDragging();
}

void UIDragDropItem1::OnDragStart() {
  if (!interactable || !enabled || !drivenByMyTouch()) return;
  const ek::Vec2 moved = scene().input().position() - mPressPosition;
  switch (restriction) {
    // This mode starts from Update once the hold time has passed, not from movement.
    case Restriction::PressAndHold: return;
    case Restriction::Horizontal:
      // A tie counts as horizontal: a move of (5, 5) goes on to start the drag, one of (3, 5) does
      // not.
      if (std::abs(moved.x) < std::abs(moved.y)) return;
      break;
    case Restriction::Vertical:
      if (std::abs(moved.x) > std::abs(moved.y)) return;
      break;
    case Restriction::None: break;
  }
  StartDragging();
}

void UIDragDropItem1::StartDragging() {
  if (!interactable || mDragging) return;
  if (!cloneOnDrag) {
    mDragging = true;
    OnDragDropStart();
    return;
  }
  mPressed = false;
  ek::GameObject& c = scene().instantiate(attackPrefab.deref(), gameObject());
  cloneObj = c.ref();
  isIndAttacking = true;
  c.tag = gameObject().tag;
  c.position = gameObject().position;
  c.scale = gameObject().scale;
  c.rotation = 0;
  if (auto* item = c.get<UIDragDropItem1>()) {
    // The clone carries on the drag that pressed this item.
    item->mTouch = mTouch;
    item->mPressPosition = mPressPosition;
    item->mPressed = true;
    item->mDragging = true;
    item->Start();
    item->OnClone(gameObject());
    item->OnDragDropStart();
  } else {
    log().warning("UIDragDropItem1 on '" + gameObject().name +
                  "': the clone template carries no drag item");
  }
  // The touch now belongs to the clone; kept here, it would let this item's own handlers answer
  // the same drag.
  mTouch = kNoTouch;
  mPressed = false;
}

void UIDragDropItem1::OnDrag(ek::Vec2 delta) {
  if (!interactable || !mDragging || !enabled || !drivenByMyTouch()) return;
  OnDragDropMove(delta);
}

void UIDragDropItem1::OnDragEnd() {
  if (!interactable || !enabled || !drivenByMyTouch()) return;
  if (!mDragging) return;
  // Cleared before the release, which destroys the object: if that leads to OnDisable,
  // StopDragging returns at once and no second release runs.
  mDragging = false;
  // Nothing has changed yet in this notice, so the release's own hit test may answer.
  OnDragDropRelease(scene().input().releaseTarget());
  // The drag is over whatever the release did (the handlers' releases end no drag themselves).
  leaveDraggedList();
}

void UIDragDropItem1::OnDisable() { StopDragging(nullptr); }

void UIDragDropItem1::StopDragging(ek::GameObject* go) {
  if (!mDragging) return;
  mDragging = false;
  ek::GameObject* surface = go;
  // Without a scene there is no input to ask; the surface then stays null and no attack is judged.
  if (!surface && gameObject().scene()) surface = scene().input().hovered();
  OnDragDropRelease(surface);
  if (gameObject().scene()) leaveDraggedList();
}

void UIDragDropItem1::OnDragDropStart() {
  auto& list = draggedItems(ctx());
  if (std::none_of(list.begin(), list.end(),
                   [this](const ek::Ref<UIDragDropItem1>& r) { return r.get() == this; }))
    list.push_back(selfRef());
  ek::GameObject& me = gameObject();
  // With its own touch area off, the dragged item does not hide what lies under the pointer from
  // the hit test.
  if (me.touch) me.touch->enabled = false;
  mParent = me.parent() ? me.parent()->ref() : ek::Ref<ek::GameObject>{};
  mRoot.reset();
  mGrid.reset();
  mTable.reset();
  // A tween still running would compete with the pointer for the item's position.
  scene().tweens().stopAll(me);
}

void UIDragDropItem1::OnDragDropMove(ek::Vec2 delta) { gameObject().position += delta; }

// A god qualifies wherever it stands, a card only while its parent is a battlefield slot.
bool UIDragDropItem1::reachesAttackJudgement(const ek::GameObject* surface) {
  const bool onSlot = surface && terms::isBattlefieldSlot(surface->parent());
  return surface && (terms::isCard(surface) || terms::isGod(surface)) &&
         (onSlot || terms::isGod(surface));
}

void UIDragDropItem1::OnDragDropRelease(ek::GameObject* surface) {
  isIndAttacking = false;
  if (reachesAttackJudgement(surface)) {
    if (ek::GameObject* from = gameObject().parent()) {
      // The search starts at the parent because a clone is created as a child of the item that was
      // pressed.
      if (auto* judge = seamAmong<AttackJudgeSeam>(*from)) {
        // A failure in the judge is logged and goes no further, so OnDragDropEnd still clears the
        // marks and destroys the item.
        try {
          judge->getSurface(surface);
        } catch (const std::exception& e) {
          log().error("UIDragDropItem1: the attack on '" + surface->name +
                      "' stopped: " + e.what());
        }
      }
    }
  }
  OnDragDropEnd();
}

void UIDragDropItem1::OnDragDropEnd() {
  if (ek::GameObject* from = gameObject().parent()) {
    if (auto* marks = from->getInChildren<MoveMarksSeam>()) {
      try {
        marks->loseTargets();
      } catch (const std::exception& e) {
        log().error(std::string("UIDragDropItem1: clearing the target marks failed: ") + e.what());
      }
    }
  }
  // The callers leave the list as well; a second call finds nothing to erase.
  leaveDraggedList();
  gameObject().destroy();
}

}  // namespace emberkin
