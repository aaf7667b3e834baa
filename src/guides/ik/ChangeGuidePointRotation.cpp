/*
 * Turns a guide point's object once, at start, while its control point keeps its world position.
 */
#include "guides/ik/ChangeGuidePointRotation.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(ChangeGuidePointRotation)

void ChangeGuidePointRotation::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("guidePoint", guidePoint);
}

void ChangeGuidePointRotation::start() {
  IKGuidePoint* point = guidePoint.get();
  if (!point) return;
  Transform* control = point->controlPoint.get();
  // Read before the turn, since a control point parented below would swing along.
  const vec3 kept = control ? control->position() : vec3(0.0f);
  point->transform().setRotation(transform().rotation());
  if (control) control->setPosition(kept);
}

}  // namespace game
