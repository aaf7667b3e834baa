/*
 * Registers the provider base together with two condition types, and visits the settings that
 * providers share.
 */
#include "progress/ProgressProvider.h"

#include "progress/ConditionProgressProvider.h"
#include "progress/ProgressCondition.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(ProgressProvider)
MARIONETTE_REGISTER_COMPONENT(ConditionProgressProvider)
MARIONETTE_REGISTER_COMPONENT(ProgressCondition)

void ProgressProvider::visitFields(platform::FieldVisitor& v) {
  // Derived types such as PositionProgressProvider call this before visiting their own fields.
  Component::visitFields(v);
  v("delayBeforeFinish", delayBeforeFinish);
  v("ignoredByParentCompositeProgressProvider", ignoredByParentCompositeProgressProvider);
}

}  // namespace game
