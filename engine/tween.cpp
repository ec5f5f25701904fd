/*
 * Turns requested animations into position, scale, rotation and alpha values. The public starters
 * funnel into add(), which stores a Tween with absolute clock times. On each call, advance() skips
 * tweens not yet due, captures the start value of those just beginning, has apply() write the
 * eased value, and erases finished ones. When frames are skipped, nextDue() and finishEndedBy()
 * share endNeedsAFrame(), so they agree on which ends may pass without a frame of their own.
 */
#include "engine/tween.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/clock.hpp"
#include "engine/object.hpp"
#include "engine/random.hpp"

namespace ek {

namespace {
float eased(Ease e, float t) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    // Overshoots before settling: at t = 0.5, u is -0.5 and the result is about 1.09, past the
    // target. It still gives 0 at t = 0 and 1 at t = 1.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}
}  // namespace

TweenManager::TweenManager(const Clock& clock, uint64_t seed)
    : clock_(clock), random_(std::make_unique<Random>(seed)) {}
// Defined here because destroying the unique_ptr needs the complete Random type, which the header
// only forward-declares.
TweenManager::~TweenManager() = default;

void setAlpha(GameObject& obj, float alpha, bool includeChildren) {
  if (obj.sprite) obj.sprite->color.a = alpha;
  if (obj.label) obj.label->color.a = alpha;
  if (includeChildren)
    for (auto& c : obj.children()) setAlpha(*c, alpha, true);
}

float alphaOf(const GameObject& obj) {
  if (obj.sprite) return obj.sprite->color.a;
  if (obj.label) return obj.label->color.a;
  return 1.f;
}

// Rotation and alpha travel in x with y left at 0, so one Vec2 pair in Tween serves every kind.
Vec2 TweenManager::current(GameObject& obj, TweenKind kind) const {
  switch (kind) {
    case TweenKind::Move:
    case TweenKind::Shake: return obj.position;
    case TweenKind::Scale: return obj.scale;
    case TweenKind::Rotate: return {obj.rotation, 0};
    case TweenKind::Alpha: return {alphaOf(obj), 0};
  }
  return {};
}

void TweenManager::add(GameObject& obj, TweenKind kind, Vec2 to, float duration,
                       TweenOptions&& opt) {
  // A new tween of a kind replaces the running one; a replaced shake puts the object back first.
  for (auto it = tweens_.begin(); it != tweens_.end();) {
    if (it->key == &obj && it->kind == kind) {
      // Must happen before current() is read below; otherwise the new shake would centre on a
      // jiggled position and the object would drift with each restart.
      if (kind == TweenKind::Shake) obj.position = it->from;
      it = tweens_.erase(it);
    } else {
      ++it;
    }
  }
  const double startsAt = clock_.now() + std::max(0.f, opt.delay);
  // The start value stored here is provisional: advance() reads it again when the delay is over.
  // Only shakes draw from random_, so other tweens leave the shake stream untouched.
  Tween t{obj.ref(),
          &obj,
          kind,
          current(obj, kind),
          to,
          startsAt,
          startsAt + std::max(0.f, duration),
          opt.ease,
          opt.includeChildren,
          false,
          kind == TweenKind::Shake ? random_->next() : 0,
          std::move(opt.onComplete)};
  tweens_.push_back(std::move(t));
}

void TweenManager::moveTo(GameObject& obj, Vec2 to, float d, TweenOptions opt) {
  add(obj, TweenKind::Move, to, d, std::move(opt));
}

void TweenManager::moveToObject(GameObject& obj, const GameObject& anchor, float d,
                                TweenOptions opt) {
  // The anchor's world position expressed in the moving object's parent space.
  const Vec2 saved = obj.position;
  obj.setWorldPosition(anchor.worldPosition());
  const Vec2 target = obj.position;
  obj.position = saved;
  moveTo(obj, target, d, std::move(opt));
}

void TweenManager::scaleTo(GameObject& obj, Vec2 to, float d, TweenOptions opt) {
  add(obj, TweenKind::Scale, to, d, std::move(opt));
}
void TweenManager::rotateTo(GameObject& obj, float deg, float d, TweenOptions opt) {
  add(obj, TweenKind::Rotate, {deg, 0}, d, std::move(opt));
}
void TweenManager::shake(GameObject& obj, Vec2 amount, float d, TweenOptions opt) {
  add(obj, TweenKind::Shake, amount, d, std::move(opt));
}
void TweenManager::fadeTo(GameObject& obj, float alpha, float d, TweenOptions opt) {
  add(obj, TweenKind::Alpha, {alpha, 0}, d, std::move(opt));
}

void TweenManager::apply(Tween& t, float p, double now) {
  GameObject* o = t.target.get();
  if (!o) return;
  const float e = eased(t.ease, p);
  switch (t.kind) {
    // At p >= 1 the target is assigned directly, since from + (to - from) can miss it by a
    // rounding error.
    case TweenKind::Move: o->position = p >= 1 ? t.to : t.from + (t.to - t.from) * e; break;
    case TweenKind::Scale: o->scale = p >= 1 ? t.to : t.from + (t.to - t.from) * e; break;
    case TweenKind::Rotate:
      o->rotation = p >= 1 ? t.to.x : t.from.x + (t.to.x - t.from.x) * e;
      break;
    case TweenKind::Alpha:
      // The fade starts from the root's alpha alone, and children receive the same absolute value,
      // losing any alpha differences they had.
      setAlpha(*o, p >= 1 ? t.to.x : t.from.x + (t.to.x - t.from.x) * e, t.includeChildren);
      break;
    case TweenKind::Shake:
      if (p >= 1) {
        o->position = t.from;
      } else {
        const float fall = 1 - p;  // the shake dies down towards its end
        Random jiggle(t.shakeSeed ^
                      static_cast<uint64_t>(std::llround(now * Clock::kGridPerSecond)));
        // Offsets are taken from the resting position, so they never accumulate. With an amount of
        // 10 and p = 0.75, the offset stays within 2.5 either way.
        o->position = t.from + Vec2{jiggle.rangeFloat(-1, 1) * t.to.x * fall,
                                    jiggle.rangeFloat(-1, 1) * t.to.y * fall};
      }
      break;
  }
}

void TweenManager::advance() {
  const double now = clock_.now();
  // Callbacks wait here until the loop ends, because one that starts or stops a tween would change
  // tweens_ and invalidate the iterator.
  std::vector<std::function<void()>> done;
  for (auto it = tweens_.begin(); it != tweens_.end();) {
    Tween& t = *it;
    GameObject* o = t.target.get();
    // A tween whose object is gone is dropped without running its onComplete.
    if (!o || o->destroyed()) {
      it = tweens_.erase(it);
      continue;
    }
    if (!clock_.due(t.startsAt)) {
      ++it;
      continue;
    }
    if (!t.started) {
      t.started = true;
      t.from = current(*o, t.kind);
    }
    const bool finished = clock_.due(t.endsAt);
    const double duration = t.endsAt - t.startsAt;
    // A zero-duration tween is already finished once it starts, so this choice also avoids
    // dividing by zero.
    apply(t,
          finished ? 1.f : static_cast<float>(std::clamp((now - t.startsAt) / duration, 0.0, 1.0)),
          now);
    if (finished) {
      if (t.onComplete) done.push_back(std::move(t.onComplete));
      it = tweens_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& f : done) f();
}

// Matches by address without dereferencing the key. Stopped tweens neither jump to their end value
// nor run onComplete.
void TweenManager::stopAll(const GameObject& obj) {
  std::erase_if(tweens_, [&](const Tween& t) { return t.key == &obj; });
}

void TweenManager::stopAllUnder(const GameObject& root) {
  // A few tweens run at a time, while a card has dozens of objects: each tween climbs to the top
  // rather than each object searching the tweens.
  std::erase_if(tweens_, [&](const Tween& t) {
    for (const GameObject* o = t.target.get(); o; o = o->parent())
      if (o == &root) return true;
    return false;
  });
}

bool TweenManager::isTweening(const GameObject& obj) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.key == &obj; });
}

