/*
 * Small components that feed or move the scene's camera. Two of them edit framing definitions and
 * pass the result on through assignToCamera, while a third writes the objects of the animators it
 * finds straight into the framing camera's targets. The follower moves a transform toward its
 * target by capped steps, and updateType selects which of three schedules runs them. The last two
 * put the main camera at an object, or tie an object to a camera found in the scene by filling the
 * from and to references.
 */
#include "camera/CameraComponents.h"

#include <algorithm>

#include "camera/CameraMultiTarget.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::FadeCameraMultiTarget)
MARIONETTE_REGISTER_COMPONENT(game::RemoveSceneObjectFromCameraDefinition)
MARIONETTE_REGISTER_COMPONENT(game::AssignAllActiveAnimatorsToCameraMultiTarget)
MARIONETTE_REGISTER_COMPONENT(game::SmoothFollowTransform)
MARIONETTE_REGISTER_COMPONENT(game::MoveCameraTo)
MARIONETTE_REGISTER_COMPONENT(game::SyncTransformWithCamera)

void FadeCameraMultiTarget::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("from", from);
  v("to", to);
  v("current", current);
}

void FadeCameraMultiTarget::registerOperations(OperationBuilder<FadeCameraMultiTarget>& b) {
  b.add("setTime", &FadeCameraMultiTarget::setTime);
}

// The blend is written into a definition of its own, which leaves the two source framings
// unchanged for the next call. Unless current was already set, setTime has no effect before this
// has run.
void FadeCameraMultiTarget::start() {
  current.reset(sceneObject().addComponent<CameraMultiTargetDefinition>());
}

// Mixes eight numeric settings linearly and assigns the result on each call that gets past the
// checks. With a pitch of 20 in from and 60 in to, t = 0.25 gives 20 + 0.25 * 40 = 30. Angles are
// mixed as plain numbers, without wrap-around.
void FadeCameraMultiTarget::setTime(float t) {
  CameraMultiTargetDefinition *a = from.get(), *b = to.get(), *c = current.get();
  if (!isActiveAndEnabled() || !a || !b || !c) return;
  t = std::clamp(t, 0.0f, 1.0f);
  auto mix = [t](float x, float y) { return x + t * (y - x); };
  c->pitch = mix(a->pitch, b->pitch);
  c->yaw = mix(a->yaw, b->yaw);
  c->roll = mix(a->roll, b->roll);
  c->paddingLeft = mix(a->paddingLeft, b->paddingLeft);
  c->paddingRight = mix(a->paddingRight, b->paddingRight);
  c->paddingUp = mix(a->paddingUp, b->paddingUp);
  c->paddingDown = mix(a->paddingDown, b->paddingDown);
  c->moveSmoothTime = mix(a->moveSmoothTime, b->moveSmoothTime);
  c->assignToCamera();
}

void RemoveSceneObjectFromCameraDefinition::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("definition", definition);
  v("objectToRemove", objectToRemove);
  v("assignToCameraOnRemoval", assignToCameraOnRemoval);
}

void RemoveSceneObjectFromCameraDefinition::registerOperations(
    OperationBuilder<RemoveSceneObjectFromCameraDefinition>& b) {
  b.add("remove", &RemoveSceneObjectFromCameraDefinition::remove);
}

// Runs on enabling as well as on request. With assignToCameraOnRemoval off, only the definition
// changes and nothing is assigned to the camera here.
void RemoveSceneObjectFromCameraDefinition::remove() {
  CameraMultiTargetDefinition* d = definition.get();
  if (!d) return;
  d->removeCameraObject(objectToRemove.get());
  if (assignToCameraOnRemoval) d->assignToCamera();
}

void AssignAllActiveAnimatorsToCameraMultiTarget::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("keepExistingTargets", keepExistingTargets);
}

// The search starts at the enclosing level, or at this object when no level is found. If it finds
// no animators and old targets are not kept, the list ends up empty and the framing camera stands
// still.
void AssignAllActiveAnimatorsToCameraMultiTarget::onEnable() {
  CameraMultiTarget* camera = findMainCameraMultiTarget(engine());
  if (!camera) return;
  std::vector<Ref<SceneObject>> targets;
  // An object already in the old list may be entered twice. That does not shift the view, because
  // the solver uses only the extremes of the target positions.
  if (keepExistingTargets) targets = camera->_targets;
  const Level* level = TransformUtils::findParent<Level>(&transform(), true);
  const Transform* root = level ? &level->transform() : &transform();
  std::vector<Animator*> animators;
  TransformUtils::findAll<Animator>(root, animators, 5, false);
  for (Animator* a : animators) targets.emplace_back(&a->sceneObject());
  camera->SetTargets(std::move(targets));
}

