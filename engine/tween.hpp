#pragma once
// Tweens change an object's visual state over time: move, scale, rotate, shake and alpha fade.
// Every tween lands exactly on its end value when its duration has passed. A new tween of the
// same kind on the same object replaces the running one. Destroying an object stops its tweens.
// A tween's start and end are clock times and its progress is read from the clock, so a frame
// that covers a long stretch lands a tween exactly where many short frames would.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"

namespace ek {

class GameObject;
class Random;
class Clock;

enum class TweenKind { Move, Scale, Rotate, Shake, Alpha };
enum class Ease { Linear, InOutQuad, OutQuad, OutBack };

struct TweenOptions {
  float delay = 0;
  Ease ease = Ease::InOutQuad;
  bool includeChildren = true;  // alpha fades reach the whole subtree
  std::function<void()> onComplete = {};
};

class TweenManager {
 public:
  /// Shakes draw from their own stream, seeded from `seed`: how many frames a shake lasts must
  /// never change what the game's own random choices come out as. A shake's offset is a
  /// function of its own draw and the clock's tick, so skipped frames change no later shake.
  explicit TweenManager(const Clock& clock, uint64_t seed);
  ~TweenManager();
  /// Moves the object's local position to `to`.
  void moveTo(GameObject& obj, Vec2 to, float duration, TweenOptions opt = {});
  /// Moves the object so that its world position becomes that of `anchor` (screens to "In"/"Out").
  void moveToObject(GameObject& obj, const GameObject& anchor, float duration,
                    TweenOptions opt = {});
  void scaleTo(GameObject& obj, Vec2 to, float duration, TweenOptions opt = {});
  void rotateTo(GameObject& obj, float degrees, float duration, TweenOptions opt = {});
  /// Shakes the object around its position by up to `amount` and puts it back where it was.
  void shake(GameObject& obj, Vec2 amount, float duration, TweenOptions opt = {});
  /// Fades the sprite, label and texture alpha (of the subtree unless told otherwise) to `alpha`.
  void fadeTo(GameObject& obj, float alpha, float duration, TweenOptions opt = {});

  /// Sets every tween to its value at the clock's time; completion callbacks run after the
  /// values land.
  void advance();
  void stopAll(const GameObject& obj);
  /// Stops the tweens of `root` and of every object below it, as stopAll on each would.
  void stopAllUnder(const GameObject& root);
  bool isTweening(const GameObject& obj) const;
  /// The clock time at which the first of the object's tweens ends; +inf when it has none. Until
  /// then isTweening(obj) stays true whichever frames run.
  double firstEndOf(const GameObject& obj) const;
  size_t count() const { return tweens_.size(); }
  /// The clock time at which something must happen in a frame: a tween starts after its
  /// delay (it takes its start value then), a shake ends (its path depends on the frames), a
  /// tween with a completion callback ends. +inf when none. The end of any other tween needs
  /// no frame of its own: finishEndedBy lands it before the next frame that runs.
  double nextDue() const;
  /// Lands every started tween without a completion callback (shakes aside) that a run of every
  /// frame would have finished by a frame at clock time `t`: it takes its end value and goes,
  /// as advance() would have done then. Frame skipping calls it with the time of the last
  /// skipped frame before running the next one; with nothing skipped it finds nothing to do.
  void finishEndedBy(double t);

 private:
  struct Tween {
    Ref<GameObject> target;
    const GameObject* key;
    TweenKind kind;
    Vec2 from, to;
    double startsAt, endsAt;  // clock times: made now, it runs after its delay
    Ease ease;
    bool includeChildren;
    bool started;
    uint64_t shakeSeed;
    std::function<void()> onComplete;
  };
  void add(GameObject& obj, TweenKind kind, Vec2 to, float duration, TweenOptions&& opt);
  void apply(Tween& t, float progress, double now);
  Vec2 current(GameObject& obj, TweenKind kind) const;

  const Clock& clock_;
  std::unique_ptr<Random> random_;
  std::vector<Tween> tweens_;
};

/// Sets the alpha of an object's sprite, label and texture (and its subtree's when asked).
void setAlpha(GameObject& obj, float alpha, bool includeChildren);
/// The alpha of an object's sprite, else label, else 1.
float alphaOf(const GameObject& obj);

}  // namespace ek
