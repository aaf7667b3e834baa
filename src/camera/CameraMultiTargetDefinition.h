#pragma once
// A saved framing: viewing angles, paddings, smoothing and the objects to frame. A stage carries
// one and assigns it to the framing camera when the stage begins.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

namespace game {

class CameraMultiTarget;

// The framing camera of `camera`: on its object or one of its direct children.
CameraMultiTarget* findCameraMultiTarget(platform::Camera* camera);
// The framing camera of the scene's main camera, or nullptr.
CameraMultiTarget* findMainCameraMultiTarget(platform::Engine& engine);

class CameraMultiTargetDefinition : public platform::Component {
  MARIONETTE_COMPONENT(CameraMultiTargetDefinition, platform::Component)
 public:
  float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
  float paddingLeft = 0.0f, paddingRight = 0.0f, paddingUp = 0.0f, paddingDown = 0.0f;
  float moveSmoothTime = 0.0f;
  std::vector<platform::Ref<platform::SceneObject>> cameraSceneObjects;
  bool assignOnStart = false;
  bool orientCameraImmediatelyWhenAssigned = false;
  bool updateCameraOnChangeInEditor = false;
  platform::Ref<platform::Camera> optionalCamera;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<CameraMultiTargetDefinition>& b);

  platform::Camera* getCamera() const;
  void assignToCamera();
  void assignTo(CameraMultiTarget* camera);
  void addCameraObject(platform::SceneObject* object);
  void removeCameraObject(platform::SceneObject* object);

  // Authoring aids.
  void saveCameraSceneObjects();
  void saveCurrentCameraState();
  void findChildCameraObjects();
  // A new definition with the same values and its own copy of the object list, on `into` (this
  // definition's object when none is given).
  CameraMultiTargetDefinition* clone(platform::SceneObject* into = nullptr) const;
  // Points the framing camera at its camera, assigns, and puts the camera straight at the pose
  // that frames this definition's objects (or the camera's own targets when it has none).
  void orientCameraInEditor();

 protected:
  void start() override;
};

// Marks an object under a definition as one to frame (see findChildCameraObjects).
class CameraObject : public platform::Component {
  MARIONETTE_COMPONENT(CameraObject, platform::Component)
};

}  // namespace game
