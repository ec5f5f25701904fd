#pragma once
// The drag-and-drop item behind every move: it turns the pointer's press, drag and release into
// a drag of the card itself (hand cards, spells) or of a clone made from a template (a unit's
// attack indicator), and reports the object under the finger at release. The three card
// handlers derive from it and replace some of its steps; the attack indicator uses it as is.
//
// The engine keeps delivering a drag to the object that was pressed, so while a clone is being
// dragged the item hands the drag's moves and its end on to the clone's own item.
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace emberkin {

/// The unit handler's target judgement, which the attack indicator's release asks for.
class AttackJudgeSeam {
 public:
  virtual ~AttackJudgeSeam() = default;
  /// Judges an attack released over `target` (a card on a battlefield slot or a god) and
  /// carries it out when the rules allow it.
  virtual void getSurface(ek::GameObject* target) = 0;
};

class UIDragDropItem1 : public ek::Behaviour {
 public:
  static constexpr const char* kTypeName = "UIDragDropItem1";
  const char* typeName() const override { return kTypeName; }
  std::shared_ptr<ek::Behaviour> clone() const override {
    return ek::makePooled<UIDragDropItem1>(*this);
  }

  enum class Restriction { None = 0, Horizontal = 1, Vertical = 2, PressAndHold = 3 };
  static constexpr int kNoTouch = -100;  // no touch remembered

  Restriction restriction = Restriction::None;
  bool cloneOnDrag = false;              // drag a new clone instead of the item itself
  ek::Ref<ek::GameObject> attackPrefab;  // what the clone is made from
  // The clone being dragged (`clone` in the game's design; the engine's Behaviour::clone() has
  // that name already).
  ek::Ref<ek::GameObject> cloneObj;
  float pressAndHoldDelay = 1.f;  // hold time before a press-and-hold drag begins
  bool interactable = true;
  bool isIndAttacking = true;  // a clone was made and not yet released
  bool mPressed = false, mDragging = false;
  int mTouch = kNoTouch;      // the touch that pressed the item
  double mDragStartTime = 0;  // when a press-and-hold drag may start
  ek::Vec2 mPressPosition{};  // where that touch went down
  ek::Ref<ek::GameObject> mParent, mRoot, mGrid, mTable;

  // Engine events, mapped onto the item's steps.
  void awake() override { Awake(); }
  void start() override { Start(); }
  void update() override { Update(); }
  void onDisable() override { OnDisable(); }
  void onPress(bool down) override { OnPress(down); }
  void onDragStart() override;
  void onDrag(ek::Vec2 delta) override;
  void onDragEnd() override;
  void remap(const ek::CloneMap& m) override;

  // The item's steps, in the order a drag meets them; handlers replace some of them.
  /// Nothing to remember: the item's transform and touch area are its object's.
  virtual void Awake() {}
  /// Nothing to find: the game has no buttons or scroll views on cards.
  virtual void Start() {}
  /// Records a press by a finger or the first mouse button and forgets it on its release; the
  /// right and middle mouse buttons and a non-interactable item are ignored.
  virtual void OnPress(bool isPressed);
  /// Starts a press-and-hold drag once the hold time has passed.
  virtual void Update();
  /// Starts the drag unless the restriction forbids it (press-and-hold never starts here).
  virtual void OnDragStart();
  /// Begins carrying the item, or a clone of the template; nothing when already dragging.
  virtual void StartDragging();
  /// Called on a clone with the item it was made for; does nothing.
  virtual void OnClone(ek::GameObject& original) {}
  /// Passes the pointer's movement on while this item is being dragged.
  virtual void OnDrag(ek::Vec2 delta);
  /// Ends the drag and releases over the object under the finger.
  virtual void OnDragEnd();
  /// Joins the dragged list, switches the touch area off so the finger finds what lies beneath,
  /// remembers the parent and stops any move of the item.
  virtual void OnDragDropStart();
  /// Moves the item by the pointer's movement.
  virtual void OnDragDropMove(ek::Vec2 delta);
  /// The attack indicator's release: over a card on a battlefield slot or over a god, asks the
  /// unit handler of the card it came from to judge the target; then ends the drag.
  virtual void OnDragDropRelease(ek::GameObject* surface);
  /// The attack indicator's end: clears the target marks, destroys the clone and leaves the
  /// dragged list. A missing handler or highlighter is ignored; the clone is still destroyed.
  virtual void OnDragDropEnd();
  /// Ends a drag that is under way by a release over the hovered object.
  virtual void OnDisable();
  /// Ends a drag that is under way by a release over `go`.
  void StopDragging(ek::GameObject* go);
  /// Whether an attack indicator released over `surface` asks for the target judgement: a
  /// card standing on a battlefield slot, or a god.
  static bool reachesAttackJudgement(const ek::GameObject* surface);

  /// Whether the pointer that pressed this item is the one driving the current event.
  bool drivenByMyTouch() const;
  /// The clone's own item while a clone is being dragged, else nullptr.
  UIDragDropItem1* draggedClone() const;

  /// The items being dragged on this client, without duplicates (dead entries are dropped).
  static std::vector<ek::Ref<UIDragDropItem1>>& draggedItems(ek::ClientContext& ctx);

 protected:
  /// Leaves the dragged list.
  void leaveDraggedList();
  ek::Ref<UIDragDropItem1> selfRef();
};

/// Base for the handlers that are drag-and-drop items: their own type name and copy.
template <class Derived>
class DragDropItemT : public UIDragDropItem1 {
 public:
  const char* typeName() const override { return Derived::kTypeName; }
  std::shared_ptr<ek::Behaviour> clone() const override {
    return ek::makePooled<Derived>(static_cast<const Derived&>(*this));
  }
  // The item takes no drop notice; a handler that replaces it may change the scene.
  bool dropChangesScene() const override {
    return !std::is_same_v<decltype(&Derived::onDrop), void (ek::Behaviour::*)(ek::GameObject*)>;
  }
};

}  // namespace emberkin
