/*
 * Two guide lines that send the value meant for a blend shape to a Transform instead. Their
 * setBlendShapeValue() stores it as one signed ratio, positive for index 1 and negative otherwise.
 * The rotating line applies the ratio in lateUpdate() and then clears it, while the sliding line
 * applies it in updateLine() right after the base update.
 */
#include "guides/blendshape/TransformGuideLines.h"

#include <algorithm>

#include "platform/core/Transform.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(TransformGuideLine)
MARIONETTE_REGISTER_COMPONENT(TransformPositionGuideLine)

namespace {
const quat IDENTITY(1.0f, 0.0f, 0.0f, 0.0f);
}

void TransformGuideLine::visitFields(FieldVisitor& v) {
  BlendShapeGuideLine::visitFields(v);
  v("movedObject", movedObject);
  v("positiveLocalTransform", positiveLocalTransform);
  v("negativeLocalTransform", negativeLocalTransform);
}

void TransformGuideLine::start() {
  BlendShapeGuideLine::start();
  // The ratio is cleared each frame, so the line has to send its value again even while the
  // control point rests.
  avoidUpdatingBlendShapeIfControlPointUnchanged = false;
  // The three rotations are read once here; turning the reference transforms later changes
  // nothing. A missing one leaves its rotation at identity.
  if (movedObject) originalRotation = movedObject->localRotation();
  if (positiveLocalTransform) positiveRotation = positiveLocalTransform->localRotation();
  if (negativeLocalTransform) negativeRotation = negativeLocalTransform->localRotation();
  positiveBlendShapeIndex = 1;
  negativeBlendShapeIndex = 2;
}

void TransformGuideLine::setBlendShapeValue(int index, float r) {
  // One number carries both sides: index 1 with 0.4 gives 0.4, index 2 with 0.4 gives -0.4.
  updatedRatio = index == positiveBlendShapeIndex ? r : -r;
  if (movedObject) movedObject->setLocalRotation(originalRotation);
}

void TransformGuideLine::lateUpdate() {
  // Identity doubles as the mark for nothing to apply: a zero ratio leaves it in place and the
  // method returns without turning the object.
  quat target = IDENTITY;
  if (updatedRatio > 0.0f) {
    target = glm::normalize(glm::slerp(originalRotation, positiveRotation, updatedRatio));
  } else if (updatedRatio < 0.0f) {
    // Negated to get a positive slerp weight: -0.3 goes 0.3 of the way to the negative rotation.
    target = glm::normalize(glm::slerp(originalRotation, negativeRotation, -updatedRatio));
  }
  updatedRatio = 0.0f;
  if (!movedObject || target == IDENTITY) return;
  // The rotation was reset to the original this frame, so this lands exactly on the target.
  movedObject->setLocalRotation(movedObject->localRotation() * glm::inverse(originalRotation) *
                                target);
}

void TransformPositionGuideLine::visitFields(FieldVisitor& v) {
  BlendShapeGuideLine::visitFields(v);
  v("movedObject", movedObject);
  v("ignoreAxisX", ignoreAxisX);
  v("ignoreAxisY", ignoreAxisY);
  v("ignoreAxisZ", ignoreAxisZ);
  v("smoothLerp", smoothLerp);
  v("targetTransform", targetTransform);
}

void TransformPositionGuideLine::start() {
  BlendShapeGuideLine::start();
  avoidUpdatingBlendShapeIfControlPointUnchanged = false;
  positiveBlendShapeIndex = 1;
  negativeBlendShapeIndex = 2;
  if (targetTransform) targetX = transform().inverseTransformPoint(targetTransform->position()).x;
}

void TransformPositionGuideLine::setBlendShapeValue(int index, float r) {
  updatedRatio = index == positiveBlendShapeIndex ? r : -r;
}

void TransformPositionGuideLine::updateLine() {
  BlendShapeGuideLine::updateLine();
  Transform* moved = movedObject.get();
  if (!moved) return;
  // A ratio of 1 asks for the point at 0.5, and -1 for the one at -0.5.
  vec3 p = worldPointAt(updatedRatio * 0.5f);
  const vec3 current = moved->position();
  // These are world axes; an ignored one keeps the object's current coordinate.
  if (ignoreAxisX) p.x = current.x;
  if (ignoreAxisY) p.y = current.y;
  if (ignoreAxisZ) p.z = current.z;
  if (smoothLerp > 0.0f) {
    // smoothLerp is the share of the distance kept per update: at 0.9, a gap of 10 becomes 9. At 1
    // the object stays put.
    moved->setPosition(p + (current - p) * std::clamp(smoothLerp, 0.0f, 1.0f));
  } else {
    moved->setPosition(p);
  }
}

}  // namespace game
