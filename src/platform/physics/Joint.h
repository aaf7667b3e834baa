#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

class PhysicsWorld;
class RigidBody;
struct JointState;

// Ties the rigid body on its object to `connectedBody`, or to the world when none was ever set.
// The joint's frame is `axis` (x), `secondaryAxis` (y) and their cross product, at `anchor` in the
// object's space; the connected side is fixed where it stands when the joint comes alive.
class Joint : public Component {
  MARIONETTE_COMPONENT(Joint, Component)
 public:
  Joint();
  ~Joint() override;
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;

  Ref<RigidBody> connectedBody;
  vec3 anchor{0.0f};
  vec3 axis{1.0f, 0.0f, 0.0f};
  vec3 secondaryAxis{0.0f, 1.0f, 0.0f};
  bool enableCollision = false;

  RigidBody* body() const;
  // Live in the world (both bodies simulated).
  bool isLive() const;
  // Settings changed after the joint came alive: rebuild at the next step.
  void markChanged();
  JointState* state() const { return state_.get(); }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  std::unique_ptr<JointState> state_;

 protected:
  PhysicsWorld* world_ = nullptr;
};

// Six degrees of freedom, each locked, limited or free, with springs toward a target placement.
class ConfigurableJoint : public Joint {
  MARIONETTE_COMPONENT(ConfigurableJoint, Joint)
 public:
  JointMotion xMotion = JointMotion::Free;
  JointMotion yMotion = JointMotion::Free;
  JointMotion zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free;
  JointMotion angularYMotion = JointMotion::Free;
  JointMotion angularZMotion = JointMotion::Free;
  float linearLimit = 0.0f;         // distance from the rest position, each limited axis
  float lowAngularXLimit = -45.0f;  // degrees
  float highAngularXLimit = 45.0f;
  float angularYLimit = 45.0f;  // symmetric, at most 90
  float angularZLimit = 45.0f;
  JointDrive xDrive, yDrive, zDrive;
  JointDrive angularXDrive, angularYZDrive;
  vec3 targetPosition{0.0f};  // in the joint's frame, from the rest position
  // The connected body's rotation, in this body's space, as a change from the rest: the drives
  // turn toward it. Identity holds the rest pose.
  quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};

  void visitFields(FieldVisitor& v) override;
  // Drive targets and strengths change without rebuilding the joint.
  void setTargetRotation(quat q);
  void setTargetPosition(vec3 p);
  void setAngularDrives(const JointDrive& x, const JointDrive& yz);
};

// One rotation axis (`axis`), optionally limited.
class HingeJoint : public Joint {
  MARIONETTE_COMPONENT(HingeJoint, Joint)
 public:
  bool useLimits = false;
  float minAngle = -90.0f;  // degrees
  float maxAngle = 90.0f;
  void visitFields(FieldVisitor& v) override;
};

}  // namespace platform
