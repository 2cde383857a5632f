#pragma once
// Routines are C++20 coroutines owned by a component. A routine runs
// synchronously up to its first co_await when started, then the scene
// resumes it when its wait is over. It stops when stopped by handle, when its
// component stops all, or when its object is deactivated or destroyed.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

enum class WaitKind { None, NextFrame, Scaled, Realtime, EndOfFrame, Until };

struct RoutineState;

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    long long suspendedFrame = -1;
    std::function<bool()> until;
    RoutineState* state = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// What the scene keeps of a started routine.
struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  bool running = false;  // inside resume: destroying the frame must wait
  bool stopped = false;
  bool done = false;
  ~RoutineState() {
    if (handle) handle.destroy();
  }
};

// A handle to a started routine; empty handles are harmless to stop.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const {
    auto s = state_.lock();
    return s && !s->stopped && !s->done;
  }
  explicit operator bool() const { return IsRunning(); }
  std::shared_ptr<RoutineState> Lock() const { return state_.lock(); }
  void Reset() { state_.reset(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

namespace detail {
// Set by the scene while it resumes routines, so awaiters know the clocks.
struct RoutineClock {
  double scaledNow = 0;
  double realNow = 0;
  long long frame = 0;
};
RoutineClock& CurrentRoutineClock();
}  // namespace detail

// g++ 12 destroys the temporaries of a co_await expression twice, so a
// predicate that owns something (a shared or weak pointer, a handle) is made
// into a named awaiter first and then awaited:
//   auto started = WaitUntil([job] { return job->done(); });
//   co_await started;
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept {
    return kind == WaitKind::Until && until && until();
  }
  void await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    auto& clock = detail::CurrentRoutineClock();
    p.wait = kind;
    p.suspendedFrame = clock.frame;
    p.until = until;
    if (kind == WaitKind::Scaled) p.resumeAt = clock.scaledNow + seconds;
    if (kind == WaitKind::Realtime) p.resumeAt = clock.realNow + seconds;
  }
  void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return {WaitKind::Scaled, seconds, {}}; }
inline WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds, {}}; }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
// Waits until another routine has finished or been stopped.
inline WaitAwaiter WaitFor(RoutineHandle other) {
  return {WaitKind::Until, 0, [other] { return !other.IsRunning(); }};
}

}  // namespace engine
