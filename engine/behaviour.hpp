#pragma once
// Behaviours: the game's classes, attached to scene objects. The engine calls the creation
// step when the object first becomes active in the scene, the start step before the first
// update, the per-frame update while enabled and active, and the touch handlers.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/blockPool.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"

namespace ek {

class GameObject;
class Scene;
class ClientContext;
class Log;

/// Maps the objects and behaviours of a template to their copies while instantiating, so
/// references inside the copied subtree point at the copy and references outside stay.
/// A card is copied dozens of times a match with a few dozen objects each, and its record holds
/// a reference to nearly every part. So each template object and behaviour is marked, while it
/// is copied, with this copy's number and its place in the list of copies: finding the copy of
/// a target is one comparison and one read, and no search.
class CloneMap {
 public:
  /// The lists a map fills: handed to it (emptied, their room kept) and taken back after the
  /// copy, so that the scene need not allocate them for every card.
  struct Lists {
    std::vector<GameObject*> objects;
    std::vector<Behaviour*> behaviours;
  };
  CloneMap() : CloneMap(Lists{}) {}
  explicit CloneMap(Lists lists);
  CloneMap(const CloneMap&) = delete;
  CloneMap& operator=(const CloneMap&) = delete;

  void operator()(Ref<GameObject>& r) const;
  /// Like the above for each of many references (a card's record holds dozens), in one call.
  void operator()(std::initializer_list<Ref<GameObject>*> refs) const;
  template <class T>
  void operator()(Ref<T>& r) const;
  template <class T>
  void operator()(std::vector<Ref<T>>& v) const {
    for (auto& r : v) (*this)(r);
  }

  // Filled by the scene while it copies, every pair before the first remap (defined with
  // Scene::instantiate).
  void addObject(const GameObject* from, GameObject* to);
  void addBehaviour(const Behaviour* from, Behaviour* to);
  /// A template behaviour the copy goes without: references to it read as null in the copy.
  void addLeftOut(const Behaviour* from);
  /// The copies of the template's behaviours, in the order they were added.
  const std::vector<Behaviour*>& behaviourCopies() const { return behaviours_; }
  Lists takeLists() { return {std::move(objects_), std::move(behaviours_)}; }
  /// The copy of a template object, or nullptr for one outside the template.
  GameObject* objectCopy(const GameObject* from) const;

 private:
  // The slot of a template behaviour that was left out of the copy.
  static constexpr uint32_t kLeftOut = UINT32_MAX;
  // Told apart from every other copy made by the process, on any thread.
  uint64_t stamp_;
  std::vector<GameObject*> objects_;
  std::vector<Behaviour*> behaviours_;
};

class Behaviour : public std::enable_shared_from_this<Behaviour> {
 public:
  Behaviour() = default;
  /// Copies carry the settings of a behaviour, never its sequences or lifecycle state. The
  /// class number is worked out on the original if nobody has asked it yet: a template is never
  /// asked (it never runs), and otherwise each of its copies would look its class up anew.
  Behaviour(const Behaviour& o)
      : std::enable_shared_from_this<Behaviour>(), enabled(o.enabled), typeIndex_(o.typeIndex()) {}
  Behaviour& operator=(const Behaviour&) = delete;
  virtual ~Behaviour();

  /// The class name shown by dumps and logs.
  virtual const char* typeName() const = 0;
  /// A copy for a new instance of a template; references are fixed by remap afterwards.
  virtual std::shared_ptr<Behaviour> clone() const = 0;
  /// Points references into the template's subtree at the copies (see CloneMap).
  virtual void remap(const CloneMap&) {}

  // Lifecycle.
  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  /// Whether update() does anything, so the frame loop visits only behaviours that update.
  /// A class that replaces update() answers true (BehaviourT works this out by itself).
  virtual bool updatesEachFrame() const { return true; }
  /// Whether start() does anything. A behaviour with neither a start step nor an update never
  /// waits for its start (nothing would tell), so started() stays false for it.
  virtual bool hasStartStep() const { return true; }
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Touch handlers (the object must carry an enabled touch area).
  virtual void onPress(bool down) {}
  virtual void onClick() {}
  virtual void onDragStart() {}
  virtual void onDrag(Vec2 delta) {}
  virtual void onDragEnd() {}
  /// Called on the surface under the pointer when a drag of `dragged` ends over it.
  virtual void onDrop(GameObject* dragged) {}
  /// Whether onDrop() may change the scene (its objects, transforms or touch areas), and
  /// whether onDragEnd() may: a release whose notices reach only behaviours that answer false
  /// leaves the scene as its hit test found it. A class that replaces the notice answers true
  /// (BehaviourT works this out by itself) unless the notice plainly only keeps its own records.
  virtual bool dropChangesScene() const { return true; }
  virtual bool dragEndChangesScene() const { return true; }

