/*
 * Moves, turns and follows objects in small steps, each class working on its own through the
 * transforms or cameras its fields refer to. Continuous motions multiply a per-second rate by the
 * frame's deltaTime, so their speed does not depend on the frame rate. Several followers first
 * record a reference in start() or onEnable(), such as a height offset, a quaternion or last
 * positions, and later ticks work against it, so that setup has to come first.
 * LimitDistanceBetweenObjects ticks from its own sequence instead of update(). Except where the
 * code tests for null, references must be set before the component runs.
 */
#include "components/MotionComponents.h"

#include <algorithm>
#include <limits>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(MoveConstantly)
MARIONETTE_REGISTER_COMPONENT(RotateConstantly)
MARIONETTE_REGISTER_COMPONENT(RotateYawConstantly)
MARIONETTE_REGISTER_COMPONENT(PerpetuallyMovingObjects)
MARIONETTE_REGISTER_COMPONENT(OrientAndAnimateAccordingToMovement)
MARIONETTE_REGISTER_COMPONENT(SyncTransforms)
MARIONETTE_REGISTER_COMPONENT(MaintainRotation)
MARIONETTE_REGISTER_COMPONENT(KeepTransformBetweenTwoTransforms)
MARIONETTE_REGISTER_COMPONENT(LimitDistanceBetweenObjects)
MARIONETTE_REGISTER_COMPONENT(ResetChildPositionAndMoveParent)

namespace {

constexpr float MOVEMENT_THRESHOLD = 0.01f;
constexpr float IDLE_DELAY_SECONDS = 0.5f;
// Share of the remaining angle turned per update, not per second: a body 90 degrees off its
// heading is 18 degrees off after one update and 3.6 after two.
constexpr float TURN_FACTOR = 0.8f;

}  // namespace

void MoveConstantly::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("target", target);
  v("moveDelta", moveDelta);
  v("multiplier", multiplier);
}

void MoveConstantly::registerOperations(OperationBuilder<MoveConstantly>& b) {
  b.add("setMultiplier", &MoveConstantly::setMultiplier);
}

void MoveConstantly::update() {
  // With a delta of (0, 0, 2), a multiplier of 0.5 and a frame of 0.02 seconds, the step is 0.02
  // units in z.
  target->translate(moveDelta * multiplier * engine().time().deltaTime);
}

void RotateConstantly::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("target", target);
  v("angleDelta", angleDelta);
  v("localSpace", localSpace);
  v("multiplier", multiplier);
}

void RotateConstantly::registerOperations(OperationBuilder<RotateConstantly>& b) {
  b.add("setMultiplier", &RotateConstantly::setMultiplier);
}

void RotateConstantly::update() {
  // Only this frame's share of the turn: 90 degrees per second over 0.02 seconds gives 1.8
  // degrees.
  const quat step = eulerToQuat(angleDelta * multiplier * engine().time().deltaTime);
  if (localSpace) {
    // The product is normalised every frame because rounding errors would otherwise build up until
    // the quaternion no longer describes a pure rotation.
    target->setLocalRotation(glm::normalize(target->localRotation() * step));
  } else {
    target->setRotation(glm::normalize(target->rotation() * step));
  }
}

void RotateYawConstantly::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("cameraMultiTarget", cameraMultiTarget);
  v("speed", speed);
  v("optionalCamera", optionalCamera);
}

void RotateYawConstantly::start() {
  Camera* cam = optionalCamera ? optionalCamera.get() : Camera::main(engine());
  // Replaces whatever the field held before. With no camera, or one without a CameraMultiTarget,
  // the reference becomes null and update() does nothing.
  cameraMultiTarget.reset(cam ? cam->sceneObject().getComponent<CameraMultiTarget>() : nullptr);
}

void RotateYawConstantly::update() {
  if (CameraMultiTarget* cam = cameraMultiTarget.get())
    cam->Yaw += speed * engine().time().deltaTime;
}

void PerpetuallyMovingObjects::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("localStartX", localStartX);
  v("localEndX", localEndX);
  v("children", children);
  v("localDistanceBeforeMovingBack", localDistanceBeforeMovingBack);
  v("speed", speed);
}

