#include "engine/scene.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/blockPool.hpp"
#include "engine/context.hpp"

namespace ek {

namespace {
// Stands in the update list where a behaviour was removed, until the flush closes the hole.
// It never starts, so the frame's walk passes it by with the test it makes of every entry
// anyway, and needs no test for a missing one. Only ever read, by every thread's scenes.
class UpdateHole final : public Behaviour {
 public:
  const char* typeName() const override { return "UpdateHole"; }
  std::shared_ptr<Behaviour> clone() const override { return nullptr; }
};
UpdateHole updateHole;
}  // namespace

Scene::Scene(ClientContext& ctx)
    : ctx_(ctx),
      scheduler_(ctx.clock, ctx.log),
      tweens_(ctx.clock, ctx.random.next()),
      input_(*this) {
  root_ = makePooled<GameObject>("Scene");
  root_->scene_ = this;
  root_->activeInHierarchy_ = true;
  prefabs_ = makePooled<GameObject>("Prefabs");
  prefabs_->scene_ = this;
  prefabs_->active_ = false;
}

Scene::~Scene() {
  // Every sequence stops before any object goes, so none can resume into a dead scene.
  for (auto* b : registry_)
    if (b) b->stopAllSequences();
  root_.reset();
  prefabs_.reset();
}

Log& Scene::log() const { return ctx_.log; }

GameObject& Scene::create(std::string name, GameObject* parent) {
  return (parent ? *parent : *root_).addChild(std::move(name));
}

namespace {
template <class Pred>
GameObject* findFirst(GameObject& obj, bool includeInactive, const Pred& pred) {
  for (auto& c : obj.children()) {
    if (!includeInactive && !c->activeInHierarchy()) continue;
    if (pred(*c)) return c.get();
    if (auto* d = findFirst(*c, includeInactive, pred)) return d;
  }
  return nullptr;
}
template <class Pred>
void findAll(GameObject& obj, const Pred& pred, std::vector<GameObject*>& out) {
  for (auto& c : obj.children()) {
    if (!c->activeInHierarchy()) continue;
    if (pred(*c)) out.push_back(c.get());
    findAll(*c, pred, out);
  }
}
}  // namespace

namespace {
// a == b for the short names objects are found by, without a call to the library's compare:
// a name of 4 to 16 letters is two overlapping words of either length.
inline bool sameName(const std::string& a, const std::string& b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  auto word = [](const char* s, auto w) {
    std::memcpy(&w, s, sizeof w);
    return w;
  };
  if (n >= 8 && n <= 16)
    return word(p, uint64_t{}) == word(q, uint64_t{}) &&
           word(p + n - 8, uint64_t{}) == word(q + n - 8, uint64_t{});
  if (n >= 4 && n < 8)
    return word(p, uint32_t{}) == word(q, uint32_t{}) &&
           word(p + n - 4, uint32_t{}) == word(q + n - 4, uint32_t{});
  return std::memcmp(p, q, n) == 0;
}
}  // namespace

GameObject* Scene::cachedFind(std::unordered_map<std::string, Found>& cache, RecentFinds& recent,
                              const std::string& name, bool includeInactive) const {
  auto stillAnswers = [&](GameObject* o) {
    return o && sameName(o->name, name) && o->scene() == this &&
           (includeInactive || o->activeInHierarchy());
  };
  RecentFind& last =
      recent[(name.size() * 7 + (name.empty() ? 0u : static_cast<unsigned char>(name.back()))) %
             recent.size()];
  if (sameName(last.name, name))
    if (GameObject* o = last.obj.get(); stillAnswers(o)) return o;
  auto it = cache.find(name);
  if (it != cache.end()) {
    GameObject* o = it->second.obj.get();
    if (stillAnswers(o)) {
      last = {name, it->second.obj};
      return o;
    }
  }
  GameObject* o =
      findFirst(*root_, includeInactive,
                [&](const GameObject& x) { return sameName(x.name, name); });
  if (o) {
    cache[name] = {o->ref(), generation_};
    last = {name, o->ref()};
  } else if (it != cache.end()) {
    cache.erase(it);
  }
  return o;
}

GameObject* Scene::find(const std::string& name) const {
  return cachedFind(activeFinds_, recentActive_, name, false);
}

GameObject* Scene::findIncludingInactive(const std::string& name) const {
  return cachedFind(anyFinds_, recentAny_, name, true);
}

GameObject* Scene::findAndKeep(std::string_view name, Ref<GameObject>& kept) const {
  // The cache keeps the answer while it still answers, so the kept object is the one it gives.
  GameObject* o = findIncludingInactive(std::string(name));
  kept = o ? o->ref() : Ref<GameObject>{};
  return o;
}

std::vector<GameObject*> Scene::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  findAll(
      *root_, [&](const GameObject& o) { return o.tag == tag && !o.destroyed(); }, out);
  return out;
}

