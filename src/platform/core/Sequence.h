#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence doBlink() {
//     co_await seconds(0.5f);
//     co_await endOfFrame();
//   }
//   startSequence(doBlink());
//
// A sequence runs synchronously up to its first wait. It ends when its owner's object is
// deactivated or the owner destroyed (disabling the component does not end it), or through its
// handle.

#include <exception>
#include <memory>

#include "platform/core/Coroutine.h"

namespace platform {

class Component;
class Engine;

enum class WaitKind {
  None,
  NextFrame,
  EndOfFrame,
  NextPhysicsStep,
  Seconds,
  UnscaledSeconds,
  Sequence
};

struct SequenceState;

struct SequencePromise;

class Sequence {
 public:
  using promise_type = SequencePromise;
  Sequence() = default;
  explicit Sequence(coro::coroutine_handle<SequencePromise> h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  coro::coroutine_handle<SequencePromise> release() {
    auto h = handle_;
    handle_ = nullptr;
    return h;
  }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  coro::coroutine_handle<SequencePromise> handle_;
};

// Shared between the scheduler, the owner and any handles.
struct SequenceState {
  coro::coroutine_handle<SequencePromise> handle;
  Component* owner = nullptr;
  Engine* engine = nullptr;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0.0;
  int64_t issuedFrame = 0;
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
  std::shared_ptr<SequenceState> waitingParent;  // resumed when this one finishes
  void destroyFrame();
};

struct SequencePromise {
  std::weak_ptr<SequenceState> state;
  Sequence get_return_object() {
    return Sequence(coro::coroutine_handle<SequencePromise>::from_promise(*this));
  }
  coro::suspend_always initial_suspend() noexcept { return {}; }
  coro::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { exception = std::current_exception(); }
  std::exception_ptr exception;
};

// Stops one sequence; harmless once it has ended.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::shared_ptr<SequenceState> s) : state_(std::move(s)) {}
  void stop();
  bool isRunning() const { return state_ && !state_->finished; }
  explicit operator bool() const { return isRunning(); }
  const std::shared_ptr<SequenceState>& state() const { return state_; }

 private:
  std::shared_ptr<SequenceState> state_;
};

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<SequencePromise> h);
  void await_resume() const noexcept {}
};

// Waits until the next frame's sequence pass.
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame}; }
// Waits until this frame's end (after rendering); issued during the end of a frame, the next one's.
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame}; }
// Waits until after the next physics step.
inline WaitAwaiter nextPhysicsStep() { return {WaitKind::NextPhysicsStep}; }
// Waits t seconds of scaled time; t <= 0 still waits until the next frame.
inline WaitAwaiter seconds(double t) { return {WaitKind::Seconds, t}; }
inline WaitAwaiter unscaledSeconds(double t) { return {WaitKind::UnscaledSeconds, t}; }

// co_await waitFor(handle): resumes when that sequence has ended.
struct SequenceAwaiter {
  SequenceHandle target;
  bool await_ready() const noexcept { return !target.isRunning(); }
  void await_suspend(coro::coroutine_handle<SequencePromise> h);
  void await_resume() const noexcept {}
};
inline SequenceAwaiter waitFor(SequenceHandle h) { return {std::move(h)}; }

}  // namespace platform
