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
  void requestReload() { reloadRequested_ = true; }
  bool reloadPending() const { return reloadRequested_; }

  /// Runs one frame of dt seconds: services' deliveries, then the scene's frame.
  void frame(double dt);
  /// Runs frames of `step` seconds until `seconds` of virtual time have passed (the last frame
  /// is shorter when needed).
  void advance(double seconds, double step = 1.0 / 60.0);
  /// Like advance, but a frame may jump to the next moment a sequence, tween or timer is due
  /// (never further than maxStep), for bulk simulation.
  void advanceFast(double seconds, double maxStep);

  /// Called at the start of every frame, after the clock moved (timers that need no scene).
  std::function<void()> beforeFrame;

 private:
  std::unique_ptr<ClientContext> ctx_;
  SceneBuilder builder_;
  std::unique_ptr<Scene> scene_;
  bool reloadRequested_ = false;
};

}  // namespace ek
