/*
 * Copies a stored framing onto the live framing component of a camera and back again. Assignments
 * from start(), the registered operation and the editor preview all go through assignTo(), which
 * writes angles, paddings and smoothing first, then targets, then aligns if asked. The save
 * methods run the other way, reading the live component into this definition. Both directions look
 * the component up again through getCamera() and do nothing when there is none, so a scene without
 * a framing camera is valid.
 */
#include "camera/CameraMultiTargetDefinition.h"

#include <fmt/format.h>

#include <algorithm>

#include "camera/CameraMultiTarget.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::CameraMultiTargetDefinition)
MARIONETTE_REGISTER_COMPONENT(game::CameraObject)

CameraMultiTarget* findCameraMultiTarget(Camera* camera) {
  // Accepts null so that callers can pass on the result of a camera lookup unchecked.
  if (!camera) return nullptr;
  SceneObject& o = camera->sceneObject();
  if (auto* own = o.getComponent<CameraMultiTarget>()) return own;
  // Looks one level down only, and the first child in order wins; a component on the camera's own
  // object has already taken precedence.
  for (size_t i = 0; i < o.childCount(); ++i) {
    if (auto* c = o.child(i)->getComponent<CameraMultiTarget>()) return c;
  }
  return nullptr;
}

CameraMultiTarget* findMainCameraMultiTarget(Engine& engine) {
  return findCameraMultiTarget(Camera::main(engine));
}

void CameraMultiTargetDefinition::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("pitch", pitch);
  v("yaw", yaw);
  v("roll", roll);
  v("paddingLeft", paddingLeft);
  v("paddingRight", paddingRight);
  v("paddingUp", paddingUp);
  v("paddingDown", paddingDown);
  v("moveSmoothTime", moveSmoothTime);
  v("cameraSceneObjects", cameraSceneObjects);
  v("assignOnStart", assignOnStart);
  v("orientCameraImmediatelyWhenAssigned", orientCameraImmediatelyWhenAssigned);
  v("updateCameraOnChangeInEditor", updateCameraOnChangeInEditor);
  v("optionalCamera", optionalCamera);
}

void CameraMultiTargetDefinition::registerOperations(
    OperationBuilder<CameraMultiTargetDefinition>& b) {
  b.add("assignToCamera", &CameraMultiTargetDefinition::assignToCamera);
}

void CameraMultiTargetDefinition::start() {
  if (assignOnStart) assignToCamera();
}

Camera* CameraMultiTargetDefinition::getCamera() const {
  // The main camera is looked up on each call and not stored, so a definition without its own
  // camera follows a change of main camera.
  return optionalCamera ? optionalCamera.get() : Camera::main(engine());
}

void CameraMultiTargetDefinition::assignToCamera() { assignTo(findCameraMultiTarget(getCamera())); }

void CameraMultiTargetDefinition::assignTo(CameraMultiTarget* camera) {
  if (!camera) return;
  camera->Pitch = pitch;
  camera->Yaw = yaw;
  camera->Roll = roll;
  camera->PaddingLeft = paddingLeft;
  camera->PaddingRight = paddingRight;
  camera->PaddingUp = paddingUp;
  camera->PaddingDown = paddingDown;
  camera->MoveSmoothTime = moveSmoothTime;
  // An empty list means "keep the camera's targets", so a definition can change only angles and
  // paddings.
  if (!cameraSceneObjects.empty()) {
    camera->SetTargets(cameraSceneObjects);
    engine().logger().log(
        fmt::format("Assigning to camera with object count: {}", cameraSceneObjects.size()));
  }
  // Has to stay last, so that the alignment starts from the values and targets written above.
  if (orientCameraImmediatelyWhenAssigned) camera->alignCameraImmediately();
}

void CameraMultiTargetDefinition::addCameraObject(SceneObject* object) {
  // Edits this list only; assignTo() hands it to the camera. Duplicates are not filtered, so an
  // object added twice is listed twice.
  cameraSceneObjects.emplace_back(object);
}

