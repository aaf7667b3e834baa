/*
 * Hands the touch flag to the field visitor and lets the trigger callbacks flip it; getProgress()
 * turns it into 0 while set and 1 otherwise.
 */
#include "progress/physics/CollisionTriggerProgressProvider.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(CollisionTriggerProgressProvider)

void CollisionTriggerProgressProvider::visitFields(platform::FieldVisitor& v) {
  Super::visitFields(v);
  v("insideTrigger", insideTrigger);
}

void CollisionTriggerProgressProvider::onTriggerBegin(platform::Collider&) { insideTrigger = true; }

void CollisionTriggerProgressProvider::onTriggerEnd(platform::Collider&) { insideTrigger = false; }

}  // namespace game
