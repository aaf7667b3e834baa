/*
 * Measures progress as a share of the starting distance to a fixed goal and completes by placing
 * the control point on that goal.
 */
#include "guides/PositionGuidePoint.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(PositionGuidePoint)

void PositionGuidePoint::visitFields(FieldVisitor& v) {
  GuidePoint::visitFields(v);
  v("goalPosition", goalPosition);
  v("startDistance", startDistance);
}

void PositionGuidePoint::start() {
  GuidePoint::start();
  if (Transform* c = controlPoint.get()) startDistance = glm::distance(c->position(), goalPosition);
}

float PositionGuidePoint::getProgress() {
  const Transform* c = controlPoint.get();
  if (!c) return 1.0f;
  const float d = glm::distance(c->position(), goalPosition);
  // A control point that started on the goal has no distance to divide by, so being off it counts
  // as 1.
  if (startDistance <= 0.0f) return d > 0.0f ? 1.0f : 0.0f;
  // From a start of 4 units, 1 unit left gives 0.25; 6 units are capped at 1.
  return std::min(1.0f, d / startDistance);
}

bool PositionGuidePoint::autocomplete(float duration) {
  if (!allowAutocomplete || autocompleted) return false;
  GuidePoint::autocomplete(duration);
  Transform* c = controlPoint.get();
  if (!c) return false;
  const bool moved = c->position() != goalPosition;
  c->setPosition(goalPosition);
  return moved;
}

}  // namespace game
