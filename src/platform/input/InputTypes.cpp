/*
 * Queues pointer events as they arrive and lets emit turn them into at most one touch per frame.
 * emit stops at the first event that would need a second phase change and leaves the rest in
 * pending_, so fast taps spread over several frames instead of being lost.
 */
#include "platform/input/InputTypes.h"

namespace platform {

void PointerTracker::press(glm::vec2 p) { pending_.push_back({0, p}); }
void PointerTracker::move(glm::vec2 p) { pending_.push_back({1, p}); }
void PointerTracker::release(glm::vec2 p) { pending_.push_back({2, p}); }
void PointerTracker::cancel() { pending_.push_back({3, position_}); }

void PointerTracker::emit(int fingerId, InputFrame& frame, bool asMouse) {
  bool began = false, ended = false, canceled = false;
  size_t consumed = 0;
  for (; consumed < pending_.size(); ++consumed) {
    const Event& e = pending_[consumed];
    if (e.kind == 0) {
      if (held_ || began) break;  // a second press waits for the next frame
      held_ = true;
      began = true;
      position_ = e.p;
      reported_ = e.p;
    } else if (e.kind == 1) {
      position_ = e.p;
    } else {
      // A release or cancel with nothing held is dropped, yet still leaves the queue.
      if (!held_) continue;
      position_ = e.p;
      if (began) {
        // Keep the release for the next frame so "began" and "ended" are both seen.
        break;
      }
      held_ = false;
      ended = e.kind == 2;
      canceled = e.kind == 3;
      // Stopping here means a press queued behind this release begins in the next frame.
      ++consumed;
      break;
    }
  }
  pending_.erase(pending_.begin(), pending_.begin() + long(consumed));

  if (asMouse) {
    frame.mousePosition = position_;
    frame.mousePressed = frame.mousePressed || began;
    frame.mouseReleased = frame.mouseReleased || ended || canceled;
    frame.mouseHeld = frame.mouseHeld || held_;
  }
  // A hovering mouse ends here: its position was updated, but it makes no touch.
  if (!began && !ended && !canceled && !held_) return;
  Touch t;
  t.fingerId = fingerId;
  t.position = position_;
  // Measured from the last emitted position, so moves within a frame add up: from x 10, moves to
  // 12 and 15 give 5.
  t.deltaPosition = began ? glm::vec2(0.0f) : position_ - reported_;
  if (began)
    t.phase = TouchPhase::Began;
  else if (ended)
    t.phase = TouchPhase::Ended;
  else if (canceled)
    t.phase = TouchPhase::Canceled;
  else
    t.phase = position_ != reported_ ? TouchPhase::Moved : TouchPhase::Stationary;
  reported_ = position_;
  frame.touches.push_back(t);
}

}  // namespace platform
