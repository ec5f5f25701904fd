#pragma once
// Resumes waiting sequences when their time comes. One scheduler per scene; it reads the
// client's virtual clock and never the wall clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "engine/sequence.hpp"

namespace ek {

class Clock;
class Log;

class Scheduler {
 public:
  Scheduler(const Clock& clock, Log& log) : clock_(clock), log_(log) {}
  ~Scheduler();

  /// Starts a sequence for its owner and runs it up to its first wait. Returns its state.
  std::shared_ptr<SequenceState> start(Behaviour* owner, Task task, std::string name);
  /// Stops a sequence: it is never resumed again. Safe to call from inside the sequence itself.
  void stop(const std::shared_ptr<SequenceState>& s);

  void resumeAt(SequenceState* s, double time);
  void resumeNextFrame(SequenceState* s, std::function<double()> notBefore = {});
  void resumeWhen(SequenceState* s, std::function<bool()> done);

  /// Resumes every sequence that is due at the clock's current time.
  void runDue();
  /// The earliest time a wait falls due; +inf when none. Frame waits count as "now" unless they
  /// say when they may first find something new, conditions always do. Drops the entries of
  /// stopped sequences that lie first in line, so they ask for no frame.
  double nextDueTime();
  size_t waitingCount() const { return timed_.size() + nextFrame_.size() + conditions_.size(); }
  double now() const;

 private:
  struct Timed {
    double at;
    uint64_t order;
    std::weak_ptr<SequenceState> s;
    bool operator>(const Timed& o) const { return at != o.at ? at > o.at : order > o.order; }
  };
  struct Condition {
    std::weak_ptr<SequenceState> s;
    std::function<bool()> done;
  };
  void resume(const std::shared_ptr<SequenceState>& s);
  std::weak_ptr<SequenceState> weakOf(SequenceState* s);

  const Clock& clock_;
  Log& log_;
  std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>> timed_;
  struct FrameWait {
    std::weak_ptr<SequenceState> s;
    std::function<double()> notBefore;
  };
  std::vector<FrameWait> nextFrame_;
  std::vector<FrameWait> resuming_;  // the frame waits being resumed; empty between frames
  std::vector<Condition> conditions_;
  uint64_t order_ = 0;
  uint64_t nextId_ = 1;
};

}  // namespace ek
