#include "engine/input.hpp"

#include <climits>
#include <cmath>

#include "engine/behaviour.hpp"
#include "engine/context.hpp"
#include "engine/object.hpp"
#include "engine/scene.hpp"

namespace ek {

namespace {
// World transforms are carried down the walk, so each area costs one step, not a climb to the root.
struct Frame {
  Vec2 pos, scale;
  float rotation;
};
// The point looked for and the best area found so far, shared by the whole walk.
struct HitWalk {
  Vec2 p;
  GameObject* best = nullptr;
  int bestDepth = INT32_MIN;

  void walk(GameObject& obj, const Frame& parent) {
    float cs = 1.f, sn = 0.f;
    if (parent.rotation != 0) {
      const float rad = parent.rotation * 3.14159265358979f / 180.f;
      cs = std::cos(rad);
      sn = std::sin(rad);
    }
    for (auto& c : obj.children()) {
      // Most objects are labels and pictures with no touch area at or below them (a card's
      // faces and numbers, the board's decorations): one remembered flag says so, no transform
      // to carry.
      if (!c->touchBelow()) continue;
      if (!c->activeInHierarchy() || c->destroyed()) continue;
      const bool touchable = c->touch && c->touch->enabled;
      if (!touchable && c->childCount() == 0) continue;
      Vec2 local{c->position.x * parent.scale.x, c->position.y * parent.scale.y};
      if (parent.rotation != 0) local = {local.x * cs - local.y * sn, local.x * sn + local.y * cs};
      const Vec2 pos = parent.pos + local;
      const Vec2 scale{parent.scale.x * c->scale.x, parent.scale.y * c->scale.y};
      if (touchable) {
        const float hw = std::abs(c->touch->size.x * scale.x) / 2,
                    hh = std::abs(c->touch->size.y * scale.y) / 2;
        // Later objects are drawn over earlier ones, so they win ties.
        if (p.x >= pos.x - hw && p.x <= pos.x + hw && p.y >= pos.y - hh && p.y <= pos.y + hh &&
            c->touch->depth >= bestDepth) {
          best = c.get();
          bestDepth = c->touch->depth;
        }
      }
      // The frame is put together only for an object whose children are walked.
      if (c->childCount() && c->touchInChildren())
        walk(*c, Frame{pos, scale, parent.rotation + c->rotation});
    }
  }
};
}  // namespace

GameObject* PointerInput::hitTest(Vec2 p) const {
  HitWalk w{p};
  GameObject& root = scene_.root();
  w.walk(root, Frame{root.position, root.scale, root.rotation});
  return w.best;
}

template <class Fn>
void PointerInput::notify(GameObject* obj, const Fn& fn) {
  if (!obj) return;
  // The behaviours as they were when the notice began: a handler may add some to its object.
  // Plain pointers are enough, as in the scene's own walks: a removed behaviour is only marked
  // until the frame's flush frees it, so nothing on the list goes while the notice runs. A card
  // carries about a dozen, held without an allocation.
  const auto& all = obj->behaviours();
  const size_t n = all.size();
  constexpr size_t kInline = 16;
  Behaviour* inlineList[kInline];
  std::vector<Behaviour*> longList;
  Behaviour** list = inlineList;
  if (n > kInline) {
    longList.resize(n);
    list = longList.data();
  }
  for (size_t i = 0; i < n; ++i) list[i] = all[i].get();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (b->removed() || !b->enabled || !obj->activeInHierarchy()) continue;
    scene_.guarded("touch", b, [&] { fn(*b); });
  }
}

void PointerInput::report(InputEvent::Kind kind, Vec2 p, int touchId, const std::string& key) {
  if (auto& observer = scene_.ctx().inputObserver) observer(InputEvent{kind, p, touchId, key});
}

void PointerInput::pressKey(const std::string& key) {
  report(InputEvent::Kind::Key, pos_, -1, key);
  keys_.push_back(key);
}

void PointerInput::typeText(const std::string& text) {
  report(InputEvent::Kind::Text, pos_, -1, secretTyping ? std::string(text.size(), '*') : text);
  typed_ += text;
}

bool PointerInput::keyAmongPressed(const std::string& key) const {
  for (auto& k : keys_)
    if (k == key) return true;
  return false;
}

void PointerInput::down(Vec2 p, int touchId) {
  report(InputEvent::Kind::Down, p, touchId);
  press(hitTest(p), p, touchId);
}

void PointerInput::downOn(GameObject* hit, Vec2 p, int touchId) {
  // The observer only records the press (it changes nothing a hit test reads).
  report(InputEvent::Kind::Down, p, touchId);
  press(hit, p, touchId);
}

void PointerInput::press(GameObject* hit, Vec2 p, int touchId) {
  touchId_ = touchId;
  pos_ = downPos_ = p;
  down_ = true;
  dragging_ = false;
  pressed_ = hit ? hit->ref() : Ref<GameObject>{};
  notify(hit, [](Behaviour& b) { b.onPress(true); });
}

void PointerInput::move(Vec2 p) {
  report(InputEvent::Kind::Move, p);
  movePointer(p);
}

void PointerInput::movePointer(Vec2 p) {
  const Vec2 delta = p - pos_;
  pos_ = p;
  if (!down_) return;
  GameObject* obj = pressed_.get();
  if (!obj) return;
  if (!dragging_) {
    const Vec2 d = p - downPos_;
    if (std::hypot(d.x, d.y) < dragThreshold) return;
    dragging_ = true;
    notify(obj, [](Behaviour& b) { b.onDragStart(); });
  }
  if ((obj = pressed_.get())) notify(obj, [&](Behaviour& b) { b.onDrag(delta); });
}

bool PointerInput::clickIfReachable(GameObject& control) {
  if (down_ || !control.activeInHierarchy() || hitTest(control.worldPosition()) != &control)
    return false;
  notify(&control, [](Behaviour& b) { b.onPress(true); });
  notify(&control, [](Behaviour& b) { b.onPress(false); });
  notify(&control, [](Behaviour& b) { b.onClick(); });
  return true;
}

void PointerInput::up(Vec2 p) {
  if (!down_) return;
  report(InputEvent::Kind::Up, p);
  movePointer(p);  // part of the release, not a move of its own
  down_ = false;
  GameObject* obj = pressed_.get();
  GameObject* under = hitTest(p);
  if (dragging_) {
    // The drag end asks what lies under the release again; the answer just found holds until
    // a notice that may change the scene has run (or thrown halfway).
    release_ = {p, under, true};
    if (under && obj) {
      Ref<GameObject> dragged = obj->ref();
      notify(under, [&](Behaviour& b) {
        if (b.dropChangesScene()) release_.known = false;
        b.onDrop(dragged.get());
      });
    }
    // A drag-end notice may ask before it changes anything, so the answer is forgotten once
    // the notice is over (also when it throws).
    struct ForgetAfter {
      Release& release;
      bool handles;
      ~ForgetAfter() {
        if (handles) release.known = false;
      }
    };
    if ((obj = pressed_.get()))
      notify(obj, [&](Behaviour& b) {
        ForgetAfter forget{release_, b.dragEndChangesScene()};
        b.onDragEnd();
      });
    release_.known = false;
  }
  if ((obj = pressed_.get())) notify(obj, [](Behaviour& b) { b.onPress(false); });
  if (!dragging_ && (obj = pressed_.get()) && under == obj)
    notify(obj, [](Behaviour& b) { b.onClick(); });
  dragging_ = false;
  pressed_.reset();
}

}  // namespace ek
