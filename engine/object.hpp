#pragma once
// Scene objects: a named, tagged node with ordered children, a local transform, optional
// visual state and behaviours. Objects are owned by their parent; everything else holds Refs.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/blockPool.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/visual.hpp"

namespace ek {

class Behaviour;
class Scene;
template <class T>
T* behaviourCast(Behaviour* b);

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  explicit GameObject(std::string name = {}) : name(std::move(name)) {}
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  /// Only the scene may copy objects (see Scene::instantiate).
  class CopyKey {
    friend class Scene;
    CopyKey() = default;
  };
  /// A copy of a template object's own state: name, tag, transform, visual parts and whether it
  /// is active; not its children, behaviours, parent or scene.
  GameObject(const GameObject& src, CopyKey);

  std::string name;
  std::string tag;
  Vec2 position{0, 0};  // local, relative to the parent
  Vec2 scale{1, 1};
  float rotation = 0;  // degrees

  std::optional<Label> label;
  std::optional<Sprite> sprite;
  std::optional<TouchArea> touch;
  std::optional<TextureView> texture;

  // --- tree ---
  /// The parent, or nullptr for a scene root.
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  /// Child i in order; throws MissingObject when i is out of range.
  GameObject& child(size_t i) const;
  /// Child i or nullptr when out of range.
  GameObject* childOrNull(size_t i) const {
    return i < children_.size() ? children_[i].get() : nullptr;
  }
  const PooledList<std::shared_ptr<GameObject>>& children() const { return children_; }
  /// This object's position among its parent's children, or -1 without a parent.
  int siblingIndex() const;
  /// Index of a direct child, or -1.
  int indexOf(const GameObject* c) const;
  /// A direct child by name, or nullptr.
  GameObject* childNamed(const std::string& n) const;
  /// The first descendant (depth first, including inactive ones) with this name, or nullptr.
  GameObject* findDescendant(const std::string& n) const;
  /// Creates an empty child at the end (or at index) and returns it; awake runs for behaviours
  /// added later.
  GameObject& addChild(std::string childName, int index = -1);
  /// Moves this object under another parent (at the end, or at index), keeping its local transform.
  void setParent(GameObject& newParent, int index = -1);
  /// Reorders this object among its siblings.
  void setSiblingIndex(int index);

  // --- activity ---
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating runs pending creation steps; deactivating stops the sequences of the subtree.
  void setActive(bool on);

  // --- lifetime ---
  /// Marks the object for removal at the end of the frame; it still counts as a child until then.
  void destroy();
  bool destroyed() const { return destroyed_; }
  /// A reference to this object, which must be owned by a shared pointer (throws
  /// std::bad_weak_ptr otherwise). Taken from the weak pointer the object keeps of itself: no
  /// strong count goes up and down for it, and rules take references at every step.
  Ref<GameObject> ref() {
    std::weak_ptr<GameObject> self = weak_from_this();
    if (self.expired()) throw std::bad_weak_ptr();
    return Ref<GameObject>(std::move(self), this);
  }

  // --- behaviours ---
  /// Adds a behaviour; its creation step runs at once when the object is active in the scene.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto b = makePooled<T>(std::forward<Args>(args)...);
    T& r = *b;
    attachBehaviour(std::move(b));
    return r;
  }
  /// The first behaviour of type T (or derived), or nullptr.
  template <class T>
  T* get() const {
    for (auto& b : behaviours_)
      if (auto* p = behaviourCast<T>(b.get()); p && !removedOf(b.get())) return p;
    return nullptr;
  }
  /// Like get<T>, as a weak reference.
  template <class T>
  Ref<T> getRef() const {
    for (auto& b : behaviours_)
      if (auto* p = behaviourCast<T>(b.get()); p && !removedOf(b.get()))
        return Ref<T>(std::static_pointer_cast<T>(b));
    return {};
  }
  /// The first T on this object or any descendant (active or not), or nullptr.
  template <class T>
  T* getInChildren() const {
    if (auto* p = get<T>()) return p;
    for (auto& c : children_)
      if (auto* p = c->getInChildren<T>()) return p;
    return nullptr;
  }
  const PooledList<std::shared_ptr<Behaviour>>& behaviours() const { return behaviours_; }
  /// Removes a behaviour at the end of the frame; its sequences stop at once.
  void removeBehaviour(Behaviour& b);

  // --- transform ---
  Vec2 worldPosition() const;
  Vec2 worldScale() const;
  void setWorldPosition(Vec2 p);

  /// Whether this object or one below it (active or not) carries a touch area, so that a press
  /// need not walk a subtree of pictures and labels. Worked out when first asked after the
  /// subtree gained an object; a touch area is given to an object when it is made (before the
  /// next press), as every builder does.
  bool touchBelow() const {
    if (touchBelow_ < 0) touchBelow_ = findTouchBelow();
    return touchBelow_ != 0;
  }
  /// Like touchBelow(), for the objects below this one only (a card's own area aside).
  bool touchInChildren() const {
    if (touchBelow_ < 0) touchBelow_ = findTouchBelow();
    return (touchBelow_ & kTouchInChildren) != 0;
  }

  Scene* scene() const { return scene_; }
  /// Names from the root down, joined by "/" (for logs and dumps).
  std::string path() const;

 private:
  friend class Scene;
  friend class Behaviour;
  void attachBehaviour(std::shared_ptr<Behaviour> b);
  // A template so that the flag is read inline where get<T> is used (the behaviour class is
  // complete there, not here): rules ask cards for their record at every step.
  template <class B>
  static bool removedOf(const B* b) {
    return b->removed();
  }
  /// Works out whether this object is active in the scene under a parent that is (or is not)
  /// and, when that changes, runs the creation or stop steps of the subtree (changeActive).
  /// Most calls change nothing (an object moved within the active tree, or one shown or hidden
  /// inside an inactive card), so that check costs no call.
  void refreshActive(bool parentActive) {
    const bool now = active_ && parentActive && scene_ != nullptr;
    if (now != activeInHierarchy_) changeActive(now);
  }
  void changeActive(bool now);
  void setSceneRecursive(Scene* s);
  static constexpr signed char kTouchHere = 1, kTouchInChildren = 2;
  /// kTouchHere and kTouchInChildren as they are now, worked out for every object below.
  signed char findTouchBelow() const;
  /// A child came under this object: it and its ancestors work out touchBelow() again. An
  /// ancestor that is already unknown has unknown ancestors too, so the climb stops there.
  void touchesMayHaveGrown() {
    for (GameObject* o = this; o && o->touchBelow_ >= 0; o = o->parent_) o->touchBelow_ = -1;
  }

  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  // Their blocks come from the pools: lists are made and freed with every object of a card.
  PooledList<std::shared_ptr<GameObject>> children_;
  PooledList<std::shared_ptr<Behaviour>> behaviours_;
  bool active_ = true;
  bool activeInHierarchy_ = false;  // true only when attached under an active scene root
  bool destroyed_ = false;
  mutable signed char touchBelow_ = -1;  // -1 not known yet, else kTouchHere | kTouchInChildren
  // Marks left by the CloneMap of the last copy that included this object as a template.
  friend class CloneMap;
  mutable uint32_t cloneSlot_ = 0;
  mutable uint64_t cloneStamp_ = 0;
};

template <>
inline const char* Ref<GameObject>::typeName() {
  return "GameObject";
}

}  // namespace ek
