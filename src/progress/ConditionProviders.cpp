/*
 * Scene state is turned into progress values, read afresh at each query. Two of the providers
 * answer yes or no, which their base maps to 0 or 1, while the paint provider returns the fraction
 * still to do.
 */
#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/TexturePaint.h"
#include "progress/ActiveObjectConditionProgressProvider.h"
#include "progress/EnabledComponentConditionProgressProvider.h"
#include "progress/PaintChannelProgressProvider.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(ActiveObjectConditionProgressProvider)
MARIONETTE_REGISTER_COMPONENT(EnabledComponentConditionProgressProvider)
MARIONETTE_REGISTER_COMPONENT(PaintChannelProgressProvider)

void ActiveObjectConditionProgressProvider::visitFields(FieldVisitor& v) {
  ConditionProgressProvider::visitFields(v);
  v("obj", obj);
  v("reverse", reverse);
  v("additionalObjects", additionalObjects);
}

bool ActiveObjectConditionProgressProvider::evaluateProgressCondition() {
  // Not reversed, an active object passes; reversed, an inactive one does.
  auto passes = [this](const SceneObject* o) { return o && o->activeSelf() != reverse; };
  if (!passes(obj.get())) return false;
  // True for an empty list, so obj alone then decides.
  return std::all_of(additionalObjects.begin(), additionalObjects.end(),
                     [&](const Ref<SceneObject>& o) { return passes(o.get()); });
}

void EnabledComponentConditionProgressProvider::visitFields(FieldVisitor& v) {
  ConditionProgressProvider::visitFields(v);
  v("component", component);
  v("forceEnable", forceEnable);
}

bool EnabledComponentConditionProgressProvider::evaluateProgressCondition() {
  const Component* c = component.get();
  // forceEnable meets the condition even with no component set; it doesn't enable the component
  // itself.
  return (c && c->enabled()) || forceEnable;
}

void PaintChannelProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("counter", counter);
  v("targetCount", targetCount);
}

float PaintChannelProgressProvider::getProgress() {
  PaintChangeCounter* c = counter.get();
  if (!c) return 1.0f;
  // Nothing to paint is a goal already met, not a division by zero.
  lastProgress = targetCount <= 0
                     ? 1.0f
                     : std::clamp(static_cast<float>(c->count()) / static_cast<float>(targetCount),
                                  0.0f, 1.0f);
  return 1.0f - lastProgress;
}

}  // namespace game
