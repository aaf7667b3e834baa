#pragma once
// Answers of the SDK stand-ins: each is delivered on the main thread, on a frame after the one
// in which it was posted, once its delay has passed. Posting is thread-safe, so a real SDK that
// answers on its own threads can use the same queue.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/sdk/SdkConfig.h"

namespace platform {

class Logger;

class AnswerQueue {
 public:
  // `now` and `frame` are the main thread's clock at the time of posting.
  void post(SdkDelay delay, double now, int64_t frame, std::function<void()> answer);
  // Runs every due answer (guarded) in posting order; answers posted while running wait for a
  // later frame.
  void deliver(double now, int64_t frame, Logger& logger);
  size_t pending() const;

 private:
  struct Item {
    double dueAt;
    int64_t earliestFrame;
    std::function<void()> answer;
  };
  mutable std::mutex mutex_;
  std::vector<Item> items_;
};

}  // namespace platform
