#pragma once
// Motions that run every frame while enabled (constant moves and turns, a looping conveyor) and
// followers that keep one object synchronised with, between or near others.

#include <string>
#include <vector>

#include "camera/CameraMultiTarget.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace platform {
class Animator;
class Camera;
class Transform;
}  // namespace platform

namespace game {

class MoveConstantly : public platform::Component {
  MARIONETTE_COMPONENT(MoveConstantly, platform::Component)
 public:
  platform::Ref<platform::Transform> target;
  platform::vec3 moveDelta{0.0f};  // units per second
  float multiplier = 1.0f;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<MoveConstantly>& b);
  void setMultiplier(float m) { multiplier = m; }

 protected:
  void update() override;
};

class RotateConstantly : public platform::Component {
  MARIONETTE_COMPONENT(RotateConstantly, platform::Component)
 public:
  platform::Ref<platform::Transform> target;
  platform::vec3 angleDelta{0.0f};  // degrees per second
  bool localSpace = false;
  float multiplier = 1.0f;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<RotateConstantly>& b);
  void setMultiplier(float m) { multiplier = m; }

 protected:
  void update() override;
};

class RotateYawConstantly : public platform::Component {
  MARIONETTE_COMPONENT(RotateYawConstantly, platform::Component)
 public:
  platform::Ref<CameraMultiTarget> cameraMultiTarget;
  float speed = 0.0f;  // degrees per second
  platform::Ref<platform::Camera> optionalCamera;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void update() override;
};

// A looping conveyor of its direct children along local x: a child passing the end continues
// one spacing behind the last one. Needs at least two children.
class PerpetuallyMovingObjects : public platform::Component {
  MARIONETTE_COMPONENT(PerpetuallyMovingObjects, platform::Component)
 public:
  float localStartX = 0.0f;
  float localEndX = 0.0f;
  std::vector<platform::Ref<platform::Transform>> children;
  float localDistanceBeforeMovingBack = 4.0f;
  float speed = 5.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void update() override;

 private:
  bool ready_ = false;
};

// Fires the movement trigger when the animated object starts moving and the idle one half a
// second after it stops, and turns it towards where it goes.
class OrientAndAnimateAccordingToMovement : public platform::Component {
  MARIONETTE_COMPONENT(OrientAndAnimateAccordingToMovement, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  std::string movementAnimationTrigger;
  std::string idleAnimationTrigger;
  platform::vec3 lastPosition{0.0f};
  bool moving = false;
  float movingChangeTimestamp = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;

 private:
  void setMoving(bool m);
};

class SyncTransforms : public platform::Component {
  MARIONETTE_COMPONENT(SyncTransforms, platform::Component)
 public:
  platform::Ref<platform::Transform> from;
  platform::Ref<platform::Transform> to;
  bool position = true;
  bool rotation = true;
  bool scale = true;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SyncTransforms>& b);
  void sync();

 protected:
  void update() override { sync(); }
};

// Holds its own object's world rotation after everything else has moved it this frame.
class MaintainRotation : public platform::Component {
  MARIONETTE_COMPONENT(MaintainRotation, platform::Component)
 public:
  platform::vec3 rotation{0.0f};
  platform::quat rotationQuaternion{1.0f, 0.0f, 0.0f, 0.0f};
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void lateUpdate() override;
};

// Keeps the target on the midpoint of two objects: it drops with them at once and rises back
// to its starting height offset by at most maxVerticalMovementScale units per second.
class KeepTransformBetweenTwoTransforms : public platform::Component {
  MARIONETTE_COMPONENT(KeepTransformBetweenTwoTransforms, platform::Component)
 public:
  platform::Ref<platform::Transform> target;
  platform::Ref<platform::Transform> betweenA;
  platform::Ref<platform::Transform> betweenB;
  float maxVerticalMovementScale = 0.1f;
  float originalDistanceToAverage = 0.0f;
  platform::vec3 originalPosition{0.0f};
  platform::vec3 originalAveragePosition{0.0f};
  bool verticalAdjustmentEnabled = true;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void update() override;
};

// Keeps two objects within maxDistance: the one that moved more since the last tick is held
// back (or, without leadingObjectMovesBackToFollowed, the one that moved less is dragged along).
class LimitDistanceBetweenObjects : public platform::Component {
  MARIONETTE_COMPONENT(LimitDistanceBetweenObjects, platform::Component)
 public:
  platform::Ref<platform::Transform> objectA;
  platform::Ref<platform::Transform> objectB;
  float maxDistance = 0.0f;
  platform::vec3 lastPositionObjectA{0.0f};
  platform::vec3 lastPositionObjectB{0.0f};
  bool leadingObjectMovesBackToFollowed = true;
  CameraMultiTarget::UpdateType updateType = CameraMultiTarget::UpdateType::EveryFrame;
  void visitFields(platform::FieldVisitor& v) override;
  void tick();

 protected:
  void onEnable() override;

 private:
  platform::Sequence doLimit();
  platform::SequenceHandle running_;
};

class ResetChildPositionAndMoveParent : public platform::Component {
  MARIONETTE_COMPONENT(ResetChildPositionAndMoveParent, platform::Component)
 public:
  platform::Ref<platform::Transform> child;
  platform::Ref<platform::Transform> parent;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

}  // namespace game
