/*
 * Manages the lifetime of coroutine frames and the waits that suspend them. The awaiters record in
 * the shared SequenceState what a suspended sequence waits for; timed and frame waits then go to
 * the engine's queue, while waiting on another sequence only links the two states until stop()
 * releases the waiter.
 */
#include "platform/core/Sequence.h"

#include "platform/core/Engine.h"

namespace platform {

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

void SequenceState::destroyFrame() {
  if (handle) {
    // The handle is cleared before destroying, because destructors of the coroutine's locals may
    // re-enter and must not find a frame to destroy twice.
    auto h = handle;
    handle = nullptr;
    h.destroy();
  }
}

void SequenceHandle::stop() {
  if (!state_ || state_->finished) return;
  state_->finished = true;
  if (state_->running) {
    // Still on the stack: the frame is destroyed once it suspends.
    state_->stopRequested = true;
  } else {
    state_->destroyFrame();
  }
  if (auto parent = state_->waitingParent) {
    state_->waitingParent.reset();
    if (!parent->finished && parent->engine) {
      parent->wait = WaitKind::NextFrame;
      parent->issuedFrame = parent->engine->time().frameCount;
      parent->engine->enqueueWait(parent);
    }
  }
}

void WaitAwaiter::await_suspend(coro::coroutine_handle<SequencePromise> h) {
  auto st = h.promise().state.lock();
  if (!st) return;
  Engine& e = *st->engine;
  st->wait = kind;
  st->issuedFrame = e.time().frameCount;
  // With seconds(0.5) issued at time 2.0, resumeAt becomes 2.5.
  if (kind == WaitKind::Seconds) st->resumeAt = e.time().time + seconds;
  if (kind == WaitKind::UnscaledSeconds) st->resumeAt = e.time().unscaledTime + seconds;
  e.enqueueWait(st);
}

void SequenceAwaiter::await_suspend(coro::coroutine_handle<SequencePromise> h) {
  auto st = h.promise().state.lock();
  if (!st) return;
  st->wait = WaitKind::Sequence;
  target.state()->waitingParent = st;
}

}  // namespace platform
