#pragma once
// One game client: its context, its current scene and the builder that makes the scene.
// A reload (the end of a match, a restart) rebuilds the scene at the end of the frame and
// keeps the context.
#include <functional>
#include <memory>

#include "engine/context.hpp"
#include "engine/scene.hpp"

namespace ek {

class Client {
 public:
  using SceneBuilder = std::function<void(Scene&)>;
  Client(std::unique_ptr<ClientContext> ctx, SceneBuilder builder);
  ~Client();

  ClientContext& ctx() { return *ctx_; }
  Scene& scene() { return *scene_; }

  /// Builds the first scene (or rebuilds at once).
  void load();
  /// Rebuilds the scene after the current frame ends.
  void requestReload() { ctx_->requestReload(); }

  /// Runs one frame of dt seconds: services' deliveries, then the scene's frame.
  void frame(double dt);
  /// Runs frames of `step` seconds until `seconds` of virtual time have passed (the last frame
  /// is shorter when needed).
  void advance(double seconds, double step = 1.0 / 60.0);
  /// Like advance, but skips the frames in which nothing is due, for bulk simulation. Frames
  /// still fall on the grid of `step` seconds, so every wait, tween end and timer threshold is
  /// met in the same frame as a run of advance(seconds, step); a frame covers at most maxStep.
  void advanceFast(double seconds, double step = 1.0 / 60.0, double maxStep = 1.0);

  /// Called at the start of every frame, after the clock moved (timers that need no scene).
  std::function<void()> beforeFrame;

 private:
  std::unique_ptr<ClientContext> ctx_;
  SceneBuilder builder_;
  std::unique_ptr<Scene> scene_;
};

}  // namespace ek
