#pragma once
// The client's virtual clock. Game code reads time and the frame's delta only from here.
//
// Every elapsed time in the game is measured from now(): a deadline or a start time is kept
// as a clock time, and what is left or gone is its difference with now(). Summing frame
// deltas instead would make the result depend on how the time was cut into frames, and bulk
// simulation cuts it differently (see Client::advanceFast).
#include <cmath>
#include <cstdint>

namespace ek {

class Clock {
 public:
  /// Seconds of virtual time since the client started.
  double now() const { return now_; }
  /// Length of the current frame in seconds (for looks only: never sum it into a time).
  float deltaTime() const { return dt_; }
  uint64_t frame() const { return frame_; }
  /// Starts a new frame `dt` seconds after the last one (dt below 0 counts as 0).
  void advance(double dt) {
    if (dt < 0) dt = 0;
    now_ = after(dt);
    dt_ = static_cast<float>(dt);
    ++frame_;
  }
  /// Shows the time of a frame that a frame standing for several skips, while its frame steps
  /// run (Client::frame), and then the time before it again; the count of frames stays.
  void standAt(double t, float dt) {
    now_ = t;
    dt_ = dt;
  }
  /// The time a frame of `dt` seconds starting now would show: frames of fixed steps land on
  /// the 1/60 s grid; summed steps would drift off it by rounding, and one jump of thirty steps
  /// would drift differently from thirty single steps. Snapping makes a time on the grid the
  /// same number whichever way it was reached, so waits that fall due together keep their
  /// order in every run.
  double after(double dt) const {
    const double t = now_ + (dt < 0 ? 0 : dt);
    const double ticks = t * kGridPerSecond;
    // Asked several times a frame. For a time from 0 on, the tick below ticks + 0.5 is the
    // nearest one whenever ticks lies within the snapping distance of a tick, which is all
    // that is used, and it costs no call into the maths library.
    const double nearest = ticks >= 0 && ticks < 1e15
                               ? static_cast<double>(static_cast<int64_t>(ticks + 0.5))
                               : std::round(ticks);
    return std::abs(ticks - nearest) < 1e-6 ? nearest / kGridPerSecond : t;
  }
  /// Whether a moment `at` is due at clock time `t`: the one rule for every wait, tween end
  /// and due hint, so that bulk simulation picks exactly the frame a run of every frame meets.
  /// The slack absorbs the rounding of a time computed as a start plus a duration.
  static bool dueAt(double at, double t) { return at <= t + kDueSlack; }
  /// Whether `at` is due now.
  bool due(double at) const { return dueAt(at, now_); }

  static constexpr double kGridPerSecond = 60.0;
  static constexpr double kDueSlack = 1e-7;

 private:
  double now_ = 0;
  float dt_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace ek
