/*
 * Holds posted callbacks under a mutex until both their time and their frame have come, then runs
 * them outside the lock.
 */
#include "platform/sdk/AnswerQueue.h"

#include "platform/core/Guard.h"

namespace platform {

void AnswerQueue::post(SdkDelay delay, double now, int64_t frame, std::function<void()> answer) {
  if (!delay) return;  // "never": the answer is dropped
  std::lock_guard lock(mutex_);
  items_.push_back({now + *delay, frame + 1, std::move(answer)});
}

void AnswerQueue::deliver(double now, int64_t frame, Logger& logger) {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    std::vector<Item> keep;
    for (auto& it : items_) {
      // The 1e-9 absorbs floating-point rounding, so an answer is not held back a frame over a
      // last-digit difference.
      if (frame >= it.earliestFrame && now + 1e-9 >= it.dueAt) {
        due.push_back(std::move(it.answer));
      } else {
        keep.push_back(std::move(it));
      }
    }
    items_ = std::move(keep);
  }
  // The lock is released by now, so an answer may call post itself without deadlocking.
  for (auto& a : due) guarded(logger, a);
}

size_t AnswerQueue::pending() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace platform
