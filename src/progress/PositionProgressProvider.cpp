/*
 * Turns the straight-line distance from an object to a fixed point into remaining progress, with
 * the distance found at start as the whole way.
 */
#include "progress/PositionProgressProvider.h"

#include "platform/core/Transform.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(PositionProgressProvider)

void PositionProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("movedObject", movedObject);
  v("targetPosition", targetPosition);
  v("startDistance", startDistance);
}

void PositionProgressProvider::start() {
  ProgressProvider::start();
  measureStart();
}

void PositionProgressProvider::measureStart() {
  if (const Transform* t = movedObject.get())
    startDistance = glm::distance(t->position(), targetPosition);
}

float PositionProgressProvider::getProgress() {
  const Transform* t = movedObject.get();
  if (!t) return 1.0f;
  const float d = glm::distance(t->position(), targetPosition);
  // Avoids dividing by zero: an object that started on the target reads 0 there and 1 anywhere
  // else.
  if (startDistance <= 0.0f) return d > 0.0f ? 1.0f : 0.0f;
  // After a start 4 units away, 1 unit left gives 0.25 and 6 units give 1.5.
  return d / startDistance;
}

}  // namespace game
