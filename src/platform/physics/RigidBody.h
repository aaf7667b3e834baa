#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

class PhysicsWorld;
struct BodyState;

// A simulated body. Colliders on its object and on children without a body of their own make
// up its shape. While it is in the world the physics step owns its object's world placement;
// moving the transform by hand teleports it at the next step.
class RigidBody : public Component {
  MARIONETTE_COMPONENT(RigidBody, Component)
 public:
  RigidBody();
  ~RigidBody() override;
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;

  float mass() const { return mass_; }
  // Zero, negative or non-finite masses are refused with an error naming the object.
  void setMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  int constraints() const { return constraints_; }
  void setConstraints(int constraints);
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);

  vec3 position() const;
  quat rotation() const;
  // Teleports: no velocity comes from the jump and joints do not drag along. A kinematic move
  // already asked for still lands at the next step.
  void setPosition(vec3 p);
  void setRotation(quat q);
  // Kinematic moves, taking effect at the next physics step, so that what hangs on this body by
  // joints is dragged after it. On a dynamic body they teleport.
  void movePosition(vec3 p);
  void moveRotation(quat q);

  vec3 velocity() const;
  void setVelocity(vec3 v);
  vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(vec3 w);
  void addForce(vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(vec3 torque, ForceMode mode = ForceMode::Force);

  bool isSleeping() const;
  void sleep();
  void wakeUp();

  // In the world now (its object is active and it has been added).
  bool isSimulated() const { return state_ != nullptr; }
  BodyState* state() const { return state_.get(); }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = RigidBodyConstraints::None;
  std::unique_ptr<BodyState> state_;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace platform