void SmoothFollowTransform::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("optionalMovedObject", optionalMovedObject);
  v("target", target);
  v("moveToTargetOnEnable", moveToTargetOnEnable);
  v("smooth", smooth);
  v("maxDistanceMovedPerSecond", maxDistanceMovedPerSecond);
  v("ignoreX", ignoreX);
  v("ignoreY", ignoreY);
  v("ignoreZ", ignoreZ);
  v("distanceRequiredToMove", distanceRequiredToMove);
  v("updateType", updateType);
}

void SmoothFollowTransform::registerOperations(OperationBuilder<SmoothFollowTransform>& b) {
  b.add("setUpdateType", &SmoothFollowTransform::setUpdateType);
}

Transform* SmoothFollowTransform::moved() {
  return optionalMovedObject ? optionalMovedObject.get() : &transform();
}

void SmoothFollowTransform::setUpdateType(int type) {
  // Numbers outside the enum become the nearest valid type: -1 gives EveryFrame, 7 gives
  // EndOfFrame.
  updateType = static_cast<UpdateType>(std::clamp(type, 0, 2));
  // The other two types are polled by update and fixedUpdate, but this one needs its loop started.
  // The flag prevents a second loop, which would step twice a frame.
  if (updateType == UpdateType::EndOfFrame && isActiveAndEnabled() && !endOfFrameRunning_) {
    startSequence(doStepAtEndOfFrame());
  }
}

void SmoothFollowTransform::onEnable() {
  // This jump copies all three axes; the ignore flags and the speed cap apply only in step.
  if (moveToTargetOnEnable && target) moved()->setPosition(target->position());
  if (updateType == UpdateType::EndOfFrame && !endOfFrameRunning_)
    startSequence(doStepAtEndOfFrame());
}

void SmoothFollowTransform::update() {
  if (updateType == UpdateType::EveryFrame) step(engine().time().deltaTime);
}

void SmoothFollowTransform::fixedUpdate() {
  if (updateType == UpdateType::EveryPhysicsStep) step(engine().time().fixedDeltaTime);
}

Sequence SmoothFollowTransform::doStepAtEndOfFrame() {
  endOfFrameRunning_ = true;
  while (updateType == UpdateType::EndOfFrame && isActiveAndEnabled()) {
    co_await endOfFrame();
    // The type or the enabled state may have changed during the wait, so both are tested again
    // before moving.
    if (updateType != UpdateType::EndOfFrame || !isActiveAndEnabled()) break;
    step(engine().time().deltaTime);
    co_await nextFrame();
  }
  // Clearing the flag lets onEnable or setUpdateType start the loop again.
  endOfFrameRunning_ = false;
}

void SmoothFollowTransform::step(float deltaTime) {
  const Transform* goal = target.get();
  Transform* self = moved();
  if (!goal || !self) return;
  vec3 d = goal->position() - self->position();
  // Ignored axes are zeroed before the length is taken, so they count neither toward
  // distanceRequiredToMove nor toward the cap.
  if (ignoreX) d.x = 0.0f;
  if (ignoreY) d.y = 0.0f;
  if (ignoreZ) d.z = 0.0f;
  const float length = glm::length(d);
  if (length < distanceRequiredToMove || length == 0.0f) return;
  const float cap = maxDistanceMovedPerSecond * deltaTime;
  // At speed 1 and a deltaTime of 0.02 the cap is 0.02, so a gap of 0.5 is scaled by 0.04. Without
  // smooth the whole gap is closed in one step.
  if (smooth && length > cap) d *= cap / length;
  self->setPosition(self->position() + d);
}

void MoveCameraTo::registerOperations(OperationBuilder<MoveCameraTo>& b) {
  b.add("move", &MoveCameraTo::move);
}

void MoveCameraTo::move() {
  if (Camera* camera = Camera::main(engine()))
    camera->transform().setPosition(transform().position());
}

// The first camera found is kept until one with "Main" in its name replaces it; among several such
// cameras the last one wins. If the fallback finds none either, from is left empty.
void SyncTransformWithCamera::onEnable() {
  to.reset(&transform());
  Camera* found = nullptr;
  for (SceneObject* root : engine().rootObjects()) {
    std::vector<Camera*> cameras;
    TransformUtils::findAll<Camera>(&root->transform(), cameras, 1, false);
    for (Camera* c : cameras) {
      if (!found || c->sceneObject().name().find("Main") != std::string::npos) found = c;
    }
  }
  if (!found) {
    engine().logger().error(NO_CAMERA_ERROR);
    found = Camera::main(engine());
  }
  from.reset(found ? &found->transform() : nullptr);
}

}  // namespace game
