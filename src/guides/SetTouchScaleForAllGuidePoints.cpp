#include "guides/SetTouchScaleForAllGuidePoints.h"

#include <vector>

#include "game/Level.h"
#include "game/TransformUtils.h"
#include "guides/GuidePoint.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(SetTouchScaleForAllGuidePoints)

void SetTouchScaleForAllGuidePoints::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("touchMovementScale", touchMovementScale);
  v("ignoreTouchPlanesWithMovementScaleBelowOne", ignoreTouchPlanesWithMovementScaleBelowOne);
}

void SetTouchScaleForAllGuidePoints::start() { startSequence(doApplyAfterSettling()); }

Sequence SetTouchScaleForAllGuidePoints::doApplyAfterSettling() {
  // The guide points and IK body points lower their planes during their own first frames.
  for (int i = 0; i < FRAMES_TO_WAIT; ++i) co_await nextFrame();
  applyToAllGuidePoints();
}

void SetTouchScaleForAllGuidePoints::applyToAllGuidePoints() {
  const Level* level = TransformUtils::findParent<Level>(&transform(), true);
  if (!level) return;
  std::vector<GuidePoint*> points;
  TransformUtils::findAll<GuidePoint>(&level->transform(), points, SEARCH_DEPTH, true);
  for (GuidePoint* g : points) {
    // A guide point that was never enabled has not looked for its plane and is passed over.
    TouchPlane* plane = g->touchPlane.get();
    if (!plane) continue;
    if (ignoreTouchPlanesWithMovementScaleBelowOne && plane->movementScale < LOWERED_SCALE)
      continue;
    plane->movementScale = touchMovementScale;
  }
}

}  // namespace game
