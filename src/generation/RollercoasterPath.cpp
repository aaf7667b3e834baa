/*
 * Carries an object round a looping track laid through this object's children. start() builds the
 * path and places the object once; fixedUpdate() then advances distance at a speed shaped by a
 * curve, and place() turns that distance into a position, a rotation and, if wanted, the camera's
 * yaw.
 */
#include "generation/RollercoasterPath.h"

#include <cmath>

#include "camera/CameraMultiTarget.h"
#include "platform/path/BezierPath.h"
#include "platform/render/Camera.h"

MARIONETTE_REGISTER_COMPONENT(game::RollercoasterPath)

namespace game {

void RollercoasterPath::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("movedObject", movedObject);
  v("speed", speed);
  v("distance", distance);
  v("totalDistance", totalDistance);
  v("rotationOffset", rotationOffset);
  v("yawOffset", yawOffset);
  v("speedCurve", speedCurve);
  v("updateCameraYawBasedOnPath", updateCameraYawBasedOnPath);
}

void RollercoasterPath::start() {
  // The control points are the children's local positions, sampled relative to this transform:
  // the track passes through the children where they stand in the world.
  std::vector<platform::vec3> anchors;
  for (size_t i = 0; i < sceneObject().childCount(); ++i)
    anchors.push_back(sceneObject().child(i)->transform().localPosition());
  // Leaves path_ null, which keeps fixedUpdate() and place() idle.
  if (anchors.size() < 2) {
    engine().logger().warning("RollercoasterPath on " + sceneObject().name() +
                              " needs at least two children");
    return;
  }
  const platform::BezierPath track(anchors, true, platform::PathSpace::XYZ);
  platform::VertexPathSettings settings;
  settings.maxAngleError = 0.3f;
  settings.minVertexDst = 0.0f;
  path_ = std::make_unique<platform::VertexPath>(track, transform().localToWorldMatrix(), settings);
  // Replaces any value loaded through visitFields().
  totalDistance = path_->length();
  place();
}

void RollercoasterPath::fixedUpdate() {
  if (!path_ || totalDistance <= 0.0f) return;
  // The curve is read by the share of the lap done: distance 130 on a track of 100 gives 0.3. The
  // check above prevents a division by zero.
  const float along = std::fmod(distance, totalDistance) / totalDistance;
  distance += speed * engine().time().fixedDeltaTime * speedCurve.evaluate(along);
  place();
}

void RollercoasterPath::place() {
  if (!path_ || !movedObject) return;
  constexpr auto LOOP = platform::EndOfPathInstruction::Loop;
  movedObject->setPosition(path_->pointAtDistance(distance, LOOP));
  // Multiplied on the right, the offset turns the object about its own axes after the path's
  // rotation.
  movedObject->setRotation(path_->rotationAtDistance(distance, LOOP) *
                           platform::eulerToQuat(rotationOffset));
  if (!updateCameraYawBasedOnPath) return;
  platform::Camera* camera = platform::Camera::main(engine());
  // Runs after setRotation(), so the yaw follows this step's heading; without a main camera or a
  // CameraMultiTarget on it, nothing happens.
  if (auto* framing = camera ? camera->sceneObject().getComponent<CameraMultiTarget>() : nullptr)
    framing->Yaw = movedObject->eulerAngles().y + yawOffset;
}

}  // namespace game
