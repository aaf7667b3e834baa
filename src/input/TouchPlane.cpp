/*
 * Projects pointer events onto the plane and announces them along one of two paths that share
 * lastTouchPosition. Without a per-second limit, handleTouchMoved() announces each movement at
 * once; with a positive limit it only stores the target, and update() moves
 * lastSmoothedTouchPosition after it. start() must find the level and its input manager before
 * subscribing, and later enabling or disabling adds or removes the subscriptions.
 */
#include "input/TouchPlane.h"

#include <cmath>

#include "camera/CameraMultiTarget.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "input/InputManager.h"
#include "input/MainCamera.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(TouchPlane)

namespace {
// A ray this close to parallel to the plane counts as missing it.
constexpr float PARALLEL_EPSILON = 1e-6f;
}  // namespace

void TouchPlane::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("movementForwardNormal", movementForwardNormal);
  v("touchPlaneUp", touchPlaneUp);
  v("touchPlaneRight", touchPlaneRight);
  v("cameraMultiTarget", cameraMultiTarget);
  v("movementScale", movementScale);
  v("level", level);
  v("lastRawTouchPosition", lastRawTouchPosition);
  v("lastTouchPosition", lastTouchPosition);
  v("lastSmoothedTouchPosition", lastSmoothedTouchPosition);
  v("inputManager", inputManager);
  v("debugPositionVisalizationObject", debugPositionVisalizationObject);
  v("smoothMovementDebugVisualizationObject", smoothMovementDebugVisualizationObject);
  v("ignoreAxisX", ignoreAxisX);
  v("ignoreAxisY", ignoreAxisY);
  v("ignoreAxisZ", ignoreAxisZ);
  v("maxMovementDistancePerSecond", maxMovementDistancePerSecond);
  v("started", started);
  v("ignoreTouches", ignoreTouches);
  v("maxMovementDistancePerFrame", maxMovementDistancePerFrame);
}

void TouchPlane::registerOperations(OperationBuilder<TouchPlane>& b) {
  b.add("setIgnoreAxisX", &TouchPlane::setIgnoreAxisX);
  b.add("setIgnoreAxisY", &TouchPlane::setIgnoreAxisY);
  b.add("setIgnoreAxisZ", &TouchPlane::setIgnoreAxisZ);
  b.add("setMovementScale", &TouchPlane::setMovementScale);
  b.add("setIgnoreTouches", &TouchPlane::setIgnoreTouches);
  b.add("forceMove", &TouchPlane::forceMove);
  b.add("updateNormals", &TouchPlane::updateNormals);
}

vec3 TouchPlane::getTouchPositionOnPlane(vec2 screenPosition) {
  const Camera* camera = MainCamera::get(engine());
  if (!camera) return vec3(0.0f);
  const Ray ray = camera->screenPointToRay(screenPosition);
  const vec3 planePoint = transform().position();
  const vec3 normal = transform().forward();
  const float denom = glm::dot(normal, ray.direction);
  if (std::abs(denom) < PARALLEL_EPSILON) return vec3(0.0f);
  // Solves for the ray parameter where the ray meets the plane. From height 10 looking straight
  // down at an upward-facing plane at height 2, this is (2 - 10) / -1 = 8.
  const float distance = glm::dot(planePoint - ray.origin, normal) / denom;
  // Written as a negation so that NaN is rejected too, along with planes at or behind the ray's
  // origin.
  if (!(distance > 0.0f)) return vec3(0.0f);
  vec3 hit = ray.getPoint(distance);
  // Stored before the ignored axes are pinned to the plane's position; a miss leaves the previous
  // value in place.
  lastRawTouchPosition = hit;
  if (ignoreAxisX) hit.x = planePoint.x;
  if (ignoreAxisY) hit.y = planePoint.y;
  if (ignoreAxisZ) hit.z = planePoint.z;
  return hit;
}

// Takes the three directions from the rotation the multi-target camera solves for; an early return
// keeps their previous values.
void TouchPlane::updateNormals() {
  CameraMultiTarget* cmt = cameraMultiTarget.get();
  // The solve needs a camera and at least one target.
  if (!cmt || !cmt->getCamera() || cmt->_targets.empty()) return;
  const quat r = cmt->TargetPositionAndRotation().Rotation;
  movementForwardNormal = r * vec3(0.0f, 0.0f, 1.0f);
  touchPlaneUp = r * vec3(0.0f, 1.0f, 0.0f);
  touchPlaneRight = r * vec3(1.0f, 0.0f, 0.0f);
}

