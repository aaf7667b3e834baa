#pragma once
// A closed track through the object's children (in child order) along which an object rides on
// the physics tick, faster or slower as its speed curve says; it can turn the framing camera with
// the track.

#include <memory>

#include "platform/core/Engine.h"
#include "platform/path/VertexPath.h"
#include "platform/tween/AnimationCurve.h"

namespace game {

class RollercoasterPath : public platform::Component {
  MARIONETTE_COMPONENT(RollercoasterPath, platform::Component)
 public:
  platform::Ref<platform::Transform> movedObject;
  float speed = 10.0f;
  float distance = 0.0f;
  float totalDistance = 0.0f;
  platform::vec3 rotationOffset{0.0f};  // degrees
  float yawOffset = 0.0f;               // degrees
  platform::AnimationCurve speedCurve;
  bool updateCameraYawBasedOnPath = false;

  void setUpdateCameraYawBasedOnPath(bool v) { updateCameraYawBasedOnPath = v; }
  const platform::VertexPath* path() const { return path_.get(); }

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<RollercoasterPath>& b) {
    b.add("setUpdateCameraYawBasedOnPath", &RollercoasterPath::setUpdateCameraYawBasedOnPath);
  }

 protected:
  void start() override;
  void fixedUpdate() override;

 private:
  void place();
  std::unique_ptr<platform::VertexPath> path_;
};

}  // namespace game
