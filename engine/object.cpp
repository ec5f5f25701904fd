#include "engine/object.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <cmath>

#include "engine/behaviour.hpp"
#include "engine/blockPool.hpp"
#include "engine/scene.hpp"

namespace ek {

GameObject::GameObject(const GameObject& src, CopyKey)
    : name(src.name),
      tag(src.tag),
      position(src.position),
      scale(src.scale),
      rotation(src.rotation),
      label(src.label),
      sprite(src.sprite),
      touch(src.touch),
      texture(src.texture),
      active_(src.active_) {}

GameObject::~GameObject() {
  // Behaviours go first so that their sequences are stopped while the object still exists.
  behaviours_.clear();
}

GameObject& GameObject::child(size_t i) const {
  if (i >= children_.size())
    throw MissingObject("'" + name + "' has no child " + std::to_string(i) + " (it has " +
                        std::to_string(children_.size()) + ")");
  return *children_[i];
}

int GameObject::siblingIndex() const { return parent_ ? parent_->indexOf(this) : -1; }

int GameObject::indexOf(const GameObject* c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return static_cast<int>(i);
  return -1;
}

GameObject* GameObject::childNamed(const std::string& n) const {
  for (auto& c : children_)
    if (c->name == n) return c.get();
  return nullptr;
}

GameObject* GameObject::findDescendant(const std::string& n) const {
  for (auto& c : children_) {
    if (c->name == n) return c.get();
    if (auto* d = c->findDescendant(n)) return d;
  }
  return nullptr;
}

GameObject& GameObject::addChild(std::string childName, int index) {
  auto c = makePooled<GameObject>(std::move(childName));
  GameObject& r = *c;
  auto pos = (index < 0 || static_cast<size_t>(index) > children_.size())
                 ? children_.end()
                 : children_.begin() + index;
  children_.insert(pos, std::move(c));
  r.parent_ = this;
  touchesMayHaveGrown();
  r.setSceneRecursive(scene_);
  if (scene_) scene_->structureChanged();
  r.refreshActive(activeInHierarchy_);
  return r;
}

void GameObject::setParent(GameObject& newParent, int index) {
  if (&newParent == parent_ && index < 0) {
    setSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
    return;
  }
  for (auto* p = &newParent; p; p = p->parent_)
    if (p == this) throw std::logic_error("cannot parent '" + name + "' under its own subtree");
  std::shared_ptr<GameObject> self = shared_from_this();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
  }
  auto& kids = newParent.children_;
  auto pos =
      (index < 0 || static_cast<size_t>(index) > kids.size()) ? kids.end() : kids.begin() + index;
  // The list takes over this object's count: no count goes up and down for the move.
  kids.insert(pos, std::move(self));
  parent_ = &newParent;
  newParent.touchesMayHaveGrown();
  // A subtree is always wholly in its parent's scene, so a move within one scene leaves every
  // object's and behaviour's scene as it is.
  if (scene_ != newParent.scene_) setSceneRecursive(newParent.scene_);
  if (scene_) scene_->structureChanged();
  refreshActive(newParent.activeInHierarchy_);
}

void GameObject::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  std::shared_ptr<GameObject> self = shared_from_this();
  sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
  if (index < 0 || static_cast<size_t>(index) > sib.size()) index = static_cast<int>(sib.size());
  sib.insert(sib.begin() + index, std::move(self));
  if (scene_) scene_->structureChanged();
}

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : (scene_ && this == &scene_->root()));
}