  bool enabled = true;

  GameObject& gameObject() const { return *object_; }
  /// The scene of this behaviour's object; throws MissingObject outside a scene.
  Scene& scene() const {
    if (!scene_) notInScene();
    return *scene_;
  }
  ClientContext& ctx() const;
  Log& log() const;
  double time() const;
  float deltaTime() const;
  /// A small number for this behaviour's class, the same for every instance (see behaviourCast).
  int typeIndex() const {
    if (typeIndex_ < 0) typeIndex_ = typeIndexOf(typeid(*this));
    return typeIndex_;
  }
  /// The number behind typeIndex() for a class; numbers are handed out in order of first use.
  static int typeIndexOf(const std::type_info& type);
  bool started() const { return started_; }
  bool removed() const { return removed_; }

  /// Starts a timed sequence owned by this behaviour; runs it to its first wait. A sequence
  /// cannot start on an inactive object: the refusal is logged and the task dropped.
  std::shared_ptr<SequenceState> startSequence(Task task, std::string name = {});
  /// Stops one sequence (never resumed again).
  void stopSequence(const std::shared_ptr<SequenceState>& s);
  /// Stops every sequence this behaviour owns. (Most behaviours own none when their object
  /// goes, so that case costs no call.)
  void stopAllSequences() {
    if (!sequences_.empty()) stopSequences();
  }
  size_t runningSequences() const { return sequences_.size(); }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Scheduler;
  [[noreturn]] void notInScene() const;
  void stopSequences();
  GameObject* object_ = nullptr;
  // The object's scene, kept up to date by the object: rules reach it at every step.
  Scene* scene_ = nullptr;
  std::vector<std::shared_ptr<SequenceState>> sequences_;
  bool awoken_ = false;
  bool started_ = false;
  bool removed_ = false;
  bool enabledSeen_ = false;  // onEnable delivered and not yet matched by onDisable
  int registryIndex_ = -1;
  int updateIndex_ = -1;  // place in the scene's list of behaviours that update
  mutable int typeIndex_ = -1;
  // Marks left by the CloneMap of the last copy that included this behaviour as a template.
  friend class CloneMap;
  mutable uint32_t cloneSlot_ = 0;
  mutable uint64_t cloneStamp_ = 0;
};

template <class T>
void CloneMap::operator()(Ref<T>& r) const {
  auto* p = r.get();
  if (!p) return;
  const Behaviour* from = static_cast<const Behaviour*>(p);
  if (from->cloneStamp_ != stamp_) return;  // outside the template: stays
  if (from->cloneSlot_ == kLeftOut) {
    r.reset();
    return;
  }
  Behaviour* c = behaviours_[from->cloneSlot_];
  r = Ref<T>(std::static_pointer_cast<T>(c->shared_from_this()));
}

/// dynamic_cast<T*>(b), remembered per class: the games ask objects for their behaviours by
/// type at every rule step, and a behaviour class reaches T at one fixed offset (the classes
/// use no virtual bases), so after the first cast of a class the answer is one table read.
template <class T>
T* behaviourCast(Behaviour* b) {
  if (!b) return nullptr;
  // 0: not asked yet; 1: the class is no T; otherwise the offset plus kBias.
  constexpr std::ptrdiff_t kBias = std::ptrdiff_t{1} << 30;
  constexpr int kClasses = 512;
  static std::atomic<std::ptrdiff_t> known[kClasses];
  const int i = b->typeIndex();
  if (i >= kClasses) return dynamic_cast<T*>(b);
  std::ptrdiff_t k = known[i].load(std::memory_order_relaxed);
  if (k == 0) {
    T* p = dynamic_cast<T*>(b);
    k = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(b) + kBias : 1;
    known[i].store(k, std::memory_order_relaxed);
  }
  return k == 1 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(b) + (k - kBias));
}

/// Base for concrete behaviours: supplies clone() from the copy constructor.
template <class Derived>
class BehaviourT : public Behaviour {
 public:
  const char* typeName() const override { return Derived::kTypeName; }
  bool updatesEachFrame() const override {
    // &Derived::update names Behaviour::update exactly when no class on the way replaced it.
    return !std::is_same_v<decltype(&Derived::update), void (Behaviour::*)()>;
  }
  bool hasStartStep() const override {
    return !std::is_same_v<decltype(&Derived::start), void (Behaviour::*)()>;
  }
  bool dropChangesScene() const override {
    return !std::is_same_v<decltype(&Derived::onDrop), void (Behaviour::*)(GameObject*)>;
  }
  bool dragEndChangesScene() const override {
    return !std::is_same_v<decltype(&Derived::onDragEnd), void (Behaviour::*)()>;
  }
  std::shared_ptr<Behaviour> clone() const override {
    return makePooled<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace ek