// The scene is the only one to fill a CloneMap; here the marking is inlined into the copy.
inline void CloneMap::addObject(const GameObject* from, GameObject* to) {
  from->cloneStamp_ = stamp_;
  from->cloneSlot_ = static_cast<uint32_t>(objects_.size());
  objects_.push_back(to);
}

inline void CloneMap::addBehaviour(const Behaviour* from, Behaviour* to) {
  from->cloneStamp_ = stamp_;
  from->cloneSlot_ = static_cast<uint32_t>(behaviours_.size());
  behaviours_.push_back(to);
}

inline void CloneMap::addLeftOut(const Behaviour* from) {
  from->cloneStamp_ = stamp_;
  from->cloneSlot_ = kLeftOut;
}

namespace {
// Kept between copies on each thread, so that a card's copy allocates no lists. A copy made
// while another is under way finds them taken and makes lists of its own.
thread_local CloneMap::Lists spareLists;
}  // namespace

GameObject& Scene::instantiate(const GameObject& tmpl, GameObject& parent, int index) {
  return instantiateLeaving(tmpl, parent, index, nullptr);
}

GameObject& Scene::instantiate(const GameObject& tmpl, GameObject& parent, int index,
                               const LeaveOut& leaveOut) {
  return instantiateLeaving(tmpl, parent, index, &leaveOut);
}

GameObject& Scene::instantiateLeaving(const GameObject& tmpl, GameObject& parent, int index,
                                      const LeaveOut* leaveOut) {
  CloneMap map(std::move(spareLists));
  // Each object with its behaviours, depth first, parents before their children: every copy
  // is made (and known to the map) before the first remap points references at copies.
  auto copy = [&](auto& self, const GameObject& src) -> std::shared_ptr<GameObject> {
    auto dst = makePooled<GameObject>(src, GameObject::CopyKey{});
    GameObject* to = dst.get();
    // Set here for the whole copy rather than by a second walk once it is attached.
    to->scene_ = this;
    map.addObject(&src, to);
    if (!src.behaviours_.empty()) {
      to->behaviours_.reserve(src.behaviours_.size());
      const LeaveOut* filter = &src == &tmpl ? leaveOut : nullptr;
      for (auto& b : src.behaviours_) {
        if (b->removed_) continue;
        if (filter && filter->leavesOut(*b)) {
          map.addLeftOut(b.get());
          continue;
        }
        auto c = b->clone();
        c->object_ = to;
        c->scene_ = this;
        map.addBehaviour(b.get(), c.get());
        to->behaviours_.push_back(std::move(c));
      }
    }
    // Whether a touch area lies at or below is known as the copy is made, so the next press
    // need not work it out for the dealt card's every part.
    bool touchInChildren = false;
    if (!src.children_.empty()) {
      to->children_.reserve(src.children_.size());
      for (auto& c : src.children_) {
        auto cc = self(self, *c);
        cc->parent_ = to;
        touchInChildren = touchInChildren || cc->touchBelow_ != 0;
        to->children_.push_back(std::move(cc));
      }
    }
    to->touchBelow_ =
        static_cast<signed char>((to->touch ? GameObject::kTouchHere : 0) |
                                 (touchInChildren ? GameObject::kTouchInChildren : 0));
    return dst;
  };
  auto top = copy(copy, tmpl);
  for (Behaviour* c : map.behaviourCopies()) c->remap(map);
  // Back for the next copy before any creation step runs (one may make a copy of its own).
  spareLists = map.takeLists();
  GameObject& made = *top;
  auto& kids = parent.children_;
  auto pos =
      (index < 0 || static_cast<size_t>(index) > kids.size()) ? kids.end() : kids.begin() + index;
  kids.insert(pos, std::move(top));
  made.parent_ = &parent;
  parent.touchesMayHaveGrown();
  structureChanged();
  made.refreshActive(parent.activeInHierarchy_);
  return made;
}

