/*
 * Drives several solver effectors from one control point. doSettle() puts the effectors on their
 * bones and stores each one's offset from the bones' centre; syncEffectors() then writes control
 * point plus offset on touch moves and physics steps, and a check at the end of the frame holds
 * the control point near the bones. Once autocompleted the direction turns round, and the control
 * point follows the first effector. doLookUpGoals() collects the goal records that getProgress()
 * and autocomplete() read.
 */
#include "guides/ik/IKMultiGuidePoint.h"

#include "guides/ik/IKGoalLookup.h"
#include "platform/core/Engine.h"
#include "progress/ik/IKProgressProvider.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(IKMultiGuidePoint)

void IKMultiGuidePoint::visitFields(FieldVisitor& v) {
  GuidePoint::visitFields(v);
  v("ik", ik);
  v("effectorTypes", effectorTypes);
  v("positionWeight", positionWeight);
  v("rotationWeight", rotationWeight);
  v("setRotationWeight", setRotationWeight);
  v("maxEffectorToBoneDistance", maxEffectorToBoneDistance);
  v("snapToXAxis", snapToXAxis);
  v("snapToZAxis", snapToZAxis);
  v("ignoreAxisX", ignoreAxisX);
  v("ignoreAxisY", ignoreAxisY);
  v("boundaryRadius", boundaryRadius);
  v("snapEffectorOrientationToAnimation", snapEffectorOrientationToAnimation);
  v("progressEase", progressEase);
}

// An unset solver gives an empty list. The pointers refer into the solver, so callers ask again
// after a wait instead of keeping them. The order must match `offsets`, which is indexed
// alongside.
std::vector<IKEffector*> IKMultiGuidePoint::effectors() const {
  std::vector<IKEffector*> out;
  FullBodyBipedIK* solver = ik.get();
  if (!solver) return out;
  for (IKEffectorType type : effectorTypes) out.push_back(&solver->solver.getEffector(type));
  return out;
}

void IKMultiGuidePoint::start() {
  GuidePoint::start();
  startSequence(doSettle());
  startSequence(doLookUpGoals());
}

Sequence IKMultiGuidePoint::doSettle() {
  co_await nextFrame();
  co_await nextFrame();
  co_await endOfFrame();
  initialized = true;
  const std::vector<IKEffector*> list = effectors();
  vec3 centre(0.0f);
  int bones = 0;
  for (IKEffector* e : list) {
    if (const Transform* b = e->bone.get()) {
      e->position = b->position();
      centre += b->position();
      ++bones;
    }
  }
  // Effectors without a bone are left out of the mean. Bones at x = -0.2 and 0.4 give a centre of
  // 0.1. With no bones at all the centre stays at the origin and the division by zero is avoided.
  if (bones > 0) centre /= static_cast<float>(bones);
  offsets.clear();
  for (IKEffector* e : list) {
    // When the weight is not to be set, the effector's own value is passed back to it. The field
    // is overwritten on the way and ends up with the last effector's weight.
    if (!setRotationWeight) rotationWeight = e->rotationWeight;
    e->pinToBone(positionWeight, rotationWeight);
    offsets.push_back(e->position - centre);
  }
  vec3 p = controlPoint ? controlPoint->position() : transform().position();
  if (snapEffectorOrientationToAnimation) {
    p = centre;
    if (snapToXAxis) p.x = 0.0f;
    if (snapToZAxis) p.z = 0.0f;
    // The object moves first and the control point second, so the control point ends at p even if
    // it is a child that was carried along.
    transform().setPosition(p);
    if (controlPoint) controlPoint->setPosition(p);
  }
  // snapToBounds() measures its radius from this point.
  originalPosition = p;
  syncEffectors();
}

void IKMultiGuidePoint::syncEffectors() {
  if (!initialized || !controlPoint) return;
  const std::vector<IKEffector*> list = effectors();
  const vec3 c = controlPoint->position();
  for (size_t i = 0; i < list.size() && i < offsets.size(); ++i) {
    vec3 o = offsets[i];
    // This makes c.x + o.x equal to the effector's present x, so dragging leaves that axis alone:
    // with the effector at 0.5 and the control point at 2, o.x is -1.5 and the sum is 0.5 again.
    if (ignoreAxisX) o.x = list[i]->position.x - c.x;
    if (ignoreAxisY) o.y = list[i]->position.y - c.y;
    list[i]->position = c + o;
    startSequence(doLeashCheck(i, o));
  }
}