namespace {
// The behaviours or children of an object as they were when a walk over them began: a creation
// step may add behaviours to its own object or move children, and the walk goes over the list
// it started with. Most lists are short, so they are held without an allocation. Plain
// pointers are enough: nothing a walk visits is freed while it runs, since a destroyed object
// or a removed behaviour is freed by the scene's flush at the end of a frame (a creation step
// only marks it), and an object moved to another parent lives on there. So the walk pays no
// count updates for its list.
template <class T>
class Snapshot {
 public:
  explicit Snapshot(const PooledList<std::shared_ptr<T>>& v) : n_(v.size()) {
    T** out = n_ <= kInline ? inline_ : (heap_ = std::make_unique<T*[]>(n_)).get();
    for (size_t i = 0; i < n_; ++i) out[i] = v[i].get();
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  T** begin() { return n_ <= kInline ? inline_ : heap_.get(); }
  T** end() { return begin() + n_; }

 private:
  static constexpr size_t kInline = 16;
  size_t n_;
  T* inline_[kInline];
  std::unique_ptr<T*[]> heap_;
};
}  // namespace

void GameObject::changeActive(bool now) {
  activeInHierarchy_ = now;
  if (!behaviours_.empty()) {
    Snapshot<Behaviour> list(behaviours_);
    for (Behaviour* b : list) {
      if (b->removed_) continue;
      if (now) {
        if (!b->awoken_) {
          b->awoken_ = true;
          scene_->registerBehaviour(*b);
          scene_->guarded("awake", b, [&] { b->awake(); });
        }
        if (activeInHierarchy_ && b->enabled && !b->enabledSeen_) {
          b->enabledSeen_ = true;
          scene_->guarded("onEnable", b, [&] { b->onEnable(); });
        }
      } else {
        b->stopAllSequences();
        if (b->enabledSeen_) {
          b->enabledSeen_ = false;
          if (scene_) scene_->guarded("onDisable", b, [&] { b->onDisable(); });
        }
      }
    }
  }
  // A creation step may have deactivated this object again.
  if (activeInHierarchy_ != now) return;
  if (children_.empty()) return;
  Snapshot<GameObject> kids(children_);
  for (GameObject* c : kids) {
    // A child whose state does not change (most often one that is inactive itself) costs
    // no call.
    c->refreshActive(activeInHierarchy_);
  }
}

signed char GameObject::findTouchBelow() const {
  // Every child is worked out, not only up to the first with a touch area, so that a known
  // object has known children and the climb in touchesMayHaveGrown can stop early.
  bool below = false;
  for (auto& c : children_) below = c->touchBelow() || below;
  return static_cast<signed char>((touch.has_value() ? kTouchHere : 0) |
                                  (below ? kTouchInChildren : 0));
}

void GameObject::setSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& b : behaviours_) b->scene_ = s;
  for (auto& c : children_) c->setSceneRecursive(s);
}

void GameObject::destroy() {
  if (scene_) scene_->destroy(*this);
}

void GameObject::attachBehaviour(std::shared_ptr<Behaviour> b) {
  b->object_ = this;
  b->scene_ = scene_;
  behaviours_.push_back(b);
  if (activeInHierarchy_ && scene_) {
    b->awoken_ = true;
    scene_->registerBehaviour(*b);
    scene_->guarded("awake", b.get(), [&] { b->awake(); });
    if (activeInHierarchy_ && b->enabled && !b->removed_) {
      b->enabledSeen_ = true;
      scene_->guarded("onEnable", b.get(), [&] { b->onEnable(); });
    }
  }
}

void GameObject::removeBehaviour(Behaviour& b) {
  if (b.removed_) return;
  b.stopAllSequences();
  if (b.enabledSeen_ && scene_) {
    b.enabledSeen_ = false;
    scene_->guarded("onDisable", &b, [&] { b.onDisable(); });
  }
  b.removed_ = true;
  if (scene_) {
    scene_->unregisterBehaviour(b);
    scene_->behaviourRemovals_.push_back(b.weak_from_this());
  } else {
    std::erase_if(behaviours_, [&](auto& p) { return p.get() == &b; });
  }
}

namespace {
float worldRotationOf(const GameObject& o) {
  float r = o.rotation;
  for (auto* p = o.parent(); p; p = p->parent()) r += p->rotation;
  return r;
}
}  // namespace

Vec2 GameObject::worldScale() const {
  Vec2 s = scale;
  for (auto* p = parent_; p; p = p->parent_) s = {s.x * p->scale.x, s.y * p->scale.y};
  return s;
}

Vec2 GameObject::worldPosition() const {
  if (!parent_) return position;
  const Vec2 ps = parent_->worldScale();
  Vec2 local{position.x * ps.x, position.y * ps.y};
  const float pr = worldRotationOf(*parent_);
  if (pr != 0) {
    const float rad = pr * 3.14159265358979f / 180.f;
    const float c = std::cos(rad), s = std::sin(rad);
    local = {local.x * c - local.y * s, local.x * s + local.y * c};
  }
  return parent_->worldPosition() + local;
}

void GameObject::setWorldPosition(Vec2 p) {
  if (!parent_) {
    position = p;
    return;
  }
  Vec2 d = p - parent_->worldPosition();
  const float pr = worldRotationOf(*parent_);
  if (pr != 0) {
    const float rad = -pr * 3.14159265358979f / 180.f;
    const float c = std::cos(rad), s = std::sin(rad);
    d = {d.x * c - d.y * s, d.x * s + d.y * c};
  }
  const Vec2 ps = parent_->worldScale();
  position = {ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0};
}

std::string GameObject::path() const {
  if (!parent_ || !parent_->parent_) return name;
  return parent_->path() + "/" + name;
}

}  // namespace ek
