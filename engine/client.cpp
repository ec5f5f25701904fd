#include "engine/client.hpp"

#include <algorithm>
#include <cmath>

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
  ctx_->clock.advance(dt);
  if (beforeFrame) beforeFrame();
  // Replies and remote calls arrive between frames, on this thread.
  scene_->guarded("web reply", nullptr, [&] { ctx_->web().poll(); });
  scene_->guarded("room", nullptr, [&] { ctx_->room().poll(); });
  scene_->frame();
  if (ctx_->reloadRequested()) load();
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

void Client::advanceFast(double seconds, double step, double maxStep) {
  if (step <= 0) step = 1.0 / 60.0;
  const long maxFrames = std::max(1L, static_cast<long>(maxStep / step + 1e-9));
  const long total = static_cast<long>(std::floor(seconds / step + 1e-9));
  long done = 0;
  while (done < total) {
    if (!scene_) load();
    // The frame in which the next due moment is first reached on the step grid.
    const double due = scene_->nextDueTime() - ctx_->clock.now();
    long frames = due <= step ? 1 : static_cast<long>(std::ceil(due / step - 1e-6));
    frames = std::clamp(frames, 1L, std::min(maxFrames, total - done));
    frame(static_cast<double>(frames) * step);
    done += frames;
  }
  const double rest = seconds - static_cast<double>(total) * step;
  if (rest > 1e-9) frame(rest);
}
}  // namespace ek
