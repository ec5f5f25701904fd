#include "engine/client.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/prefs.hpp"
#include "engine/web.hpp"

namespace ek {

Client::Client(std::unique_ptr<ClientContext> ctx, SceneBuilder builder)
    : ctx_(std::move(ctx)), builder_(std::move(builder)) {}

Client::~Client() {
  ctx_->room().setReceiver(nullptr);
  scene_.reset();
}

void Client::load() {
  ctx_->room().setReceiver(nullptr);
  scene_.reset();
  scene_ = std::make_unique<Scene>(*ctx_);
  ctx_->room().setReceiver(scene_.get());
  ctx_->clearReloadRequest();
  scene_->guarded("scene build", nullptr, [&] { builder_(*scene_); });
  scene_->flush();
}

void Client::frame(double dt) {
  if (!scene_) load();
  if (frameObserver) frameObserver(dt);
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);
  // A frame that stands for several (skipped idle frames, a replay of them, a slow frame in
  // the window) first lands the tweens that ended by the last frame it stands for, as that
  // frame would have landed them; a frame of one step finds nothing to land.
  constexpr double kStep = 1.0 / Clock::kGridPerSecond;
  if (dt > 1.5 * kStep) {
    playSkippedFrames(dt);
    scene_->tweens().finishEndedBy(ctx_->clock.after(dt - kStep));
  }
  ctx_->clock.advance(dt);
  if (beforeFrame) beforeFrame();
  // Replies and remote calls arrive between frames, on this thread.
  scene_->guarded("web reply", nullptr, [&] { ctx_->web().poll(); });
  scene_->guarded("room", nullptr, [&] { ctx_->room().poll(); });
  scene_->frame();
  if (ctx_->reloadRequested()) load();
}

void Client::playSkippedFrames(double dt) {
  // Only a frame of whole steps stands for frames of the grid (a slow frame of the window
  // does not); the skipped ones come before it, one step apart.
  constexpr double kStep = 1.0 / Clock::kGridPerSecond;
  const long steps = static_cast<long>(dt * Clock::kGridPerSecond + 0.5);
  if (std::abs(dt - static_cast<double>(steps) * kStep) > 1e-9) return;
  Clock& clock = ctx_->clock;
  const Clock before = clock;
  for (long i = 1; i < steps && scene_->frameStepsPending(); ++i) {
    clock.standAt(before.after(static_cast<double>(i) * kStep), static_cast<float>(kStep));
    scene_->runSkippedFrame();
  }
  clock.standAt(before.now(), before.deltaTime());
}

void Client::advance(double seconds, double step) {
  if (step <= 0) step = 1.0 / 60.0;
  double left = seconds;
  // Steps are counted, not summed, so that 60 steps of 1/60 s land on one second.
  const long n = static_cast<long>(std::floor(left / step + 1e-9));
  for (long i = 0; i < n; ++i) frame(step);
  const double rest = seconds - static_cast<double>(n) * step;
  if (rest > 1e-9) frame(rest);
}

long Client::framesUntilDue(double due, double step, long limit) const {
  // Nothing waits: the longest frame allowed (an infinite time has no frame count).
  if (!(due < std::numeric_limits<double>::infinity())) return limit;
  const Clock& clock = ctx_->clock;
  auto dueAfter = [&](long k) {
    return Clock::dueAt(due, clock.after(static_cast<double>(k) * step));
  };
  // A guess from the distance, then corrected with the very test the frames will apply, so
  // the frame chosen is the first one that a run of every frame finds due.
  const double guess = std::ceil((due - clock.now()) / step);
  long k = guess <= 1 ? 1 : guess >= static_cast<double>(limit) ? limit : static_cast<long>(guess);
  while (k > 1 && dueAfter(k - 1)) --k;
  while (k < limit && !dueAfter(k)) ++k;
  return k;
}

void Client::advanceFast(double seconds, double step, double maxStep) {
  if (step <= 0) step = 1.0 / 60.0;
  const long total = static_cast<long>(std::floor(seconds / step + 1e-9));
  skipIdleFrames(total, step, maxStep, true);
  const double rest = seconds - static_cast<double>(total) * step;
  if (rest > 1e-9) frame(rest);
}

void Client::advanceFastTo(double until, double step, double maxStep) {
  if (step <= 0) step = 1.0 / 60.0;
  const long total = static_cast<long>(std::floor((until - ctx_->clock.now()) / step + 1e-9));
  if (total > 0) skipIdleFrames(total, step, maxStep, false);
}

void Client::skipIdleFrames(long total, double step, double maxStep, bool endOnAFrame) {
  const long maxFrames = std::max(1L, static_cast<long>(maxStep / step + 1e-9));
  long done = 0;
  while (done < total) {
    if (!scene_) load();
    // Whether the very next frame is due is all the count needs once something is due by it,
    // and then the count is that one frame.
    const double first = ctx_->clock.after(step);
    const double due = scene_->nextDueTime(first);
    const long left = total - done;
    const long frames =
        Clock::dueAt(due, first) ? 1 : framesUntilDue(due, step, std::min(maxFrames, left));
    // The stretch's last frame, run only because the stretch ends there, is left to the next
    // stretch: nothing is due in it, so running it or not changes nothing.
    if (!endOnAFrame && frames == left &&
        !Clock::dueAt(due, ctx_->clock.after(static_cast<double>(frames) * step)))
      return;
    frame(static_cast<double>(frames) * step);
    done += frames;
  }
}

}  // namespace ek
