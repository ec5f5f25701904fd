#include "apps/common/finger.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/clock.hpp"
#include "engine/context.hpp"
#include "engine/scene.hpp"
#include "engine/scheduler.hpp"
#include "engine/tween.hpp"
#include "match/ruleTerms.hpp"
#include "presentation/Deck_Arranger.hpp"

namespace emberkin {

using namespace terms;

namespace {
// Resumes a sequence at the clock time `at`, as a wait that ends then resumes it.
struct ResumeAt {
  double at;
  bool await_ready() const noexcept { return false; }
  void await_suspend(ek::Task::Handle h) {
    ek::SequenceState* s = h.promise().state;
    s->resumePoint = h;
    s->scheduler->resumeAt(s, at);
  }
  void await_resume() const noexcept {}
};

// A drag and the pause after it; `pressed` is what the press reaches when the caller knows it
// already.
ek::Task drag(ek::Scene& scene, bool pressKnown, ek::GameObject* pressed, ek::Vec2 from,
              ek::Vec2 to, double pause) {
  auto& in = scene.input();
  if (pressKnown)
    in.downOn(pressed, from, 0);
  else
    in.down(from, 0);
  co_await ek::nextFrame();
  if (scene.ctx().settings.shortDrags) {
    // The release moves the pointer to the target first, which starts the drag and carries the
    // card there in one step, then drops it: the handlers meet the same calls in the same order.
    in.up(to);
    // Short drags are bulk simulation's, whose frames are 1/60 s apart: the frame after the
    // release, where the drag ends and the pause begins, falls one step on. The pause is timed
    // from there at once, so that frame is not asked for by the finger alone (it would only
    // have started the pause).
    const ek::Clock& clock = scene.ctx().clock;
    co_await ResumeAt{clock.after(1.0 / ek::Clock::kGridPerSecond) + pause};
    co_return;
  }
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    in.move(from + (to - from) * (static_cast<float>(i) / kSteps));
    co_await ek::nextFrame();
  }
  in.up(to);
  co_await ek::nextFrame();
  co_await ek::wait(pause);
}
}  // namespace

ek::Task fingerDragThenPause(ek::Scene& scene, ek::Vec2 from, ek::Vec2 to, double pause) {
  return drag(scene, false, nullptr, from, to, pause);
}

ek::Task fingerDragThenPause(ek::Scene& scene, ek::GameObject& pressed, ek::Vec2 from, ek::Vec2 to,
                             double pause) {
  return drag(scene, true, &pressed, from, to, pause);
}

ek::Task fingerTap(ek::Scene& scene, ek::Vec2 at) {
  auto& in = scene.input();
  in.down(at, 0);
  co_await ek::nextFrame();
  in.up(at);
}

namespace {
enum class Unrest { None, Tweens, FrameByFrame };

// The walk behind boardAtRest. What settles a frame at a time (a card arriving over another, a
// hand closing a gap) ends it at once; a card still tweening is passed to `moving`, which ends
// the walk by returning false.
template <class Moving>
Unrest unrestOf(ek::Scene& scene, ek::ClientContext& c, std::string_view side, Moving&& moving) {
  const ek::TweenManager& tweens = scene.tweens();
  Unrest found = Unrest::None;
  for (const SlotList* list :
       {&friendlyHand(c, side), &friendlyBattlefield(c, side), &enemyBattlefield(c, side)}) {
    // The slots of a list stand under one arranger, which need be asked only once.
    const ek::GameObject* askedParent = nullptr;
    for (const auto& ref : *list) {
      ek::GameObject* slot = ref.get();
      if (!slot) continue;
      if (slot->childCount() > 1) return Unrest::FrameByFrame;  // a card arriving over another
      // Most of the time nothing on the board tweens at all.
      if (ek::GameObject* card = tweens.count() != 0 ? cardOfSlot(slot) : nullptr;
          card && tweens.isTweening(*card)) {
        found = Unrest::Tweens;
        if (!moving(*card)) return found;
      }
      ek::GameObject* parent = slot->parent();
      if (!parent || parent == askedParent) continue;
      if (auto* arranger = parent->get<Deck_Arranger>(); arranger && arranger->hasGap())
        return Unrest::FrameByFrame;
      askedParent = parent;
    }
  }
  return found;
}

// When the board may first be found at rest: while only cards' tweens keep it moving, not before
// the first of them ends, since nothing else changes in the frames bulk simulation skips;
// otherwise the next frame.
double restsNotBefore(ek::Scene& scene, ek::ClientContext& c, std::string_view side) {
  double first = std::numeric_limits<double>::infinity();
  const Unrest unrest = unrestOf(scene, c, side, [&](const ek::GameObject& card) {
    first = std::min(first, scene.tweens().firstEndOf(card));
    return true;
  });
  const double now = c.clock.now();
  return unrest == Unrest::Tweens ? std::max(now, first) : now;
}
}  // namespace

bool boardAtRest(ek::Scene& scene, ek::ClientContext& c, std::string_view side) {
  return unrestOf(scene, c, side, [](const ek::GameObject&) { return false; }) == Unrest::None;
}

ek::Task untilBoardAtRest(ek::Scene& scene, ek::ClientContext& c, std::string side) {
  // Three seconds: 180 frames of a sixtieth.
  const double giveUpAt = c.clock.after(3.0);
  while (!boardAtRest(scene, c, side) && !c.clock.due(giveUpAt))
    co_await ek::nextFrame(
        [&] { return std::min(giveUpAt, restsNotBefore(scene, c, side)); });
}

}  // namespace emberkin
