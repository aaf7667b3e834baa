#pragma once
// Level components that act through the physics engine: colliders and kinematic flags set when
// enabled, bodies added, removed, pushed, held at a velocity or followed, two bodies hinged
// together, a line drawn along a ray, and a shooter that pushes whatever body lies in its way.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {
class HingeJoint;
class LineRenderer;
class PhysicsWorld;
class SceneObject;
class Transform;
}  // namespace platform

namespace game {

class SetColliderEnabled : public platform::Component {
  MARIONETTE_COMPONENT(SetColliderEnabled, platform::Component)
 public:
  platform::Ref<platform::Collider> collider;
  bool shouldEnable = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetKinematic : public platform::Component {
  MARIONETTE_COMPONENT(SetKinematic, platform::Component)
 public:
  platform::Ref<platform::RigidBody> rb;
  bool isKinematic = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// A target that already has a body keeps it: two bodies on one object would fight over it.
class AddRigidBody : public platform::Component {
  MARIONETTE_COMPONENT(AddRigidBody, platform::Component)
 public:
  platform::Ref<platform::SceneObject> target;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

class RemoveRigidBody : public platform::Component {
  MARIONETTE_COMPONENT(RemoveRigidBody, platform::Component)
 public:
  platform::Ref<platform::SceneObject> target;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

// `target`, when set, names the body by its object (and replaces `rb`).
class ApplyForce : public platform::Component {
  MARIONETTE_COMPONENT(ApplyForce, platform::Component)
 public:
  platform::Ref<platform::RigidBody> rb;
  platform::Ref<platform::SceneObject> target;
  platform::vec3 force{0.0f};
  platform::ForceMode forceMode = platform::ForceMode::Force;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class MaintainConstantRigibodyVelocity : public platform::Component {
  MARIONETTE_COMPONENT(MaintainConstantRigibodyVelocity, platform::Component)
 public:
  platform::vec3 velocity{0.0f};
  platform::Ref<platform::RigidBody> rb;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void fixedUpdate() override;
};

class SyncRigidbodyPositions : public platform::Component {
  MARIONETTE_COMPONENT(SyncRigidbodyPositions, platform::Component)
 public:
  platform::Ref<platform::RigidBody> from;
  platform::Ref<platform::Transform> to;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void fixedUpdate() override;
};

// On its first frame hinges `primaryRb` to `connectedRb` where the two stand.
class AttachHingeJointWhenClose : public platform::Component {
  MARIONETTE_COMPONENT(AttachHingeJointWhenClose, platform::Component)
 public:
  platform::Ref<platform::RigidBody> primaryRb;
  platform::Ref<platform::RigidBody> connectedRb;
  void visitFields(platform::FieldVisitor& v) override;
  platform::HingeJoint* joint() const { return joint_.get(); }

 protected:
  void start() override;

 private:
  platform::Ref<platform::HingeJoint> joint_;
};

// Draws a two-point line from `from` to the first thing a ray toward `to` meets (or to `to`,
// lengthened by `extendedLength`, when it meets nothing).
class DrawLineRendererBetween : public platform::Component {
  MARIONETTE_COMPONENT(DrawLineRendererBetween, platform::Component)
 public:
  platform::Ref<platform::LineRenderer> lineRenderer;
  platform::Ref<platform::Transform> from;
  platform::Ref<platform::Transform> to;
  bool clearLineRendererPointsWhenDisablec = true;
  float extendedLength = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<DrawLineRendererBetween>& b);
  void evaluate();

 protected:
  void start() override { evaluate(); }
  void fixedUpdate() override { evaluate(); }
  void onDisable() override;
};

// Every physics step casts a ray from `from` toward `to`; a body in its way is pushed along the
// ray at the point hit, once every `delayBetweenShots` seconds, and the optional effects show
// for `optionalShotEffectDuration` seconds after each push. With no delay (0 or less) it pushes
// at most once per physics step.
class ApplyForceToRigidBodyInTheWay : public platform::Component {
  MARIONETTE_COMPONENT(ApplyForceToRigidBodyInTheWay, platform::Component)
 public:
  platform::Ref<platform::Transform> from;
  platform::Ref<platform::Transform> to;
  float forceMagnitude = 10.0f;
  float delayBetweenShots = 0.0f;
  float accumulatedTimeSinceLastShot = 0.0f;
  float shotMaxDistance = 100.0f;
  platform::ForceMode forceMode = platform::ForceMode::Force;
  platform::Ref<DrawLineRendererBetween> optionalShotVisualizationEffect;
  platform::Ref<platform::SceneObject> optionalCustomShotVisualizationEffect;
  float optionalShotEffectDuration = 0.15f;
  float lastShotTimestamp = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void fixedUpdate() override;
};

}  // namespace game
