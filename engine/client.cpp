#include "engine/client.hpp"

#include <algorithm>
#include <cmath>

#include "engine/prefs.hpp"
#include "engine/web.hpp"

namespace ek {

Client::Client(std::unique_ptr<ClientContext> ctx, SceneBuilder builder) : ctx_(std::move(ctx)), builder_(std::move(builder)) {}

Client::~Client() {
  ctx_->room().setReceiver(nullptr);
  scene_.reset();
}

void Client::load() {
  ctx_->room().setReceiver(nullptr);
  scene_.reset();
  scene_ = std::make_unique<Scene>(*ctx_);
  ctx_->room().setReceiver(scene_.get());
  reloadRequested_ = false;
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
  if (reloadRequested_) load();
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

void Client::advanceFast(double seconds, double maxStep) {
  const double end = ctx_->clock.now() + seconds;
  while (ctx_->clock.now() < end - 1e-9) {
    double next = std::min(scene_ ? scene_->scheduler().nextDueTime() : end, end);
    if (scene_) next = std::min(next, ctx_->clock.now() + scene_->tweens().nextEnd());
    double dt = std::clamp(next - ctx_->clock.now(), 1.0 / 60.0, maxStep);
    dt = std::min(dt, end - ctx_->clock.now());
    frame(dt);
  }
}

}  // namespace ek