void PerpetuallyMovingObjects::start() {
  // The list is also a visited field, so it may already hold entries; it is rebuilt from the
  // hierarchy to avoid duplicates.
  children.clear();
  for (size_t i = 0; i < sceneObject().childCount(); ++i) {
    children.emplace_back(&sceneObject().child(i)->transform());
  }
  if (children.size() < 2) {
    // The spacing is the span over (count - 1): with fewer than two there is no conveyor.
    engine().logger().error("PerpetuallyMovingObjects on " + sceneObject().name() +
                            " needs at least two children");
    return;
  }
  float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
  for (const auto& c : children) {
    minX = std::min(minX, c->localPosition().x);
    maxX = std::max(maxX, c->localPosition().x);
  }
  // Both ends at zero count as not set, and the outermost children then define the range. Ends
  // that were set are used only to work out the spacing below.
  if (localStartX == 0.0f && localEndX == 0.0f) {
    localStartX = minX;
    localEndX = maxX;
  }
  const float spacing = (localEndX - localStartX) / float(children.size() - 1);
  // From here the two fields hold the wrap limits instead of the configured range. Children at 0,
  // 10 and 20 have a spacing of 10; with the default distance of 4 the limits become -6 and 24, a
  // span of 30, which is one spacing per child.
  localStartX = minX - spacing + localDistanceBeforeMovingBack;
  localEndX = maxX + localDistanceBeforeMovingBack;
  // Set last, so update() leaves the children alone when the setup returned early.
  ready_ = true;
}

void PerpetuallyMovingObjects::update() {
  if (!ready_) return;
  const float dx = speed * engine().time().deltaTime;
  const float span = localEndX - localStartX;
  for (const auto& c : children) {
    Transform* t = c.get();
    if (!t) continue;
    vec3 p = t->localPosition();
    p.x += dx;
    // Subtracting the span, rather than jumping to the start, keeps the overshoot and so the even
    // gaps: with limits -6 and 24, a child at 24.1 goes to -5.9, exactly 10 behind the one at 4.1.
    if (p.x > localEndX) p.x -= span;
    t->setLocalPosition(p);
  }
}

void OrientAndAnimateAccordingToMovement::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("movementAnimationTrigger", movementAnimationTrigger);
  v("idleAnimationTrigger", idleAnimationTrigger);
  v("lastPosition", lastPosition);
  v("moving", moving);
  v("movingChangeTimestamp", movingChangeTimestamp);
}

// Compares the position with the last accepted one, not with the previous frame, so slow motion
// adds up: at 0.004 units a frame, the third frame reaches 0.012 and counts as movement. Height is
// left out, so rising or falling alone neither starts the movement nor tilts the body.
void OrientAndAnimateAccordingToMovement::update() {
  Transform& body = animator->transform();
  const vec3 pos = body.position();
  vec3 d = pos - lastPosition;
  d.y = 0.0f;
  if (glm::length(d) > MOVEMENT_THRESHOLD) {
    setMoving(true);
    lastPosition = pos;
  } else if (moving && float(engine().time().time) - movingChangeTimestamp > IDLE_DELAY_SECONDS) {
    lastPosition = pos;
    setMoving(false);
  }
  // The offset was taken before lastPosition changed, so it still holds the direction of travel. A
  // zero offset has no direction to look along and keeps the current rotation.
  if (moving && d != vec3(0.0f)) {
    body.setRotation(slerp(body.rotation(), lookRotation(d), TURN_FACTOR));
  }
}

void OrientAndAnimateAccordingToMovement::setMoving(bool m) {
  // Without this return the trigger would fire and the timestamp restart on every frame of
  // movement.
  if (m == moving) return;
  engine().logger().log(std::string("setMoving: ") + (m ? "True" : "False"));
  moving = m;
  // Stamped only when the state changes, so a movement that began at 10.0 seconds cannot turn idle
  // until after 10.5.
  movingChangeTimestamp = float(engine().time().time);
  animator->setTrigger(m ? movementAnimationTrigger : idleAnimationTrigger);
}

void SyncTransforms::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("from", from);
  v("to", to);
  v("position", position);
  v("rotation", rotation);
  v("scale", scale);
}

void SyncTransforms::registerOperations(OperationBuilder<SyncTransforms>& b) {
  b.add("sync", &SyncTransforms::sync);
}

void SyncTransforms::sync() {
  // Either end may be set later by a subclass or an event list; until then there is nothing to
  // copy.
  if (!from || !to) return;
  if (position) to->setPosition(from->position());
  if (rotation) to->setRotation(from->rotation());
  // Scale is copied in local space while position and rotation are in world space, so under
  // differently scaled parents the two objects can still differ in size.
  if (scale) to->setLocalScale(from->localScale());
}

void MaintainRotation::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("rotation", rotation);
}

// Converted once per enabling; a change to the angles while enabled has no effect until the next
// one.
void MaintainRotation::onEnable() { rotationQuaternion = eulerToQuat(rotation); }

void MaintainRotation::lateUpdate() { transform().setRotation(rotationQuaternion); }

