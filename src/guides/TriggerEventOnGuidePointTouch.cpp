/*
 * Polls a guide point on each update and invokes the listeners when its touch state differs from
 * the stored one and that direction is enabled.
 */
#include "guides/TriggerEventOnGuidePointTouch.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(TriggerEventOnGuidePointTouch)

void TriggerEventOnGuidePointTouch::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
  v("notifyOnTouchDown", notifyOnTouchDown);
  v("notifyOnTouchUp", notifyOnTouchUp);
  v("guidePoint", guidePoint);
  v("lastTouchDownState", lastTouchDownState);
}

void TriggerEventOnGuidePointTouch::update() {
  const GuidePoint* g = guidePoint.get();
  if (!g || g->isTouchDown == lastTouchDownState) return;
  // Stored even when that direction is not notified, so the next change still registers.
  lastTouchDownState = g->isTouchDown;
  if (lastTouchDownState ? notifyOnTouchDown : notifyOnTouchUp) listeners.invoke();
}

}  // namespace game
