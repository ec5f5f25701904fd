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
  /// still fall on the grid of `step` seconds, and the frame chosen is the first one in which
  /// a run of advance(seconds, step) would find something due; a frame covers at most maxStep.
  ///
  /// Skipping frames: the rule every behaviour keeps, so that a skipped frame cannot change
  /// the result. A frame is skipped when nothing asked for it; a behaviour asks by what it
  /// registers with the scene:
  ///  - a sequence's wait (co_await wait / nextFrame), a tween's delayed start, a shake's end
  ///    and the end of a tween with a completion step are due by themselves; any other
  ///    tween's end needs no frame: frame() lands it before running a frame that stands for
  ///    several, as the last of them would have;
  ///  - a per-frame update that acts when a time is reached (the turn clock's time-out)
  ///    registers that time with Scene::addDueHint;
  ///  - a per-frame update that changes the state a step a frame, or takes several frames to
  ///    settle, registers "due now" (the hint returns time()) for as long as it has steps left
  ///    (the hit-badge watchdog noticing a showing), or registers its step with
  ///    Scene::addFrameStep: frame() then takes the steps of the frames it skips, each at its
  ///    own frame's time, before the frame runs (the hand's gap closing one slot a frame);
  ///  - a per-frame update that settles in one run (running it again changes nothing) needs no
  ///    hint, as long as what it derives is read by sequences or later frames, not by another
  ///    update earlier in the same frame.
  /// Elapsed time is measured from the clock (a deadline or a start time, compared with
  /// Clock::due), never summed from deltaTime(): frames cut the time differently when some are
  /// skipped. A tween's values between its start and end are for looks: a rule reads where a
  /// tween lands (its end, onComplete), not where it is in a frame that might not have run.
  /// A hint may come early (the frame runs and changes nothing), never late.
  void advanceFast(double seconds, double step = 1.0 / 60.0, double maxStep = 1.0);
  /// Like advanceFast up to clock time `until`, for a caller that looks at the game between
  /// stretches and keeps its own count of time: the frame at `until` runs only when something
  /// is due in it, so the clock may stay at the last frame that ran. The next stretch goes on
  /// from there on the same grid, as if the two were one.
  void advanceFastTo(double until, double step = 1.0 / 60.0, double maxStep = 1.0);

  /// Called at the start of every frame, after the clock moved (timers that need no scene).
  std::function<void()> beforeFrame;
  /// Called with the length of every frame before the clock moves (recording a run).
  std::function<void(double dt)> frameObserver;
  /// Whether a frame is running now: input given inside one comes from the game itself (the
  /// autopilot), input given between frames from outside (a window, the automation interface).
  bool inFrame() const { return inFrame_; }

 private:
  /// How many frames of `step` reach the clock time `due` (at least 1, at most `limit`).
  long framesUntilDue(double due, double step, long limit) const;
  /// Before a frame of `dt` that stands for several of the grid: the frame steps of the frames
  /// it skips (Scene::addFrameStep), each at its frame's time, for as long as one has work.
  void playSkippedFrames(double dt);
  /// Runs the due frames of `total` steps; the last step gets a frame of its own only when
  /// something is due in it or `endOnAFrame`.
  void skipIdleFrames(long total, double step, double maxStep, bool endOnAFrame);

  std::unique_ptr<ClientContext> ctx_;
  SceneBuilder builder_;
  std::unique_ptr<Scene> scene_;
  bool inFrame_ = false;
};

}  // namespace ek