void KeepTransformBetweenTwoTransforms::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("target", target);
  v("betweenA", betweenA);
  v("betweenB", betweenB);
  v("maxVerticalMovementScale", maxVerticalMovementScale);
  v("originalDistanceToAverage", originalDistanceToAverage);
  v("originalPosition", originalPosition);
  v("originalAveragePosition", originalAveragePosition);
  v("verticalAdjustmentEnabled", verticalAdjustmentEnabled);
}

// Records how far the target sits above the midpoint, the offset that update() keeps returning to.
// The three objects must already be in their starting places.
void KeepTransformBetweenTwoTransforms::start() {
  originalPosition = target->position();
  originalAveragePosition = (betweenA->position() + betweenB->position()) * 0.5f;
  originalDistanceToAverage = originalPosition.y - originalAveragePosition.y;
}

void KeepTransformBetweenTwoTransforms::update() {
  const vec3 m = (betweenA->position() + betweenB->position()) * 0.5f;
  float y = target->position().y;
  if (verticalAdjustmentEnabled) {
    // The offset is measured from where the target is now, so a rise continues from the height
    // reached in the previous frame.
    const float a = y - m.y;
    float offset = a;
    if (a > originalDistanceToAverage) {
      offset = originalDistanceToAverage;
    } else if (a < originalDistanceToAverage) {
      // The smaller value stops the rise exactly at the original offset. With an original offset
      // of 1, a current one of 0.5, a scale of 0.1 and a frame of 0.02 seconds, the new offset is
      // 0.502.
      offset = a + std::min(originalDistanceToAverage - a,
                            engine().time().deltaTime * maxVerticalMovementScale);
    }
    y = m.y + offset;
  }
  target->setPosition({m.x, y, m.z});
}

void LimitDistanceBetweenObjects::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("objectA", objectA);
  v("objectB", objectB);
  v("maxDistance", maxDistance);
  v("lastPositionObjectA", lastPositionObjectA);
  v("lastPositionObjectB", lastPositionObjectB);
  v("leadingObjectMovesBackToFollowed", leadingObjectMovesBackToFollowed);
  v("updateType", updateType);
}

// The movement since the last tick decides which object yields, so it is measured from where
// the objects are when the limit starts rather than from the origin.
void LimitDistanceBetweenObjects::onEnable() {
  lastPositionObjectA = objectA->position();
  lastPositionObjectB = objectB->position();
  // Ends the loop of an earlier enabling, since otherwise two loops would correct the same pair.
  running_.stop();
  running_ = startSequence(doLimit());
}

Sequence LimitDistanceBetweenObjects::doLimit() {
  for (;;) {
    // Read again on every round, so a new update type takes effect after the current wait.
    switch (updateType) {
      case CameraMultiTarget::UpdateType::EveryFrame:
        co_await nextFrame();
        break;
      case CameraMultiTarget::UpdateType::EveryPhysicsStep:
        co_await nextPhysicsStep();
        break;
      case CameraMultiTarget::UpdateType::EndOfFrame:
        co_await endOfFrame();
        break;
    }
    // Goes back to waiting instead of ending, so the loop survives while the component is
    // inactive.
    if (!isActiveAndEnabled()) continue;
    tick();
  }
}

void LimitDistanceBetweenObjects::tick() {
  const vec3 pA = objectA->position();
  const vec3 pB = objectB->position();
  if (glm::distance(pA, pB) > maxDistance) {
    const float movedA = glm::length(pA - lastPositionObjectA);
    const float movedB = glm::length(pB - lastPositionObjectB);
    // On a tie both comparisons are false and object B is moved. With a limit of 5, B resting at 0
    // and A going from 5 to 6, A is put back to 5; without the flag, B is pulled to 1.
    const bool correctA = leadingObjectMovesBackToFollowed ? movedA > movedB : movedA < movedB;
    Transform& chosen = correctA ? *objectA : *objectB;
    const vec3 other = correctA ? pB : pA;
    const vec3 self = correctA ? pA : pB;
    // Keeps the direction between the two and changes only the distance. The objects are further
    // apart than the limit here, so the vector to normalise is not zero for any limit of zero or
    // more.
    chosen.setPosition(other + glm::normalize(self - other) * maxDistance);
  }
  lastPositionObjectA = pA;
  lastPositionObjectB = pB;
}

void ResetChildPositionAndMoveParent::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("child", child);
  v("parent", parent);
}

void ResetChildPositionAndMoveParent::onEnable() {
  parent->setPosition(parent->position() + child->position());
  // Has to come after the parent's move, which reads the child's position; zeroing it first would
  // lose that value.
  child->setLocalPosition(vec3(0.0f));
}

}  // namespace game
