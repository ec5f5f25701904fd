#pragma once
// The scene: the tree of objects, the behaviours' registry, the frame loop, sequences, tweens,
// pointer input, remote-call routing and the end-of-frame flush of destroyed objects.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/room.hpp"
#include "engine/scheduler.hpp"
#include "engine/tween.hpp"

namespace ek {

class ClientContext;

class Scene : public RoomReceiver {
 public:
  explicit Scene(ClientContext& ctx);
  ~Scene() override;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  ClientContext& ctx() const { return ctx_; }
  Log& log() const;
  GameObject& root() { return *root_; }
  /// An inactive holder for templates: its objects never run, they are copied by instantiate.
  GameObject& prefabs() { return *prefabs_; }

  /// Creates an object at the end of `parent`'s children (the root when null).
  GameObject& create(std::string name, GameObject* parent = nullptr);
  /// The first active object with this name, in tree order; nullptr when none.
  GameObject* find(const std::string& name) const;
  /// Like find, but inactive objects count too.
  GameObject* findIncludingInactive(const std::string& name) const;
  /// The answer of findIncludingInactive(name), for a name asked for many times a frame (the
  /// board's clock, managers and mana): the object found is kept in `kept`, and while it still
  /// answers to the name in this scene it is returned with no string made or looked up.
  GameObject* findIncludingInactive(std::string_view name, Ref<GameObject>& kept) const {
    if (GameObject* o = kept.get(); o && o->scene() == this && o->name == name) return o;
    return findAndKeep(name, kept);
  }
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  /// Copies a template's subtree with its behaviours under `parent` (at index, or the end); the
  /// copies' creation steps run at once when the parent is active.
  GameObject& instantiate(const GameObject& tmpl, GameObject& parent, int index = -1);
  /// Says which behaviours of a template object a copy goes without.
  class LeaveOut {
   public:
    virtual bool leavesOut(const Behaviour& b) const = 0;

   protected:
    ~LeaveOut() = default;
  };
  /// Like instantiate, but the copy of the template object itself (not of the objects below
  /// it) goes without the behaviours `leaveOut` names: as if they were removed before the copy
  /// first became active. References to one of them in the copy read as null.
  GameObject& instantiate(const GameObject& tmpl, GameObject& parent, int index,
                          const LeaveOut& leaveOut);
  /// Marks an object for removal at the end of the frame; its sequences and tweens stop now.
  void destroy(GameObject& obj);

  /// Runs one frame at the clock's current time (the client has advanced the clock).
  void frame();
  /// Removes every destroyed object now (the end of a frame).
  void flush();

  Scheduler& scheduler() { return scheduler_; }
  TweenManager& tweens() { return tweens_; }
  PointerInput& input() { return input_; }

  // --- remote calls and room events ---
  using CallHandler = std::function<void(const RemoteCall&)>;
  using EventHandler = std::function<void(const RoomEvent&)>;
  /// Routes remote calls named `method` to `fn` while `owner` lives.
  void onRemoteCall(const std::string& method, Behaviour& owner, CallHandler fn);
  void onRoomEvent(Behaviour& owner, EventHandler fn);
  void onRemoteCall(const RemoteCall& call) override;
  void onRoomEvent(const RoomEvent& event) override;
  /// The game's check of every remote call before any handler sees it. `admit` refuses a call
  /// the game does not know or one of the wrong shape (and logs why); `unheard` is told of an
  /// admitted call that no handler took. Without a gate every call is delivered and an unheard
  /// one is a warning.
  struct RemoteCallGate {
    std::function<bool(const RemoteCall&)> admit;
    std::function<void(const RemoteCall&)> unheard;
  };
  void setRemoteCallGate(RemoteCallGate gate) { callGate_ = std::move(gate); }

  /// Tells bulk simulation when `owner`'s per-frame update next needs a frame of its own (a
  /// timer crossing a threshold, or time() while it has a step a frame to make): `due` returns
  /// that time in seconds of the clock, or +inf. The rule is at Client::advanceFast.
  void addDueHint(Behaviour& owner, std::function<double()> due);
  /// A per-frame update that changes the state a step a frame (the hand closing a gap one slot
  /// a frame) may register its step here rather than ask for each of those frames: before a
  /// frame that stands for several, the skipped frames take their steps, each at its own
  /// frame's clock time (Client::frame). `pending` says whether the step has anything to do;
  /// a step with nothing to do must change nothing.
  void addFrameStep(Behaviour& owner, std::function<bool()> pending, std::function<void()> step);
  /// Whether the frame step of an owner that would update in the next frame has work left.
  bool frameStepsPending();
  /// Plays one skipped frame at the clock's time as far as it did anything: the pending frame
  /// steps in the order their owners registered, then the tweens, as the frame's update walk and
  /// tween pass would have. Nothing else can have been due in a skipped frame.
  void runSkippedFrame();
  /// Whether a behaviour that could start waits for its start step, which the next frame takes.
  bool startsPending() const;
  /// The earliest moment a sequence, tween or due hint needs a frame; +inf when nothing waits.
  /// Bulk simulation only needs to know whether a frame at `enough` is due: once something is
  /// due by then, nothing more is asked and that moment is returned (it may be later than the
  /// earliest, but it is due by `enough` too). The hints have no effects, so asking fewer of
  /// them changes nothing else.
  double nextDueTime(double enough = -std::numeric_limits<double>::infinity());

