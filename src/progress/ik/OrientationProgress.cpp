/*
 * Turns the distance between a bone and its goal into a share of a reference distance. start fixes
 * that reference and must run after the provider has filled the fields; getProgress then divides
 * the present distance by it. In relative mode the goal is stored as an offset in the saved body's
 * space and replayed through the moving pivot. autocomplete works on the solver's effector
 * instead, which it drives to the goal.
 */
#include "progress/ik/OrientationProgress.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"

namespace game {

using namespace platform;

namespace {
constexpr float MIN_ORIGINAL_POSITION_DELTA = 0.5f;
}

bool OrientationProgress::isRelative() const {
  // If any of the three is missing, getProgress falls back to the fixed world goal.
  return measureRelativetoPivot && relativePivotOrientation && relativePivotTransform;
}

vec3 OrientationProgress::getTargetPosition() const {
  return orientation ? orientation->transform().position() : vec3(0.0f);
}

vec3 OrientationProgress::relativeTarget() const {
  // Dereferences the pivot unchecked, so callers must have tested isRelative first.
  return relativePivotTransform->transformPoint(localPositionDeltaToRelativePivotOrientation);
}

void OrientationProgress::start() {
  float distance = 0.0f;
  if (measureRelativetoPivot && relativePivotOrientation) {
    localPositionDeltaToRelativePivotOrientation =
        relativePivotOrientation->transform().inverseTransformPoint(getTargetPosition());
    // In relative mode the reference is the goal's distance from the saved body, not the bone's
    // from its goal. With a goal 0.8 from the body, a bone 0.4 off reads 0.5.
    distance = glm::length(localPositionDeltaToRelativePivotOrientation);
  } else if (const Transform* bone = boneTransform.get()) {
    distance = glm::distance(getTargetPosition(), bone->position());
  }
  // The lower bound also rules out a division by zero. A bone that starts 0.1 away reads 0.2, not
  // 1.
  originalPositionDelta = std::max(distance, MIN_ORIGINAL_POSITION_DELTA);
  lastProgressDistanceToTarget = distance;
}

float OrientationProgress::getProgress() {
  const Transform* bone = boneTransform.get();
  // A missing bone or goal counts as not reached, and the last distance stays as it was.
  if (!bone || !orientation) return 1.0f;
  if (isRelative()) {
    const float d = glm::distance(relativeTarget(), bone->position());
    lastProgressDistanceToTarget = d;
    return d / originalPositionDelta;
  }
  const float d = glm::distance(getTargetPosition(), bone->position());
  lastProgressDistanceToTarget = d;
  return std::max(std::min(d / originalPositionDelta, 1.0f), 0.0f);
}

void OrientationProgress::autocomplete(float duration) {
  IKBoneOrientation* goal = orientation.get();
  if (!goal) return;
  if (!goal->effector()) goal->resolve();
  if (!goal->effector()) return;
  const vec3 goalPosition = goal->transform().position();
  const vec3 goalEuler = quatToEuler(goal->transform().rotation());
  Ref<IKBoneOrientation> ref(goal);
  auto* tweens = goal->engine().service<TweenManager>();
  // Without a tween service the effector jumps to the goal at once and the duration is ignored.
  if (!tweens) {
    goal->effector()->position = goalPosition;
    goal->effector()->rotation = eulerToQuat(goalEuler);
    return;
  }
  Object* owner = goal->ik.get();
  tweens
      ->to<vec3>(
          [ref] {
            // The effector is looked up through the reference at every step instead of being
            // captured, so a goal or solver that disappears during the tween leaves no dangling
            // pointer.
            const IKEffector* e = ref ? ref->effector() : nullptr;
            return e ? e->position : vec3(0.0f);
          },
          [ref](const vec3& p) {
            if (IKEffector* e = ref ? ref->effector() : nullptr) e->position = p;
          },
          goalPosition, duration)
      .setTarget(owner);
  // The rotation travels as Euler angles, the way the goal poses were tuned.
  tweens
      ->to<vec3>(
          [ref] {
            const IKEffector* e = ref ? ref->effector() : nullptr;
            return e ? quatToEuler(e->rotation) : vec3(0.0f);
          },
          [ref](const vec3& euler) {
            if (IKEffector* e = ref ? ref->effector() : nullptr) e->rotation = eulerToQuat(euler);
          },
          goalEuler, duration)
      .setTarget(owner);
}

}  // namespace game
