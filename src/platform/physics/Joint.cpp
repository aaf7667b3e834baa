/*
 * Brings joint components into the physics world and passes their edits on. Enabling registers the
 * joint with the PhysicsWorld service, but the constraint is built later, when the world next
 * syncs. Edits then take one of two routes: markChanged has the constraint rebuilt, while the
 * target and drive setters adjust the live one in place.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(ConfigurableJoint)
MARIONETTE_REGISTER_COMPONENT(HingeJoint)

Joint::Joint() = default;
Joint::~Joint() {
  // Removal clears world_, so a joint that was already disabled skips this.
  if (world_) world_->removeJoint(this);
}

void Joint::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("connectedBody", connectedBody);
  v("anchor", anchor);
  v("axis", axis);
  v("secondaryAxis", secondaryAxis);
  v("enableCollision", enableCollision);
}

void ConfigurableJoint::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("xMotion", xMotion);
  v("yMotion", yMotion);
  v("zMotion", zMotion);
  v("angularXMotion", angularXMotion);
  v("angularYMotion", angularYMotion);
  v("angularZMotion", angularZMotion);
  v("linearLimit", linearLimit);
  v("lowAngularXLimit", lowAngularXLimit);
  v("highAngularXLimit", highAngularXLimit);
  v("angularYLimit", angularYLimit);
  v("angularZLimit", angularZLimit);
  v("xDrive", xDrive);
  v("yDrive", yDrive);
  v("zDrive", zDrive);
  v("angularXDrive", angularXDrive);
  v("angularYZDrive", angularYZDrive);
  v("targetPosition", targetPosition);
  v("targetRotation", targetRotation);
}

void HingeJoint::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("useLimits", useLimits);
  v("minAngle", minAngle);
  v("maxAngle", maxAngle);
}

void Joint::onEnable() {
  if (auto* w = engine().service<PhysicsWorld>()) w->addJoint(this);
}

void Joint::onDisable() {
  if (world_) world_->removeJoint(this);
}

RigidBody* Joint::body() const { return sceneObject().getComponent<RigidBody>(); }

// Registered is not yet live: state_ exists from enabling on, the constraint only after a sync
// that found the bodies it needs.
bool Joint::isLive() const { return state_ && state_->constraint; }

void Joint::markChanged() {
  if (world_) world_->jointChanged(this);
}

void ConfigurableJoint::setTargetRotation(quat q) {
  // A quaternion of almost no length has no direction to normalise, so it is dropped like a
  // non-finite one and the old target stays.
  if (!finite(q) || glm::length(q) < 1e-6f) return;
  targetRotation = glm::normalize(q);
  if (world_) world_->jointTargetsChanged(this);
}

void ConfigurableJoint::setAngularDrives(const JointDrive& x, const JointDrive& yz) {
  angularXDrive = x;
  angularYZDrive = yz;
  if (world_) world_->jointTargetsChanged(this);
}

void ConfigurableJoint::setTargetPosition(vec3 p) {
  if (!finite(p)) return;
  targetPosition = p;
  if (world_) world_->jointTargetsChanged(this);
}

}  // namespace platform
