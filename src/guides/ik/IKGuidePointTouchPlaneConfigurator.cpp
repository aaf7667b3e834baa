/*
 * Lays out guide points from two recorded poses. For each IKGuidePoint found under this object,
 * generate() looks up the same effector in both caches, places the point where the effector is in
 * the source pose, and aims it at the target pose. A point whose effector is missing from either
 * cache is left as it was.
 */
#include "guides/ik/IKGuidePointTouchPlaneConfigurator.h"

#include "game/TransformUtils.h"
#include "guides/ik/IKGuidePoint.h"
#include "platform/core/Engine.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(IKGuidePointTouchPlaneConfigurator)

void IKGuidePointTouchPlaneConfigurator::visitFields(FieldVisitor& v) {
  Generator::visitFields(v);
  v("sourcePose", sourcePose);
  v("targetPose", targetPose);
}

void IKGuidePointTouchPlaneConfigurator::generate() {
  IKBoneOrientationCache* source = sourcePose.get();
  IKBoneOrientationCache* target = targetPose.get();
  if (!source || !target) return;
  // Authoring runs on template prototypes, where nothing counts as active.
  const bool includeInactive = !sceneObject().activeInHierarchy();
  std::vector<IKGuidePoint*> points;
  TransformUtils::findAll<IKGuidePoint>(&transform(), points, 5, includeInactive);
  for (IKGuidePoint* point : points) {
    const IKBoneOrientation* from = source->getCachedOrientation(point->effectorType);
    const IKBoneOrientation* to = target->getCachedOrientation(point->effectorType);
    if (!from || !to) continue;
    engine().logger().log("Orienting touch plane for effector " +
                          std::string(ikEffectorTypeName(point->effectorType)));
    const vec3 delta = to->transform().position() - from->transform().position();
    // Equal positions give a zero delta, which normalize() would turn into NaNs, so +Z stands in.
    const vec3 forward = glm::length(delta) > 0.0f ? glm::normalize(delta) : vec3(0, 0, 1);
    point->transform().setPosition(from->transform().position());
    // The offset is the right-hand factor, so it turns the point about its own, already aimed
    // axes.
    point->transform().setRotation(lookRotation(forward) * eulerToQuat(angleOffset));
    if (point->controlPoint) point->controlPoint->setLocalPosition(vec3(0.0f));
  }
}

}  // namespace game
