/*
 * Copies the stored scale onto the referenced touch plane on enable; an unset reference is
 * skipped, and disabling restores nothing.
 */
#include "input/SetTouchPlaneMovementScale.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(SetTouchPlaneMovementScale)

void SetTouchPlaneMovementScale::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("plane", plane);
  v("movementScale", movementScale);
}

void SetTouchPlaneMovementScale::onEnable() {
  if (TouchPlane* p = plane.get()) p->movementScale = movementScale;
}

}  // namespace game
