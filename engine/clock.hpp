#pragma once
// The client's virtual clock. Game code reads time and the frame's delta only from here.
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
    dt_ = static_cast<float>(dt);
    ++frame_;
  }

 private:
  double now_ = 0;
  float dt_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace ek