void Scene::destroyMark(GameObject& obj) {
  obj.destroyed_ = true;
  for (auto& b : obj.behaviours_) b->stopAllSequences();
  for (auto& c : obj.children_) destroyMark(*c);
}

void Scene::destroy(GameObject& obj) {
  if (obj.destroyed_ || &obj == root_.get()) return;
  destroyMark(obj);
  // Destroying an object stops its subtree's tweens; most of the time none runs at all.
  if (tweens_.count() != 0) tweens_.stopAllUnder(obj);
  destroyQueue_.push_back(obj.ref());
}

void Scene::removeNow(GameObject& obj) {
  for (auto& c : obj.children_) removeNow(*c);
  for (auto& b : obj.behaviours_) {
    if (b->removed_) continue;
    if (b->enabledSeen_) {
      b->enabledSeen_ = false;
      guarded("onDisable", b.get(), [&] { b->onDisable(); });
    }
    if (b->awoken_) guarded("onDestroy", b.get(), [&] { b->onDestroy(); });
    b->stopAllSequences();
    b->removed_ = true;
    unregisterBehaviour(*b);
  }
}

void Scene::flush() {
  // Destroy steps may destroy more objects; keep going until nothing is left.
  while (!destroyQueue_.empty() || !behaviourRemovals_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : queue) {
      auto obj = r.lock();
      if (!obj || !obj->parent_) continue;
      removeNow(*obj);
      auto& sib = obj->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
      obj->parent_ = nullptr;
      obj->activeInHierarchy_ = false;
      structureChanged();
    }
    auto removals = std::move(behaviourRemovals_);
    behaviourRemovals_.clear();
    for (auto& w : removals)
      if (auto b = w.lock(); b && b->object_) std::erase(b->object_->behaviours_, b);
  }
  // The registry is only walked when the scene goes, so its holes are closed up once they are
  // a good part of it rather than at every removal.
  if (registryHoles_ > 32 && registryHoles_ * 4 > registry_.size()) {
    std::erase(registry_, nullptr);
    for (size_t i = 0; i < registry_.size(); ++i)
      registry_[i]->registryIndex_ = static_cast<int>(i);
    registryHoles_ = 0;
  }
  // The frame walks updaters_, so its holes are closed at once, from the first one on (but not
  // under the walk itself: the frame's own flush closes them).
  if (walkingUpdates_) return;
  if (firstUpdaterHole_ < updaters_.size()) {
    size_t kept = firstUpdaterHole_;
    for (size_t i = firstUpdaterHole_; i < updaters_.size(); ++i)
      if (Behaviour* b = updaters_[i]; b != &updateHole) {
        b->updateIndex_ = static_cast<int>(kept);
        updaters_[kept++] = b;
      }
    updaters_.resize(kept);
  }
  firstUpdaterHole_ = SIZE_MAX;
}

void Scene::registerBehaviour(Behaviour& b) {
  if (b.registryIndex_ >= 0) return;
  b.registryIndex_ = static_cast<int>(registry_.size());
  registry_.push_back(&b);
  const bool updates = b.updatesEachFrame();
  if (updates) {
    b.updateIndex_ = static_cast<int>(updaters_.size());
    updaters_.push_back(&b);
  }
  // Most of a card's behaviours only answer calls: they would wait for a start step of nothing
  // frame after frame while disabled.
  if (b.started_ || (!updates && !b.hasStartStep())) return;
  if (walkingStarts_)
    arrivals_.push_back({startsKept_, {b.weak_from_this(), &b}});
  else
    awaitingStart_.push_back({b.weak_from_this(), &b});
}

