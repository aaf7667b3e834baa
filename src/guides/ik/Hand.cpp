/*
 * Shows a posed hand whose chosen finger rests on a point. setPose picks the animation, the
 * rotation offset and the finger that acts as centre; lateUpdate then places this object on the
 * followed one and shifts the animator's child object until that finger meets it. The shift runs
 * late in the frame so that it sees where the followed object ended up. moveBehindCamera and
 * showIron take the hand off screen or replace it with an item.
 */
#include "guides/ik/Hand.h"

#include "game/TransformUtils.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(Hand)

namespace {

// The hand never wanders farther than this from its centre, whatever the followed object does.
constexpr float MAX_CENTER_OFFSET = 20.0f;

struct PoseInfo {
  const char* name;
  const char* trigger;
  bool middleFingerCentre;
};

// Indexed by the numeric value of Hand::Pose, so the rows must stay in the order of that enum.
// Flat is the row that centres on the middle finger.
constexpr PoseInfo POSES[] = {
    {"Hold", "Hold", false},   {"Grab", "Grab", false},   {"Fist", "Make Fist", false},
    {"Flat", "Flatten", true}, {"Pinch", "Pinch", false}, {"ThumbsUp", "Thumbs Up", false},
    {"Scoop", "Scoop", false}, {"Point", "Point", false},
};

}  // namespace

std::string_view handPoseName(Hand::Pose pose) { return POSES[static_cast<int>(pose)].name; }

void Hand::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("hand", hand);
  v("middleFinger", middleFinger);
  v("pointingFingerTip", pointingFingerTip);
  v("positionDelta", positionDelta);
  v("followedObject", followedObject);
  v("targetRotation", targetRotation);
  v("ironTemplate", ironTemplate);
  v("test", test);
  v("holdHandRotationOffset", holdHandRotationOffset);
  v("flatHandRotationOffset", flatHandRotationOffset);
}

void Hand::registerOperations(OperationBuilder<Hand>& b) {
  b.add("showIron", &Hand::showIron);
  b.add("setPosition", &Hand::setPosition);
  b.add("move", &Hand::move);
}

void Hand::awake() {
  Animator* found = nullptr;
  std::vector<Animator*> animators;
  TransformUtils::findAll<Animator>(&transform(), animators, 2, false);
  if (!animators.empty()) found = animators.front();
  animator.reset(found);
  // Until a pose picks a finger, the hand's own origin is the centre.
  centerTransform.reset(&transform());
}

void Hand::lateUpdate() {
  quat q = targetRotation * handRotationOffset;
  if (const Transform* followed = followedObject.get()) {
    transform().setLocalPosition(followed->position());
    // Angles are summed axis by axis: a yaw of 30 on the followed object and 20 in targetRotation
    // give 50. The pose's rotation offset takes part only when nothing is followed.
    q = eulerToQuat(followed->eulerAngles() + quatToEuler(targetRotation));
  }
  Animator* anim = animator.get();
  if (anim) anim->transform().setLocalRotation(q);
  const Transform* centre = centerTransform.get();
  // Measured after the rotation above, which already moved the finger. The gap is added to the
  // model's current position, so a finger already on the point gives zero and the model rests.
  vec3 v = transform().localPosition() - (centre ? centre->position() : transform().position());
  if (glm::dot(v, v) > MAX_CENTER_OFFSET * MAX_CENTER_OFFSET)
    v = glm::normalize(v) * MAX_CENTER_OFFSET;
  if (anim) anim->transform().setLocalPosition(anim->transform().localPosition() + v);
  if (SceneObject* held = item.get()) held->transform().setRotation(q);
}

void Hand::setPosition(vec3 p) { transform().setLocalPosition(p); }

void Hand::move(vec3 by) {
  const Transform* centre = centerTransform.get();
  setPosition((centre ? centre->position() : transform().position()) + by);
}

void Hand::setPose(Pose pose, std::optional<quat> /*rotation*/, Transform* fingerTransform) {
  // Repeating the current pose changes nothing, not even the finger, and does not fire the trigger
  // again.
  if (pose == currentPose) return;
  currentPose = pose;
  handRotationOffset = quat(1.0f, 0.0f, 0.0f, 0.0f);
  const PoseInfo& info = POSES[static_cast<int>(pose)];
  if (Animator* anim = animator.get()) anim->setTrigger(info.trigger);
  if (pose == Pose::Hold) handRotationOffset = eulerToQuat(holdHandRotationOffset);
  if (pose == Pose::Flat) handRotationOffset = eulerToQuat(flatHandRotationOffset);
  Transform* finger = fingerTransform;
  if (!finger) finger = info.middleFingerCentre ? middleFinger.get() : pointingFingerTip.get();
  centerTransform.reset(finger);
  // This replaces any earlier setRotation, so a caller that wants its own rotation must set it
  // after the pose.
  targetRotation = transform().rotation();
}

void Hand::showIron() {
  const SceneObject* tmpl = ironTemplate.get();
  if (!tmpl) return;
  SceneObject* iron = engine().instantiate(*tmpl, &sceneObject());
  if (!iron) return;
  iron->transform().setLocalPosition(vec3(0.0f));
  iron->transform().setLocalRotation(quat(1.0f, 0.0f, 0.0f, 0.0f));
  item.reset(iron);
  if (Animator* anim = animator.get()) anim->sceneObject().setActive(false);
}

void Hand::moveBehindCamera(Transform* target, float movementDuration, bool disableHand,
                            float distance) {
  if (!target) target = followedObject ? followedObject.get() : &transform();
  const Camera* camera = Camera::main(engine());
  vec3 end = target->position();
  if (camera) {
    // The offset is taken from the target's own position, not the camera's, and its height is
    // kept. With forward (0, 0, 1) and distance 3, z drops by 3.
    const vec3 back = camera->transform().forward() * distance;
    end.x -= back.x;
    end.z -= back.z;
  }
  auto* tweens = engine().service<TweenManager>();
  // The tween can outlive the hand, so the callback looks it up again through the Ref.
  Ref<Hand> self(this);
  auto done = [self, disableHand] {
    if (Hand* h = self.get(); h && disableHand) h->sceneObject().setActive(false);
  };
  if (!tweens) {
    target->setPosition(end);
    done();
    return;
  }
  moveTo(*tweens, *target, end, movementDuration).onComplete(done);
}

}  // namespace game
