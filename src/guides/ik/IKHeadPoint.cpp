/*
 * Moves a head effector with a dragged control point and brings the control point back to the head
 * after the touch. Until doSettle() sets initialized, the drag, the release glide and the idle
 * follow all hold off. After that isTouchDown selects the drag, movingToBone marks the glide, and
 * with neither set update() queues a follow each frame.
 */
#include "guides/ik/IKHeadPoint.h"

#include "game/FeatureFlags.h"
#include "platform/core/Engine.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(IKHeadPoint)

namespace {
constexpr float SNAP_BACK_DURATION = 0.5f;
bool snapBackFlag() {
  return FeatureFlags::Instance ? FeatureFlags::Instance->snapControlPointBackToBoneOnTouchUp
                                : true;
}
}  // namespace

void IKHeadPoint::visitFields(FieldVisitor& v) {
  GuidePoint::visitFields(v);
  v("ik", ik);
  v("allowSnapControlPointBackToBoneOnTouchUp", allowSnapControlPointBackToBoneOnTouchUp);
}

Transform* IKHeadPoint::headBone() const {
  const FBBIKHeadEffector* head = ik.get();
  const FullBodyBipedIK* solver = head ? head->ik.get() : nullptr;
  return solver ? solver->references.head.get() : nullptr;
}

// A look weight above zero, say 0.3, makes the effector's own position the answer even when the
// head bone is known. On false `out` is not written, so callers must test the result before using
// it.
bool IKHeadPoint::restPosition(vec3& out) const {
  const FBBIKHeadEffector* head = ik.get();
  if (head && head->lookWeight > 0.0f) {
    out = head->transform().position();
    return true;
  }
  const Transform* bone = headBone();
  if (bone) out = bone->position();
  return bone != nullptr;
}

void IKHeadPoint::start() {
  GuidePoint::start();
  startSequence(doSettle());
}

// The head is read only after the solver has posed it a few times.
Sequence IKHeadPoint::doSettle() {
  co_await nextFrame();
  co_await nextFrame();
  co_await nextFrame();
  co_await nextFrame();
  co_await endOfFrame();
  initialized = true;
  if (vec3 rest; restPosition(rest)) {
    transform().setPosition(rest);
    if (controlPoint) controlPoint->setPosition(rest);
  }
}

void IKHeadPoint::handleTouchToggled(vec3 worldPosition, bool touchDown) {
  if (touchDown) {
    if (autocompleted) return;
    worldTouchPosition = worldPosition;
    isTouchDown = true;
    return;
  }
  // Tested before isTouchDown is cleared below, so a release without an accepted press starts no
  // glide. A release during a glide doesn't start a second one.
  if (isTouchDown && initialized && allowSnapControlPointBackToBoneOnTouchUp && snapBackFlag() &&
      !movingToBone) {
    // Set before the sequence starts, so that update() queues no follow that would compete with
    // the glide.
    movingToBone = true;
    startSequence(doSnapBack());
  }
  worldTouchPosition = worldPosition;
  isTouchDown = false;
}

Sequence IKHeadPoint::doSnapBack() {
  co_await endOfFrame();
  vec3 rest;
  const bool known = restPosition(rest);
  auto* tweens = engine().service<TweenManager>();
  if (!known || !controlPoint || !tweens) {
    if (known && controlPoint) controlPoint->setPosition(rest);
    // This early way out must clear the flag too, or update() would stop following the head and
    // later releases would not glide.
    movingToBone = false;
    co_return;
  }
  // The callback runs half a second later, when the component may be gone, so it goes through a
  // Ref and checks it.
  Ref<IKHeadPoint> self(this);
  Timeline glide = tweens->sequence();
  glide.append(moveTo(*tweens, *controlPoint, rest, SNAP_BACK_DURATION).setEase(Ease::OutCubic));
  glide.appendCallback([self] {
    if (IKHeadPoint* p = self.get()) p->movingToBone = false;
  });
  glide.setTarget(&controlPoint->sceneObject());
  movingToBoneTween = glide;
}

void IKHeadPoint::handleTouchMoved(vec3 worldPosition, vec3 touchDelta) {
  GuidePoint::handleTouchMoved(worldPosition, touchDelta);
  if (isTouchDown && initialized && !autocompleted && controlPoint) {
    if (FBBIKHeadEffector* head = ik.get()) head->transform().setPosition(controlPoint->position());
  }
}

void IKHeadPoint::update() {
  GuidePoint::update();
  if (!isTouchDown && !movingToBone && snapBackFlag() && initialized &&
      allowSnapControlPointBackToBoneOnTouchUp) {
    startSequence(doFollowHead());
  }
}

Sequence IKHeadPoint::doFollowHead() {
  co_await endOfFrame();
  if (vec3 rest; controlPoint && restPosition(rest)) controlPoint->setPosition(rest);
}

}  // namespace game
