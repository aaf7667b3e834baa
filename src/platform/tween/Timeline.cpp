/*
 * Gives callers a chainable handle for building a sequence. Each call forwards to the shared
 * TimelineCore, which decides whether the addition is allowed, and a refusal becomes a warning
 * through the manager. A handle without a core ignores the calls, and the chain continues in every
 * case.
 */
#include "platform/tween/Timeline.h"

#include "platform/tween/TimelineCore.h"
#include "platform/tween/TweenManager.h"

namespace platform {

Timeline::Timeline(std::shared_ptr<TimelineCore> core) : Tween(std::move(core)) {}

// The cast is unchecked: it relies on core_ having come in through the constructor that takes a
// TimelineCore.
TimelineCore* Timeline::timeline() const { return static_cast<TimelineCore*>(core_.get()); }

void Timeline::refused(const char* what) const {
  if (core_ && core_->manager) {
    core_->manager->reportWarning(std::string("Sequence refused ") + what +
                                  ": the tween cannot be taken or the sequence already plays");
  }
}

Timeline& Timeline::append(const Tween& tween) {
  if (timeline() && !timeline()->append(tween.shared())) refused("append");
  return *this;
}

Timeline& Timeline::join(const Tween& tween) {
  if (timeline() && !timeline()->join(tween.shared())) refused("join");
  return *this;
}

Timeline& Timeline::insert(float time, const Tween& tween) {
  if (timeline() && !timeline()->insert(time, tween.shared())) refused("insert");
  return *this;
}

Timeline& Timeline::prepend(const Tween& tween) {
  if (timeline() && !timeline()->prepend(tween.shared())) refused("prepend");
  return *this;
}

Timeline& Timeline::appendInterval(float seconds) {
  // Negative or non-finite seconds are refused, whereas insert() moves such a time to 0.
  if (timeline() && !timeline()->appendInterval(seconds)) refused("an interval");
  return *this;
}

Timeline& Timeline::prependInterval(float seconds) {
  if (timeline() && !timeline()->prependInterval(seconds)) refused("an interval");
  return *this;
}

Timeline& Timeline::appendCallback(std::function<void()> callback) {
  // Appending a callback is an insert at the current loop duration, so it adds no length.
  if (timeline() && !timeline()->insertCallback(timeline()->loopDuration(), std::move(callback))) {
    refused("a callback");
  }
  return *this;
}

Timeline& Timeline::insertCallback(float time, std::function<void()> callback) {
  if (timeline() && !timeline()->insertCallback(time, std::move(callback))) refused("a callback");
  return *this;
}

}  // namespace platform
