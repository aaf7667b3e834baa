#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/TweenCore.h"

namespace platform {

// The shared state behind a Timeline: tweens and callbacks placed at times on one timeline that
// plays (and loops, and is eased) as a whole.
class TimelineCore final : public TweenCore {
 public:
  TimelineCore();

  float loopDuration() const override { return duration_; }

  // Each returns false (and changes nothing) when the child cannot be taken: none, killed,
  // already inside a sequence, this sequence itself or one of its parents, or the sequence
  // has begun playing.
  bool insert(float time, const std::shared_ptr<TweenCore>& child);
  bool append(const std::shared_ptr<TweenCore>& child);
  bool join(const std::shared_ptr<TweenCore>& child);
  bool prepend(const std::shared_ptr<TweenCore>& child);
  bool insertCallback(float time, std::function<void()> callback);
  bool appendInterval(float seconds);
  bool prependInterval(float seconds);

  void rewind(bool applyStart) override;
  void setOuterIncrement(int loopsDone) override;
  // Whether a target of this sequence or of a tween inside it is `key`.
  bool involves(const Object* key) const;

 protected:
  void startup() override {}
  void apply(float local, int loopIndex) override;
  void beginLoop(int loopIndex) override;

 private:
  struct Item {
    float start = 0.0f;
    std::shared_ptr<TweenCore> tween;  // or
    std::function<void()> callback;
  };
  bool canTake(const std::shared_ptr<TweenCore>& child) const;
  void adopt(const std::shared_ptr<TweenCore>& child);
  void place(Item item);
  void playTo(float time);
  void rewindChildren(bool applyStart);

  std::vector<Item> items_;  // by start time, ties in insertion order
  float duration_ = 0.0f;
  float lastStart_ = 0.0f;  // where join() places the next child
  float cursor_ = -1.0f;    // sequence time reached; below 0 before anything played
};

}  // namespace platform
