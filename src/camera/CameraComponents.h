#pragma once
// Small camera helpers placed in level templates: blending between two framings, dropping an
// object from a framing, framing every character, following an object at a capped speed, and
// placing or tracking the camera itself.

#include "camera/CameraMultiTargetDefinition.h"
#include "components/MotionComponents.h"
#include "platform/core/Sequence.h"

namespace platform {
class Transform;
}

namespace game {

class FadeCameraMultiTarget : public platform::Component {
  MARIONETTE_COMPONENT(FadeCameraMultiTarget, platform::Component)
 public:
  platform::Ref<CameraMultiTargetDefinition> from, to, current;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<FadeCameraMultiTarget>& b);
  // 0 frames as `from`, 1 as `to`; outside that range it is clamped.
  void setTime(float t);

 protected:
  void start() override;
};

class RemoveSceneObjectFromCameraDefinition : public platform::Component {
  MARIONETTE_COMPONENT(RemoveSceneObjectFromCameraDefinition, platform::Component)
 public:
  platform::Ref<CameraMultiTargetDefinition> definition;
  platform::Ref<platform::SceneObject> objectToRemove;
  bool assignToCameraOnRemoval = false;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(
      platform::OperationBuilder<RemoveSceneObjectFromCameraDefinition>& b);
  void remove();

 protected:
  void onEnable() override { remove(); }
};

class AssignAllActiveAnimatorsToCameraMultiTarget : public platform::Component {
  MARIONETTE_COMPONENT(AssignAllActiveAnimatorsToCameraMultiTarget, platform::Component)
 public:
  bool keepExistingTargets = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SmoothFollowTransform : public platform::Component {
  MARIONETTE_COMPONENT(SmoothFollowTransform, platform::Component)
 public:
  enum class UpdateType { EveryFrame, EveryPhysicsStep, EndOfFrame };
  platform::Ref<platform::Transform> optionalMovedObject;
  platform::Ref<platform::Transform> target;
  bool moveToTargetOnEnable = true;
  bool smooth = true;
  float maxDistanceMovedPerSecond = 1.0f;
  bool ignoreX = false, ignoreY = false, ignoreZ = false;
  float distanceRequiredToMove = 0.0f;
  UpdateType updateType = UpdateType::EveryFrame;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SmoothFollowTransform>& b);
  void setUpdateType(int type);
  // One capped move toward the target over `deltaTime` seconds.
  void step(float deltaTime);

 protected:
  void onEnable() override;
  void update() override;
  void fixedUpdate() override;

 private:
  platform::Transform* moved();
  platform::Sequence doStepAtEndOfFrame();
  bool endOfFrameRunning_ = false;
};

// Puts the main camera where this object is (the framing camera moves it on at its next update).
class MoveCameraTo : public platform::Component {
  MARIONETTE_COMPONENT(MoveCameraTo, platform::Component)
 public:
  static void registerOperations(platform::OperationBuilder<MoveCameraTo>& b);
  void move();

 protected:
  void onEnable() override { move(); }
};

// Keeps its own object on the scene's camera (one named "Main" wins over the others).
class SyncTransformWithCamera : public SyncTransforms {
  MARIONETTE_COMPONENT(SyncTransformWithCamera, SyncTransforms)
 public:
  static constexpr const char* NO_CAMERA_ERROR =
      "Main camera not found on scene, using fall back but fix it!";

 protected:
  void onEnable() override;
};

}  // namespace game

MARIONETTE_ENUM(game::SmoothFollowTransform::UpdateType, "EveryFrame", "EveryPhysicsStep",
                "EndOfFrame");