  /// Runs fn, logging a MissingObject or other exception instead of letting it escape; false
  /// when it threw. (A template, so that the many small steps it wraps cost no std::function.)
  template <class Fn>
  bool guarded(const char* what, const Behaviour* b, Fn&& fn) {
    try {
      fn();
      return true;
    } catch (const std::exception& e) {
      logFailure(what, b, e.what());
    } catch (...) {
      logFailure(what, nullptr, nullptr);
    }
    return false;
  }

  /// Something moved in the tree (an object added, moved, reordered or removed); name lookups
  /// made before it are looked up again. (De)activation needs no new lookup: a remembered
  /// object is checked for being active when it is handed out.
  void structureChanged() { ++generation_; }
  /// Counts the moves in the tree above: equal counts mean no object was added, moved,
  /// reordered or removed in between, so every change of a child list must be counted. The
  /// hand arranger and the units rely on it to look at their slots only after a move.
  uint64_t structureGeneration() const { return generation_; }

  // --- engine internals ---
  void registerBehaviour(Behaviour& b);
  void unregisterBehaviour(Behaviour& b);

 private:
  GameObject* findAndKeep(std::string_view name, Ref<GameObject>& kept) const;
  /// The error line of a guarded step that threw (`why` null for an unknown exception).
  void logFailure(const char* what, const Behaviour* b, const char* why);
  GameObject& instantiateLeaving(const GameObject& tmpl, GameObject& parent, int index,
                                 const LeaveOut* leaveOut);
  void destroyMark(GameObject& obj);
  void removeNow(GameObject& obj);

  ClientContext& ctx_;
  Scheduler scheduler_;
  TweenManager tweens_;
  PointerInput input_;
  std::shared_ptr<GameObject> root_;
  std::shared_ptr<GameObject> prefabs_;
  // Name lookups are frequent (rules find their mana labels and the clock by name at every
  // move). A found object is remembered and handed out again while it is still in this scene,
  // still has that name and, for find, is still active; otherwise the tree is searched again.
  // Names that are found by are unique in the scene, so the first in tree order is the only one.
  struct Found {
    Ref<GameObject> obj;
    uint64_t generation;
  };
  // In front of each map, the last object found under a name, in a small table indexed by the
  // name's length and last letter: the rules ask for the same few names hundreds of times a
  // match, and a hit there is checked as a hit in the map, without hashing the name. Both are
  // written together, so the table never answers other than the map would.
  struct RecentFind {
    std::string name;
    Ref<GameObject> obj;
  };
  using RecentFinds = std::array<RecentFind, 32>;
  GameObject* cachedFind(std::unordered_map<std::string, Found>& cache, RecentFinds& recent,
                         const std::string& name, bool includeInactive) const;
  mutable std::unordered_map<std::string, Found> activeFinds_, anyFinds_;
  mutable RecentFinds recentActive_, recentAny_;
  uint64_t generation_ = 0;
  std::vector<Behaviour*> registry_;
  // The registered behaviours whose update does something, in registration order: the frame
  // loop walks only these. Holes left by removals close at the flush, as in registry_.
  std::vector<Behaviour*> updaters_;
  struct Waiting {
    std::weak_ptr<Behaviour> owner;
    Behaviour* raw;  // read only while owner has not expired
  };
  std::vector<Waiting> awaitingStart_;
  // While the frame walks awaitingStart_ (compacting it in place), behaviours registered by a
  // start step wait here with the place they take: after the `at` entries kept so far.
  struct Arrival {
    size_t at;
    Waiting w;
  };
  std::vector<Arrival> arrivals_;
  bool walkingStarts_ = false;
  bool walkingUpdates_ = false;
  size_t startsKept_ = 0;
  // Holes left by removals: how many in registry_, and the first in updaters_ (SIZE_MAX for
  // none).
  size_t registryHoles_ = 0;
  size_t firstUpdaterHole_ = SIZE_MAX;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<std::weak_ptr<Behaviour>> behaviourRemovals_;
  struct CallRoute {
    std::weak_ptr<Behaviour> owner;
    CallHandler fn;
  };
  struct EventRoute {
    std::weak_ptr<Behaviour> owner;
    EventHandler fn;
  };
  std::unordered_map<std::string, std::vector<CallRoute>> callRoutes_;
  RemoteCallGate callGate_;
  std::vector<EventRoute> eventRoutes_;
  struct DueHint {
    std::weak_ptr<Behaviour> owner;
    Behaviour* raw;  // read only while owner has not expired
    std::function<double()> due;
  };
  std::vector<DueHint> dueHints_;
  struct FrameStep {
    std::weak_ptr<Behaviour> owner;
    Behaviour* raw;  // read only while owner has not expired
    std::function<bool()> pending;
    std::function<void()> step;
  };
  std::vector<FrameStep> frameSteps_;
  std::optional<uint64_t> stepsQuietAt_;  // the count of moves when no frame step had work
  friend class GameObject;
};

}  // namespace ek
