// Small general-purpose providers and the listener that forwards progress into an event list.
#include <algorithm>

#include "platform/core/Engine.h"
#include "progress/CustomValueProgressProvider.h"
#include "progress/ProgressListener.h"
#include "progress/TimedProgressProvider.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(CustomValueProgressProvider)
MARIONETTE_REGISTER_COMPONENT(TimedProgressProvider)
MARIONETTE_REGISTER_COMPONENT(ProgressListener)

void CustomValueProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("progress", progress);
}

void CustomValueProgressProvider::registerOperations(
    OperationBuilder<CustomValueProgressProvider>& b) {
  b.add("addProgress", &CustomValueProgressProvider::addProgress);
}

void CustomValueProgressProvider::addProgress(float delta) {
  // The clamp keeps progress within 0..1 whatever the delta: 0.9 plus 0.3 gives 1, and 0.2 minus
  // 0.5 gives 0.
  progress = std::max(0.0f, std::min(1.0f, progress + delta));
}

void TimedProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("requiredDuration", requiredDuration);
  v("startTimestamp", startTimestamp);
}

// Overwrites a startTimestamp loaded through visitFields, so the countdown runs from this moment.
void TimedProgressProvider::start() { startTimestamp = static_cast<float>(engine().time().time); }

float TimedProgressProvider::getProgress() {
  // Written as a negated comparison so that a NaN duration ends here as well as zero and negative
  // ones.
  if (!(requiredDuration > 0.0f)) return 0.0f;
  const float now = static_cast<float>(engine().time().time);
  // With a duration of 4 and a start at 10, time 11 gives 0.75 and time 15 gives -0.25.
  return 1.0f - (now - startTimestamp) / requiredDuration;
}

void ProgressListener::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
  v("progressProvder", progressProvder);
  v("lastProgress", lastProgress);
  v("offset", offset);
  v("multiplier", multiplier);
  v("ease", ease);
}

void ProgressListener::update() {
  ProgressProvider* p = progressProvder.get();
  if (!p) return;
  float x = p->getProgress();
  // Compares the raw value, before easing and scaling, so a steady provider does not invoke the
  // listeners again every frame.
  if (x == lastProgress) return;
  lastProgress = x;
  if (ease != Ease::Linear) x = platform::evaluate(ease, x);
  // With offset 1, multiplier -1 and linear ease, a progress of 0.25 is sent as 0.75.
  listeners.invoke(offset + x * multiplier);
}

}  // namespace game
