#pragma once
// The client's virtual clock. Game code reads time and the frame's delta only from here.
#include <cmath>
#include <cstdint>

namespace ek {

class Clock {
 public:
  /// Seconds of virtual time since the client started.
  double now() const { return now_; }
  /// Length of the current frame in seconds.
  float deltaTime() const { return dt_; }
  uint64_t frame() const { return frame_; }
  /// Starts a new frame `dt` seconds after the last one (dt below 0 counts as 0).
  void advance(double dt) {
    if (dt < 0) dt = 0;
    now_ += dt;
    // Frames of fixed steps land on the 1/60 s grid; summed steps would drift off it by
    // rounding, and one jump of thirty steps would drift differently from thirty single
    // steps. Snapping makes a time on the grid the same number whichever way it was reached,
    // so waits that fall due together keep their order in every run.
    const double ticks = now_ * kGridPerSecond;
    const double nearest = std::round(ticks);
    if (std::abs(ticks - nearest) < 1e-6) now_ = nearest / kGridPerSecond;
    dt_ = static_cast<float>(dt);
    ++frame_;
  }
  static constexpr double kGridPerSecond = 60.0;

 private:
  double now_ = 0;
  float dt_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace ek
