/*
 * Drives coroutine sequences from one wait to the next. Starting a sequence runs it at once until
 * it suspends; the awaiters at the end of the file then record its resume point and park it in a
 * time-ordered queue, a next-frame list or a list of polled conditions. Each frame, runDue serves
 * these in that order, and nextDueTime tells bulk simulation how far it may skip. The queues hold
 * weak references, so a wait doesn't keep its sequence alive.
 */
#include "engine/scheduler.hpp"

#include <algorithm>
#include <limits>

#include "engine/behaviour.hpp"
#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"

namespace ek {

Scheduler::~Scheduler() = default;

double Scheduler::now() const { return clock_.now(); }

std::shared_ptr<SequenceState> Scheduler::start(Behaviour* owner, Task task, std::string name) {
  auto s = std::make_shared<SequenceState>();
  s->scheduler = this;
  s->owner = owner;
  s->top = task.release();
  s->name = std::move(name);
  s->id = nextId_++;
  if (!s->top) return nullptr;
  s->top.promise().state = s.get();
  s->resumePoint = s->top;
  // Listed before the first resume, because a sequence that finishes without waiting is erased
  // from this list in resume(); adding it afterwards would leave a dead entry.
  owner->sequences_.push_back(s);
  resume(s);
  return s;
}

void Scheduler::stop(const std::shared_ptr<SequenceState>& s) {
  if (!s->alive) return;
  s->alive = false;
  s->owner = nullptr;  // the owner has already let go of it
  // A sequence that stops itself (or deactivates its own object) is still on the stack:
  // its frame is destroyed once it has suspended, in resume().
  if (!s->running) s->destroyFrame();
}

std::weak_ptr<SequenceState> Scheduler::weakOf(SequenceState* s) { return s->weak_from_this(); }

void Scheduler::resumeAt(SequenceState* s, double time) {
  // The running order breaks ties: two waits due at 2.0 resume in the order they were registered.
  timed_.push({time, order_++, weakOf(s)});
}

void Scheduler::resumeNextFrame(SequenceState* s, std::function<double()> notBefore) {
  nextFrame_.push_back({weakOf(s), std::move(notBefore)});
}

void Scheduler::resumeWhen(SequenceState* s, std::function<bool()> done) {
  conditions_.push_back({weakOf(s), std::move(done)});
}

void Scheduler::resume(const std::shared_ptr<SequenceState>& s) {
  if (!s->alive || !s->resumePoint) return;
  // Cleared before the coroutine runs, since its next wait writes a new resume point that must
  // survive the call.
  auto h = std::exchange(s->resumePoint, {});
  s->running = true;
  h.resume();
  s->running = false;
  const bool finished = s->top && s->top.done();
  if (finished && s->top.promise().error) {
    try {
      std::rethrow_exception(s->top.promise().error);
    } catch (const std::exception& e) {
      std::string where = s->owner ? std::string(s->owner->typeName()) : "sequence";
      if (s->owner && s->owner->object_) where += " on '" + s->owner->object_->name + "'";
      log_.error(where + (s->name.empty() ? "" : " (" + s->name + ")") + ": " + e.what());
    } catch (...) {
      log_.error("sequence " + s->name + ": unknown exception");
    }
  }
  if (finished || !s->alive) {
    // Callers pass their own shared pointer, so dropping the owner's entry can't free the state
    // while it is still used here.
    if (s->alive && s->owner) std::erase(s->owner->sequences_, s);
    s->alive = false;
    s->owner = nullptr;
    s->destroyFrame();
  }
}

void Scheduler::runDue() {
  // Frame waits registered during this pass resume next frame. The two lists trade places, so
  // that neither is made anew each frame.
  std::vector<FrameWait>& frameWaiters = resuming_;
  frameWaiters.clear();  // left over only if a resumption threw
  frameWaiters.swap(nextFrame_);
  while (!timed_.empty() && clock_.due(timed_.top().at)) {
    // Copied and popped before resuming, because the sequence may push a new timed wait and change
    // the top.
    auto w = timed_.top().s;
    timed_.pop();
    if (auto s = w.lock()) resume(s);
  }
  for (auto& w : frameWaiters)
    if (auto s = w.s.lock()) resume(s);
  frameWaiters.clear();
  if (!conditions_.empty()) {
    // Moved out because a resumed sequence may register another condition; that one is first
    // polled in the next pass.
    auto conds = std::move(conditions_);
    conditions_.clear();
    for (auto& c : conds) {
      auto s = c.s.lock();
      if (!s || !s->alive) continue;
      bool ready = false;
      try {
        ready = c.done();
      } catch (const std::exception& e) {
        log_.error(std::string("wait condition: ") + e.what());
        stop(s);
        continue;
      }
      if (ready)
        resume(s);
      else
        conditions_.push_back(std::move(c));
    }
  }
}

namespace {
bool stopped(const std::weak_ptr<SequenceState>& w) {
  auto s = w.lock();
  return !s || !s->alive;
}
}  // namespace

// With the clock at 10, a timed wait at 12 and a frame wait allowed from 11.5 give 11.5; a frame
// wait allowed from 9.8 gives 10.
double Scheduler::nextDueTime() {
  const double now = clock_.now();
  if (!conditions_.empty()) return now;
  // A stopped sequence's timed wait stays queued until its time; first in line it would ask
  // for a frame in which nothing resumes.
  while (!timed_.empty() && stopped(timed_.top().s)) timed_.pop();
  double t = timed_.empty() ? std::numeric_limits<double>::infinity() : timed_.top().at;
  for (auto& w : nextFrame_) {
    if (!w.notBefore) return now;
    if (stopped(w.s)) continue;
    try {
      t = std::min(t, w.notBefore());
    } catch (const std::exception& e) {
      log_.error(std::string("frame wait: ") + e.what());
      return now;
    }
    if (t <= now) return now;
  }
  return t;
}

void WaitSeconds::await_suspend(Task::Handle h) {
  SequenceState* s = h.promise().state;
  s->resumePoint = h;
  // A wait of zero or less still gives up the frame, so a loop of such waits takes one step a
  // frame.
  if (seconds <= 0)
    s->scheduler->resumeNextFrame(s);
  else
    s->scheduler->resumeAt(s, s->scheduler->now() + seconds);
}

void NextFrame::await_suspend(Task::Handle h) {
  SequenceState* s = h.promise().state;
  s->resumePoint = h;
  // The notBefore hint only informs nextDueTime; runDue resumes the sequence at its next pass
  // regardless.
  s->scheduler->resumeNextFrame(s, std::move(notBefore));
}

void WaitUntil::await_suspend(Task::Handle h) {
  SequenceState* s = h.promise().state;
  s->resumePoint = h;
  s->scheduler->resumeWhen(s, std::move(done));
}

}  // namespace ek