Sequence IKMultiGuidePoint::doLeashCheck(size_t index, vec3 offset) {
  co_await endOfFrame();
  if (!isTouchDown || !controlPoint) co_return;
  const std::vector<IKEffector*> list = effectors();
  if (index >= list.size()) co_return;
  const Transform* b = list[index]->bone.get();
  if (!b) co_return;
  const vec3 bonePosition = b->position();
  // The bone's position less the offset is where the control point would be if the bone had
  // reached its effector. The distance from there shows how far the limb lags behind the drag.
  if (glm::length(controlPoint->position() - (bonePosition - offset)) <=
      maxEffectorToBoneDistance) {
    co_return;
  }
  const vec3 towardFinger = worldTouchPosition - bonePosition;
  const float length = glm::length(towardFinger);
  // A finger exactly on the bone has no direction; the zero vector avoids dividing by zero.
  const vec3 direction = length > 0.0f ? towardFinger / length : vec3(0.0f);
  controlPoint->setPosition(bonePosition + direction * maxEffectorToBoneDistance);
}

void IKMultiGuidePoint::handleTouchMoved(vec3 worldPosition, vec3 touchDelta) {
  GuidePoint::handleTouchMoved(worldPosition, touchDelta);
  if ((snapToXAxis || snapToZAxis) && controlPoint) {
    vec3 local = controlPoint->localPosition();
    // With either snap on, the control point is kept in its parent's local z = 0 plane.
    local.z = 0.0f;
    controlPoint->setLocalPosition(local);
  }
  if (isTouchDown && initialized && !autocompleted) {
    worldTouchPosition = worldPosition;
    syncEffectors();
  }
}

// Pulls a point outside the circle back to its edge along the same direction: with a radius of 2
// around the origin, (3, 4, 0) has length 5 and becomes (1.2, 1.6, 0). A radius of zero or less
// means no limit.
vec3 IKMultiGuidePoint::snapToBounds(vec3 p) {
  if (boundaryRadius <= 0.0f) return p;
  const vec3 d = p - originalPosition;
  const float length = glm::length(d);
  if (length <= boundaryRadius) return p;
  return originalPosition + d / length * boundaryRadius;
}

void IKMultiGuidePoint::fixedUpdate() {
  GuidePoint::fixedUpdate();
  if (controlPointRb && !autocompleted) syncEffectors();
}

void IKMultiGuidePoint::update() {
  GuidePoint::update();
  if (autocompleted) syncControlPointWithEffector();
}

void IKMultiGuidePoint::syncControlPointWithEffector() {
  if (!initialized || !controlPoint || offsets.empty()) return;
  const std::vector<IKEffector*> list = effectors();
  if (list.empty()) return;
  // The inverse of syncEffectors(): taking the offset off the effector's position gives the
  // control point's place.
  controlPoint->setPosition(list[0]->position - offsets[0]);
}

Sequence IKMultiGuidePoint::doLookUpGoals() {
  co_await nextFrame();
  co_await nextFrame();
  co_await endOfFrame();
  co_await endOfFrame();
  co_await endOfFrame();
  if (!allowGreenCircleHints) co_return;
  ProgressProvider* provider = IKGoalLookup::findStageProvider(transform());
  if (!provider) co_return;
  const std::vector<IKProgressProvider*> providers = IKGoalLookup::collectIKProviders(*provider);
  for (IKEffectorType type : effectorTypes) {
    for (IKProgressProvider* ikProvider : providers) {
      // The group is added before the lookup, so a pair without a matching record leaves an empty
      // group, which the readers simply pass over.
      auto& group = orientationProgresses.emplace_back();
      auto record = ikProvider->findOrientationProgress(type);
      if (record && record->orientation && record->orientation->ik.get() == ik.get()) {
        group.push_back(std::move(record));
      }
    }
  }
}

// The goal that is furthest behind decides: records at 0.9 and 0.4 give 0.4, before easing.
float IKMultiGuidePoint::getProgress() {
  float progress = 1.0f;
  for (const auto& group : orientationProgresses) {
    for (const auto& record : group) progress = std::min(progress, record->getProgress());
  }
  return progressEase == Ease::Linear ? progress : evaluate(progressEase, progress);
}

float IKMultiGuidePoint::getGuidePointSpriteScaleForProgress(float progress) {
  if (progress >= 0.25f) return 1.0f;
  // Reaches exactly 1 at 0.25, so the scale has no jump there; a progress of 0.1 gives 0.65 + 0.14
  // = 0.79.
  return 0.65f + progress * 4.0f * 0.35f;
}

bool IKMultiGuidePoint::autocomplete(float duration) {
  if (!allowAutocomplete || autocompleted) return false;
  // From here on touch moves and physics steps no longer write the effectors, which leaves them to
  // the records' autocomplete().
  autocompleted = true;
  if (orientationProgresses.empty()) return false;
  bool asked = false;
  for (const auto& group : orientationProgresses) {
    std::shared_ptr<OrientationProgress> best;
    float bestProgress = 1.0f;
    for (const auto& record : group) {
      const float progress = record->getProgress();
      if (progress <= bestProgress) {
        bestProgress = progress;
        best = record;
      }
    }
    if (best) {
      best->autocomplete(duration);
      asked = true;
    }
  }
  return asked;
}

}  // namespace game