void Scene::unregisterBehaviour(Behaviour& b) {
  if (b.registryIndex_ < 0) return;
  registry_[static_cast<size_t>(b.registryIndex_)] = nullptr;
  b.registryIndex_ = -1;
  ++registryHoles_;
  if (b.updateIndex_ >= 0) {
    updaters_[static_cast<size_t>(b.updateIndex_)] = &updateHole;
    firstUpdaterHole_ = std::min(firstUpdaterHole_, static_cast<size_t>(b.updateIndex_));
  }
  b.updateIndex_ = -1;
}

void Scene::logFailure(const char* what, const Behaviour* b, const char* why) {
  if (!why) {
    ctx_.log.error(std::string(what) + ": unknown exception");
    return;
  }
  std::string where = b ? std::string(b->typeName()) : std::string("scene");
  if (b && b->object_) where += " on '" + b->object_->name + "'";
  ctx_.log.error(where + " (" + what + "): " + why);
}

void Scene::frame() {
  // Start steps come before the first update; objects made during this pass start next frame.
  // Only behaviours still waiting for their start step are visited; one that is disabled or
  // inactive keeps waiting.
  // The behaviours of inactive objects (the menus during a match) wait here frame after frame,
  // so they are checked without a lock and stay where they are; the list closes up behind the
  // ones that start or have gone. The order is that of a list written out anew each frame.
  if (!awaitingStart_.empty()) {
    walkingStarts_ = true;
    startsKept_ = 0;
    const size_t n = awaitingStart_.size();
    for (size_t i = 0; i < n; ++i) {
      Waiting& w = awaitingStart_[i];
      if (w.owner.expired()) continue;
      Behaviour* b = w.raw;
      if (b->removed_ || b->started_) continue;
      if (!b->enabled || !b->object_->activeInHierarchy_ || b->object_->destroyed_) {
        if (startsKept_ != i) awaitingStart_[startsKept_] = std::move(w);
        ++startsKept_;
        continue;
      }
      const std::shared_ptr<Behaviour> keep = w.owner.lock();
      b->started_ = true;
      guarded("start", b, [&] { b->start(); });
    }
    walkingStarts_ = false;
    awaitingStart_.erase(awaitingStart_.begin() + static_cast<std::ptrdiff_t>(startsKept_),
                         awaitingStart_.end());
    if (!arrivals_.empty()) {
      std::vector<Waiting> merged;
      merged.reserve(awaitingStart_.size() + arrivals_.size());
      size_t k = 0;
      for (auto& a : arrivals_) {
        while (k < a.at) merged.push_back(std::move(awaitingStart_[k++]));
        merged.push_back(std::move(a.w));
      }
      while (k < awaitingStart_.size()) merged.push_back(std::move(awaitingStart_[k++]));
      awaitingStart_.swap(merged);
      arrivals_.clear();
    }
  }
  // Behaviours registered during this pass update from the next frame on. The list only grows
  // while it is walked (a flush from inside an update leaves its holes for the frame's own),
  // so its length is read once.
  walkingUpdates_ = true;
  const size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = updaters_[i];
    if (!b->started_ || !b->enabled || !b->object_->activeInHierarchy_ || b->object_->destroyed_)
      continue;
    try {
      b->update();
    } catch (...) {
      guarded("update", b, [] { throw; });
    }
  }
  walkingUpdates_ = false;
  scheduler_.runDue();
  tweens_.advance();
  input_.endFrame();
  flush();
}

void Scene::addDueHint(Behaviour& owner, std::function<double()> due) {
  dueHints_.push_back({owner.weak_from_this(), &owner, std::move(due)});
}

void Scene::addFrameStep(Behaviour& owner, std::function<bool()> pending,
                         std::function<void()> step) {
  frameSteps_.push_back({owner.weak_from_this(), &owner, std::move(pending), std::move(step)});
  stepsQuietAt_.reset();
}

namespace {
// Whether the update walk would call this behaviour's update now.
bool wouldUpdate(const Behaviour& b) {
  return !b.removed() && b.started() && b.enabled && b.gameObject().activeInHierarchy() &&
         !b.gameObject().destroyed();
}
}  // namespace

