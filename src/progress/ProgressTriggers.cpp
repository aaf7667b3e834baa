/*
 * Turns provider values into on/off states and one-shot events. The provider and speed triggers
 * poll their provider in update, and their verdicts go through setInRange, which passes on only
 * changes. Composites listen to other triggers, count those in range and set their own state the
 * same way, so one composite can feed another. The sudden-change event stands apart: it has no
 * in-range state and sums movement over time windows.
 */
#include "progress/ProgressTriggers.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "progress/ProgressProvider.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(ProgressTrigger)
MARIONETTE_REGISTER_COMPONENT(CompositeProgressTrigger)
MARIONETTE_REGISTER_COMPONENT(AndProgressTrigger)
MARIONETTE_REGISTER_COMPONENT(OrProgressTrigger)
MARIONETTE_REGISTER_COMPONENT(ProgressProviderTrigger)
MARIONETTE_REGISTER_COMPONENT(ProgressSpeedTrigger)
MARIONETTE_REGISTER_COMPONENT(TriggerEventOnSuddentProgressChange)

void ProgressTrigger::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
  v("inRange", inRange);
}

void ProgressTrigger::setInRange(bool b) {
  if (b == inRange) return;
  // Stored before the listeners run, so one that asks isInRange already gets the new state.
  inRange = b;
  listeners.invoke(b);
}

void CompositeProgressTrigger::visitFields(FieldVisitor& v) {
  ProgressTrigger::visitFields(v);
  v("triggers", triggers);
}

void CompositeProgressTrigger::awake() {
  triggers.clear();
  auto collect = [this](const SceneObject& o) {
    for (ProgressTrigger* t : o.getComponents<ProgressTrigger>()) {
      // Leaving itself out keeps the composite from listening to its own changes. Triggers that
      // are inactive at this moment are not counted.
      if (t != this && t->isActive()) triggers.emplace_back(t);
    }
  };
  collect(sceneObject());
  for (size_t i = 0; i < sceneObject().childCount(); ++i) collect(*sceneObject().child(i));
  Ref<CompositeProgressTrigger> self(this);
  for (auto& t : triggers) {
    t->listeners.addListener([self](bool b) {
      // The Ref is tested on each report, so a report is dropped once it no longer resolves to the
      // composite.
      if (self) self->trigger(b);
    });
  }
  triggerCount = int(triggers.size());
}

void CompositeProgressTrigger::trigger(bool childInRange) {
  inRangeTriggerCount += childInRange ? 1 : -1;
}

void AndProgressTrigger::trigger(bool childInRange) {
  // The count has to change first, because allInRange compares it with triggerCount: 2 of 3 is out
  // of range, 3 of 3 is in.
  CompositeProgressTrigger::trigger(childInRange);
  setInRange(allInRange());
}

void OrProgressTrigger::trigger(bool childInRange) {
  CompositeProgressTrigger::trigger(childInRange);
  setInRange(someInRange());
}

void ProgressProviderTrigger::visitFields(FieldVisitor& v) {
  ProgressTrigger::visitFields(v);
  v("progress", progress);
  v("progressRange", progressRange);
  v("progressProvider", progressProvider);
  v("reverse", reverse);
}

void ProgressProviderTrigger::update() {
  ProgressProvider* p = progressProvider.get();
  if (!p) return;
  const float value = p->getProgress();
  // An unchanged value is not judged again, so a change to the range or to reverse takes effect
  // only when the value next moves.
  if (value == lastFrameGuideProgress) return;
  lastFrameGuideProgress = value;
  const float done = 1.0f - value;
  // The upper end is exclusive: with progress 0.5 and range 0.25, a value of 0.4 gives 0.6 done
  // and is in, while 0.25 gives 0.75 and is out.
  const bool in = progress <= done && done < progress + progressRange;
  setInRange(reverse ? !in : in);
}

void ProgressSpeedTrigger::visitFields(FieldVisitor& v) {
  ProgressTrigger::visitFields(v);
  v("progressProvider", progressProvider);
  v("maxProgressPerTenthOfSecond", maxProgressPerTenthOfSecond);
}

// The ticks run while the trigger is live and start over each time it is enabled again.
void ProgressSpeedTrigger::onEnable() {
  // Ends the earlier loop first, so that two never tick side by side.
  ticks_.stop();
  ticks_ = startSequence(doTicks());
}

void ProgressSpeedTrigger::update() {
  ProgressProvider* p = progressProvider.get();
  if (!p) return;
  const float done = 1.0f - p->getProgress();
  if (done == lastFrameGuideProgress) return;
  // Adds signed steps from 0, so the sum follows the done fraction and falls when progress is
  // lost.
  accumulatedProgress += done - lastFrameGuideProgress;
  lastFrameGuideProgress = done;
}

Sequence ProgressSpeedTrigger::doTicks() {
  while (true) {
    co_await seconds(TICK);
    tick();
  }
}

void ProgressSpeedTrigger::tick() {
  const float previous = lastTickGuideProgress;
  lastTickGuideProgress = accumulatedProgress;
  // Without an earlier positive sum there is nothing to compare with; such a tick only sets the
  // baseline.
  if (previous <= 0.0f) return;
  // With a limit of 0.05, a rise from 0.30 to 0.37 between two ticks is fast and one to 0.33 is
  // not.
  const bool fast = accumulatedProgress - previous > maxProgressPerTenthOfSecond;
  if (fast == inRange) return;
  if (fast) {
    setInRange(true);
    pendingReset.stop();
  } else if (sceneObject().activeInHierarchy()) {
    pendingReset = startSequence(doReset());
  }
}

Sequence ProgressSpeedTrigger::doReset() {
  co_await seconds(RESET_DELAY);
  setInRange(false);
}

void ProgressSpeedTrigger::onDisable() {
  ticks_.stop();
  setInRange(false);
}

void TriggerEventOnSuddentProgressChange::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
  v("progressProvider", progressProvider);
  v("progressAmountPerSecondToTrigger", progressAmountPerSecondToTrigger);
  v("cooldownDelay", cooldownDelay);
  v("period", period);
}

void TriggerEventOnSuddentProgressChange::onEnable() {
  // Takes a fresh baseline, so movement made while disabled does not count as one jump.
  if (ProgressProvider* p = progressProvider.get()) lastFrameProgress = p->getProgress();
}

void TriggerEventOnSuddentProgressChange::update() {
  ProgressProvider* p = progressProvider.get();
  if (!p) return;
  const float value = p->getProgress();
  // Steps in either direction add up, so going back and forth counts as well.
  accumulatedProgress += std::abs(value - lastFrameProgress);
  lastFrameProgress = value;
  accumulatedTime += engine().time().deltaTime;
  if (accumulatedTime > period) {
    // The excess time carries over into the next window, but the sum is dropped, including this
    // frame's step.
    accumulatedTime -= period;
    accumulatedProgress = 0.0f;
    return;
  }
  const float now = float(engine().time().time);
  // The threshold is compared with the sum inside the current window, not with a rate per second.
  if (accumulatedProgress > progressAmountPerSecondToTrigger &&
      now - lastTriggerTimestamp > cooldownDelay) {
    accumulatedTime = 0.0f;
    accumulatedProgress = 0.0f;
    lastTriggerTimestamp = now;
    listeners.invoke();
  }
}

}  // namespace game
