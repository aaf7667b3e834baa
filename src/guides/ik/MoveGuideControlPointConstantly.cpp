/*
 * Shifts a guide point's control point a little each frame, scaled by the frame time so that the
 * speed doesn't depend on the frame rate: 0.5 along an axis over a 0.02 s frame moves it 0.01.
 */
#include "guides/ik/MoveGuideControlPointConstantly.h"

#include "platform/core/Engine.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(MoveGuideControlPointConstantly)

void MoveGuideControlPointConstantly::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("guidePoint", guidePoint);
  v("moveDelta", moveDelta);
  v("avoidMovingIfTouchDown", avoidMovingIfTouchDown);
}

void MoveGuideControlPointConstantly::update() {
  GuidePoint* point = guidePoint.get();
  if (!point || !point->controlPoint) return;
  if (avoidMovingIfTouchDown && point->isTouchDown) return;
  point->controlPoint->translate(moveDelta * engine().time().deltaTime);
}

}  // namespace game