double TweenManager::firstEndOf(const GameObject& obj) const {
  double best = std::numeric_limits<double>::infinity();
  for (auto& t : tweens_)
    if (t.key == &obj) best = std::min(best, t.endsAt);
  return best;
}

namespace {
// Whether a started tween's end must be a frame of its own (see nextDue).
template <class T>
bool endNeedsAFrame(const T& t) {
  return t.kind == TweenKind::Shake || static_cast<bool>(t.onComplete);
}
}  // namespace

// For a tween made at 10 with delay 1 and duration 2, this gives 11 until it starts, then 13 if it
// has a callback, otherwise nothing.
double TweenManager::nextDue() const {
  double best = std::numeric_limits<double>::infinity();
  for (auto& t : tweens_) {
    if (!t.started)
      best = std::min(best, t.startsAt);
    else if (endNeedsAFrame(t))
      best = std::min(best, t.endsAt);
  }
  return best;
}

void TweenManager::finishEndedBy(double t) {
  const double now = clock_.now();
  for (auto it = tweens_.begin(); it != tweens_.end();) {
    Tween& tw = *it;
    // Tweens not yet started are left alone; nextDue() reports their start, so a frame will run
    // for them.
    if (!tw.started || endNeedsAFrame(tw) || !Clock::dueAt(tw.endsAt, t)) {
      ++it;
      continue;
    }
    if (GameObject* o = tw.target.get(); o && !o->destroyed()) apply(tw, 1.f, now);
    it = tweens_.erase(it);
  }
}

}  // namespace ek