bool Scene::frameStepsPending() {
  // Asked before every frame that stands for several. The steps' work is made by moves in the
  // tree (a card arriving in a hand or leaving it), so while nothing has moved since every
  // owner was found able to update and without work, none has any.
  if (stepsQuietAt_ == generation_) return false;
  bool allAble = true;
  for (auto& f : frameSteps_) {
    if (f.owner.expired()) continue;
    if (!wouldUpdate(*f.raw)) {
      allAble = false;
      continue;
    }
    bool pending = false;
    guarded("frame step", f.raw, [&] { pending = f.pending(); });
    if (pending) return true;
  }
  if (allAble) stepsQuietAt_ = generation_;
  return false;
}

void Scene::runSkippedFrame() {
  const size_t n = frameSteps_.size();  // a step may register more; they start next frame
  for (size_t i = 0; i < n; ++i) {
    FrameStep& f = frameSteps_[i];
    if (f.owner.expired() || !wouldUpdate(*f.raw)) continue;
    const std::shared_ptr<Behaviour> keep = f.owner.lock();
    Behaviour* b = f.raw;
    guarded("frame step", b, [&] {
      if (frameSteps_[i].pending()) frameSteps_[i].step();
    });
  }
  tweens_.advance();
  std::erase_if(frameSteps_, [](const FrameStep& f) { return f.owner.expired(); });
}

bool Scene::startsPending() const {
  auto couldStart = [](const Waiting& w) {
    if (w.owner.expired()) return false;
    const Behaviour& b = *w.raw;
    return !b.removed_ && !b.started_ && b.enabled && b.object_->activeInHierarchy_ &&
           !b.object_->destroyed_;
  };
  return std::any_of(awaitingStart_.begin(), awaitingStart_.end(), couldStart) ||
         std::any_of(arrivals_.begin(), arrivals_.end(),
                     [&](const auto& a) { return couldStart(a.w); });
}

double Scene::nextDueTime(double enough) {
  double t = scheduler_.nextDueTime();
  // A sequence waiting for the next frame is the common answer while a move plays out.
  if (Clock::dueAt(t, enough)) return t;
  t = std::min(t, tweens_.nextDue());
  if (Clock::dueAt(t, enough)) return t;
  // Asked before every frame. An owner that has not expired lives on this thread until the
  // frame, so it is read without a lock; the expired ones are dropped when there are any.
  bool expired = false;
  for (auto& h : dueHints_) {
    if (h.owner.expired()) {
      expired = true;
      continue;
    }
    Behaviour* owner = h.raw;
    if (owner->removed() || !owner->enabled || !owner->gameObject().activeInHierarchy()) continue;
    double d = ctx_.clock.now();
    guarded("due hint", owner, [&] { d = h.due(); });
    t = std::min(t, d);
    if (Clock::dueAt(t, enough)) break;
  }
  if (expired) std::erase_if(dueHints_, [](const DueHint& h) { return h.owner.expired(); });
  return t;
}

void Scene::onRemoteCall(const std::string& method, Behaviour& owner, CallHandler fn) {
  callRoutes_[method].push_back({owner.weak_from_this(), std::move(fn)});
}

void Scene::onRoomEvent(Behaviour& owner, EventHandler fn) {
  eventRoutes_.push_back({owner.weak_from_this(), std::move(fn)});
}

void Scene::onRemoteCall(const RemoteCall& call) {
  if (callGate_.admit && !callGate_.admit(call)) return;
  size_t heard = 0;
  if (auto it = callRoutes_.find(call.method); it != callRoutes_.end()) {
    auto routes = it->second;  // a handler may register more
    for (auto& r : routes) {
      auto owner = r.owner.lock();
      if (!owner || owner->removed_) continue;
      ++heard;
      guarded(call.method.c_str(), owner.get(), [&] { r.fn(call); });
    }
    std::erase_if(it->second, [](const CallRoute& r) { return r.owner.expired(); });
  }
  if (heard > 0) return;
  if (callGate_.unheard)
    callGate_.unheard(call);
  else
    ctx_.log.warning("remote call '" + call.method + "' has no receiver");
}

void Scene::onRoomEvent(const RoomEvent& event) {
  auto routes = eventRoutes_;
  for (auto& r : routes) {
    auto owner = r.owner.lock();
    if (!owner || owner->removed_) continue;
    guarded("room event", owner.get(), [&] { r.fn(event); });
  }
  std::erase_if(eventRoutes_, [](const EventRoute& r) { return r.owner.expired(); });
}

}  // namespace ek