void CameraMultiTargetDefinition::removeCameraObject(SceneObject* object) {
  // Drops every matching entry, so an object added twice goes in one call.
  std::erase_if(cameraSceneObjects,
                [object](const Ref<SceneObject>& o) { return o.get() == object; });
}

void CameraMultiTargetDefinition::saveCameraSceneObjects() {
  if (CameraMultiTarget* c = findCameraMultiTarget(getCamera())) cameraSceneObjects = c->_targets;
}

void CameraMultiTargetDefinition::saveCurrentCameraState() {
  CameraMultiTarget* c = findCameraMultiTarget(getCamera());
  if (!c) return;
  pitch = c->Pitch;
  yaw = c->Yaw;
  roll = c->Roll;
  paddingLeft = c->PaddingLeft;
  paddingRight = c->PaddingRight;
  paddingUp = c->PaddingUp;
  paddingDown = c->PaddingDown;
  moveSmoothTime = c->MoveSmoothTime;
}

void CameraMultiTargetDefinition::findChildCameraObjects() {
  // Cleared first so that a repeated search replaces the earlier result instead of doubling it.
  cameraSceneObjects.clear();
  std::vector<SceneObject*> open{&sceneObject()};
  while (!open.empty()) {
    SceneObject* o = open.back();
    open.pop_back();
    auto* marker = o->getComponent<CameraObject>();
    // An inactive marker leaves out its own object only; the children are still searched.
    if (marker && marker->isActiveAndEnabled()) cameraSceneObjects.emplace_back(o);
    // Pushed in reverse because the stack is popped from the back: with children A and B, A and
    // its whole subtree are listed before B.
    for (size_t i = o->childCount(); i-- > 0;) open.push_back(o->child(i));
  }
}

CameraMultiTargetDefinition* CameraMultiTargetDefinition::clone(SceneObject* into) const {
  SceneObject& owner = into ? *into : sceneObject();
  auto* copy = owner.addComponent<CameraMultiTargetDefinition>();
  // The values are copied by hand, so a new field needs a line here as well as in visitFields().
  copy->pitch = pitch;
  copy->yaw = yaw;
  copy->roll = roll;
  copy->paddingLeft = paddingLeft;
  copy->paddingRight = paddingRight;
  copy->paddingUp = paddingUp;
  copy->paddingDown = paddingDown;
  copy->moveSmoothTime = moveSmoothTime;
  copy->cameraSceneObjects = cameraSceneObjects;
  copy->assignOnStart = assignOnStart;
  copy->orientCameraImmediatelyWhenAssigned = orientCameraImmediatelyWhenAssigned;
  copy->updateCameraOnChangeInEditor = updateCameraOnChangeInEditor;
  copy->optionalCamera = optionalCamera;
  return copy;
}

void CameraMultiTargetDefinition::orientCameraInEditor() {
  Camera* camera = getCamera();
  CameraMultiTarget* framing = findCameraMultiTarget(camera);
  if (!framing) return;
  // Set before assignTo(), which may already align the camera.
  framing->setCamera(camera);
  assignTo(framing);
  const auto& targets = cameraSceneObjects.empty() ? framing->_targets : cameraSceneObjects;
  if (targets.empty()) return;
  try {
    const PositionAndRotation pose = framing->TargetPositionAndRotation(*camera, targets);
    // When objectToOrient is set, that transform takes the pose and the camera's own transform is
    // not written.
    Transform& moved = framing->objectToOrient ? *framing->objectToOrient : camera->transform();
    moved.setPositionAndRotation(pose.Position, pose.Rotation);
  } catch (const std::exception& e) {
    // An authoring aid: a destroyed target leaves the camera where it was.
    engine().logger().error(std::string("Cannot orient the camera: ") + e.what());
  }
}

}  // namespace game
