#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "progress/ik/IKBoneOrientation.h"

namespace game {

// How far one bone still is from its saved goal, as a share of how far it was when the stage
// began. Owned by its provider and shared with the guide points that drive the same effector.
struct OrientationProgress {
  platform::Ref<IKBoneOrientation> orientation;
  platform::Ref<platform::Transform> boneTransform;
  // The normalising distance; never below 0.5 so a bone that starts next to its goal does not
  // read as far away after a tiny move.
  float originalPositionDelta = 0.5f;
  platform::vec3 localPositionDeltaToRelativePivotOrientation{0.0f};
  bool measureRelativetoPivot = false;
  platform::Ref<platform::Transform> relativePivotTransform;
  platform::Ref<IKBoneOrientation> relativePivotOrientation;
  // World distance of the last measurement, in both modes (guide points ease by it).
  float lastProgressDistanceToTarget = 0.0f;

  // Fixes the normalising distance from the present pose.
  void start();
  // Absolute mode: 0..1. Relative mode: unclamped, above 1 when the limb moved away.
  float getProgress();
  platform::vec3 getTargetPosition() const;
  // Tweens the effector's position and rotation targets onto the goal over `duration` seconds.
  void autocomplete(float duration);

 private:
  bool isRelative() const;
  platform::vec3 relativeTarget() const;
};

}  // namespace game