void TouchPlane::handleTouchDown(bool touchDown) {
  if (touchDown) {
    // Both positions restart at the new touch, so the first delta is not measured from where the
    // previous gesture ended. A release skips this and announces the last known position.
    const vec3 p = getTouchPositionOnPlane(inputManager ? inputManager->endTouch : vec2(0.0f));
    lastTouchPosition = p;
    lastSmoothedTouchPosition = p;
  }
  touchToggleListeners.announce(lastTouchPosition, touchDown);
}

void TouchPlane::handleTouchMoved(vec2) {
  if (ignoreTouches) return;
  if (!inputManager) return;
  // The position is projected afresh from endTouch, which the input manager updates before it
  // announces a movement. The vec3 argument selects the other overload.
  handleTouchMoved(getTouchPositionOnPlane(inputManager->endTouch));
}

void TouchPlane::handleTouchMoved(vec3 touchWorldPosition) {
  if (maxMovementDistancePerSecond == 0.0f) {
    // The cap applies after scaling: with scale 2 and a cap of 1, a movement of 0.8 becomes 1.6
    // and is cut by 1 / 1.6 to length 1.
    vec3 delta = (touchWorldPosition - lastTouchPosition) * movementScale;
    const float length = glm::length(delta);
    if (length > maxMovementDistancePerFrame) delta *= maxMovementDistancePerFrame / length;
    touchMovementListeners.announce(touchWorldPosition, delta);
  }
  // Stores the full position even when the delta was capped, so the part cut off is dropped, not
  // carried into the next movement.
  lastTouchPosition = touchWorldPosition;
}

void TouchPlane::awake() {
  if (Camera* main = Camera::main(engine())) {
    cameraMultiTarget.reset(main->sceneObject().getComponent<CameraMultiTarget>());
  }
}

void TouchPlane::start() {
  level.reset(TransformUtils::findParent<Level>(&transform(), false));
  if (Level* l = level.get()) inputManager.reset(InputManager::findForLevel(*l));
  started = true;
  registerWithInputManager();
}

void TouchPlane::onEnable() {
  // Does nothing until start() has looked up the input manager; start() makes the first
  // subscription itself.
  if (started) registerWithInputManager();
}

void TouchPlane::onDisable() { unregisterFromInputManager(); }

void TouchPlane::registerWithInputManager() {
  InputManager* im = inputManager.get();
  if (!im) return;
  im->addTouchToggleListener(this, &TouchPlane::handleTouchDown);
  // The cast names the vec2 overload. Removal must name the same one, because the list compares
  // the receiver and the member pointer's type and bytes.
  im->movementListeners().add(
      this, static_cast<void (TouchPlane::*)(vec2)>(&TouchPlane::handleTouchMoved));
  registered_ = true;
}

void TouchPlane::unregisterFromInputManager() {
  InputManager* im = inputManager.get();
  if (!im) return;
  im->removeTouchToggleListener(this, &TouchPlane::handleTouchDown);
  im->movementListeners().remove(
      this, static_cast<void (TouchPlane::*)(vec2)>(&TouchPlane::handleTouchMoved));
  registered_ = false;
}

void TouchPlane::update() {
  InputManager* im = inputManager.get();
  if (maxMovementDistancePerSecond > 0.0f && im && im->touchDown) {
    vec3 step = lastTouchPosition - lastSmoothedTouchPosition;
    if (glm::dot(step, step) >= 1e-10f) {
      // At 5 units per second and a 0.02 s frame the limit is 0.1, so a gap of 0.4 is scaled by
      // 0.25 and the rest waits for later frames.
      const float limit = maxMovementDistancePerSecond * engine().time().deltaTime;
      const float length = glm::length(step);
      if (length > limit) step *= limit / length;
      lastSmoothedTouchPosition += step;
      // The scale affects only the announced delta; the smoothed position follows the touch
      // unscaled.
      touchMovementListeners.announce(lastSmoothedTouchPosition, step * movementScale);
    }
  }
  if (Transform* debug = debugPositionVisalizationObject.get()) {
    if (smoothMovementDebugVisualizationObject) {
      // Keeps 60% of the old position each frame: a marker at 10 with the touch at 0 moves to 6,
      // then 3.6.
      debug->setPosition(glm::mix(lastTouchPosition, debug->position(), 0.6f));
    } else {
      debug->setPosition(lastTouchPosition);
    }
  }
}

}  // namespace game
