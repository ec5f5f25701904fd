#pragma once
// Timed sequences: C++20 coroutines owned by the behaviour that starts them.
//
//   Task hitAnimation() { show(); co_await wait(0.5); hide(); }
//   startSequence(hitAnimation());
//
// A sequence runs at once up to its first wait. It stops, and is never resumed again, when
// its owner is removed or its object is deactivated or destroyed. Several sequences
// interleave only at their waits. A Task may await another Task, which runs inside it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace ek {

class Scheduler;
class Behaviour;
struct SequenceState;

/// A coroutine that is move-only and owns its frame until it is handed to an owner.
class Task {
 public:
  struct promise_type {
    SequenceState* state = nullptr;        // the top-level sequence this frame runs inside
    std::coroutine_handle<> continuation;  // the Task awaiting this one, if any
    std::exception_ptr error;

    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }

  // Awaiting a Task runs it as a step of the awaiting sequence.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    h_.promise().state = parent.promise().state;
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

/// The bookkeeping of one running top-level sequence.
struct SequenceState : std::enable_shared_from_this<SequenceState> {
  Scheduler* scheduler = nullptr;
  Behaviour* owner = nullptr;
  Task::Handle top;
  std::coroutine_handle<> resumePoint;
  std::string name;
  uint64_t id = 0;
  bool alive = true;
  bool running = false;
  ~SequenceState() { destroyFrame(); }
  void destroyFrame() {
    if (top) {
      auto h = std::exchange(top, {});
      h.destroy();
    }
  }
};

/// Awaitable: resumes the sequence once `seconds` of virtual time have passed (at least one frame).
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};

/// Awaitable: resumes the sequence in the next frame.
///
/// A sequence that polls state once a frame may say when that state could first have changed
/// (`notBefore`, asked before each frame; say "now" when unsure): bulk simulation then skips
/// the frames before that time, in which a run of every frame would only have polled again and
/// found nothing new. The frames that run resume it exactly as they resume any frame wait.
struct NextFrame {
  std::function<double()> notBefore = {};
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};

/// Awaitable: resumes the sequence in the first frame (after this one) in which `done()` is true.
struct WaitUntil {
  std::function<bool()> done;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) { return {seconds}; }
inline NextFrame nextFrame() { return {}; }
inline NextFrame nextFrame(std::function<double()> notBefore) { return {std::move(notBefore)}; }
inline WaitUntil waitUntil(std::function<bool()> done) { return {std::move(done)}; }

}  // namespace ek
