#pragma once
// The framing camera: from a viewing direction (pitch, yaw, roll) and paddings it solves where the
// camera must stand so every target fits the view, then glides and turns there.

#include <cstddef>
#include <limits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace platform {
class Camera;
class SceneObject;
class Transform;
}  // namespace platform

namespace game {

// A camera pose. Equality is approximate (editor re-alignment only compares poses it produced).
struct PositionAndRotation {
  platform::vec3 Position{0.0f};
  platform::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};

  PositionAndRotation() = default;
  PositionAndRotation(platform::vec3 position, platform::quat rotation)
      : Position(position), Rotation(rotation) {}

  bool operator==(const PositionAndRotation& other) const;
  size_t hash() const;
  void visitFields(platform::FieldVisitor& v) {
    v("Position", Position);
    v("Rotation", Rotation);
  }
};

// Where the frustum edges through the targets meet the projection plane, on one axis.
struct ProjectionHits {
  float Max = 0.0f;
  float Min = 0.0f;
  ProjectionHits() = default;
  ProjectionHits(float max, float min) : Max(max), Min(min) {}
  ProjectionHits AddPadding(float paddingToMax, float paddingToMin) const {
    return ProjectionHits(Max + paddingToMax, Min - paddingToMin);
  }
};

class CameraMultiTarget : public platform::Component {
  MARIONETTE_COMPONENT(CameraMultiTarget, platform::Component)
 public:
  enum class UpdateType { EveryFrame, EveryPhysicsStep, EndOfFrame };
  enum class DebugProjection { DISABLE, IDENTITY, ROTATED };
  enum class ProjectionEdgeHits { TOP_BOTTOM, LEFT_RIGHT };

  float Pitch = 0.0f;
  float Yaw = 0.0f;
  float Roll = 0.0f;
  float PaddingLeft = 0.0f;
  float PaddingRight = 0.0f;
  float PaddingUp = 0.0f;
  float PaddingDown = 0.0f;
  float MoveSmoothTime = 0.19f;
  platform::Ref<platform::Camera> _camera;
  std::vector<platform::Ref<platform::SceneObject>> _targets;
  DebugProjection _debugProjection = DebugProjection::ROTATED;
  UpdateType updateType = UpdateType::EveryPhysicsStep;
  platform::Ref<platform::Transform> objectToOrient;
  bool updateCameraTransform = true;
  float maxPositionDampSpeed = std::numeric_limits<float>::infinity();
  float maxRotationDampSpeed = std::numeric_limits<float>::infinity();
  bool updateCameraInEditor = false;
  PositionAndRotation editorUpdatePositionAndRotation;

  void visitFields(platform::FieldVisitor& v) override;

  void SetTargets(std::vector<platform::Ref<platform::SceneObject>> targets);
  void ClearTargets();
  void setCamera(platform::Camera* camera);
  platform::Camera* getCamera() const;

  // The pose the camera is heading for. Throws std::logic_error without targets and
  // MissingReferenceError for a destroyed target or camera.
  PositionAndRotation TargetPositionAndRotation(
      const platform::Camera& camera,
      const std::vector<platform::Ref<platform::SceneObject>>& targets) const;
  PositionAndRotation TargetPositionAndRotation() const;

  void alignCameraImmediately();
  // One smoothing step towards the solved pose (what each scheduled update runs); none while a
  // finger is on the screen.
  void updateCamera();
  bool fingerDown() const;

  static platform::quat SmoothDampQuaternion(platform::quat current, platform::quat target,
                                             platform::vec3& currentVelocity, float smoothTime,
                                             float maxRotationDampSpeed);
  static platform::quat SmoothDampQuaternion(platform::quat current, platform::quat target,
                                             platform::vec3& currentVelocity, float smoothTime,
                                             float maxRotationDampSpeed, float deltaTime);
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  static platform::vec3 SmoothDamp(platform::vec3 current, platform::vec3 target,
                                   platform::vec3& velocity, float smoothTime, float maxSpeed,
                                   float deltaTime);

  // Editor aid: re-aligns when the configuration changed outside play.
  void onConfigurationChanged();

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  platform::Sequence doUpdateAtEndOfFrame();
};

}  // namespace game

MARIONETTE_ENUM(game::CameraMultiTarget::UpdateType, "EveryFrame", "EveryPhysicsStep",
                "EndOfFrame");
MARIONETTE_ENUM(game::CameraMultiTarget::DebugProjection, "DISABLE", "IDENTITY", "ROTATED");
MARIONETTE_ENUM(game::CameraMultiTarget::ProjectionEdgeHits, "TOP_BOTTOM", "LEFT_RIGHT");
