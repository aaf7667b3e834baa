/*
 * Moves the object in a straight line through screen space at constant speed, converting the
 * position back to world space each frame. start() fixes both end points and begins the shrinking;
 * update() then advances currentScreenPosition until it rests on the end point.
 */
#include "input/MoveToUiCanvasObject.h"

#include "input/MainCamera.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(MoveToUiCanvasObject)

void MoveToUiCanvasObject::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("uiCanvasObject", uiCanvasObject);
  v("startScreenPosition", startScreenPosition);
  v("endScreenPosition", endScreenPosition);
  v("currentScreenPosition", currentScreenPosition);
  v("worldCameraPlaneNormal", worldCameraPlaneNormal);
}

void MoveToUiCanvasObject::start() {
  const Camera* camera = MainCamera::get(engine());
  if (!camera) return;  // nothing to fly towards; the object stays where it is
  worldCameraPlaneNormal = camera->transform().right();
  startScreenPosition = camera->worldToScreenPoint(transform().position());
  currentScreenPosition = startScreenPosition;
  Screen screen;
  if (const Screen* s = engine().service<Screen>()) screen = *s;
  // On a 1920 x 1080 screen the target is (1632, 972), with a depth 5 less than at the start.
  endScreenPosition = vec3(0.85f * static_cast<float>(screen.width),
                           0.9f * static_cast<float>(screen.height), startScreenPosition.z - 5.0f);
  if (TweenManager* tweens = engine().service<TweenManager>()) {
    scaleTo(*tweens, transform(), END_SCALE, SCALE_DURATION);
  } else {
    transform().setLocalScale(vec3(END_SCALE));
  }
  // Set last, so a start without a camera leaves update() idle.
  started_ = true;
}

void MoveToUiCanvasObject::update() {
  if (!started_) return;
  const Camera* camera = MainCamera::get(engine());
  if (!camera) return;
  const float maxStep = SPEED * static_cast<float>(engine().time().deltaTime);
  const vec3 toEnd = endScreenPosition - currentScreenPosition;
  const float distance = glm::length(toEnd);
  // Snapping once the rest fits into one step prevents overshoot and a division by zero. A 0.02 s
  // frame allows 60 units: a remaining 50 snaps, a remaining 600 covers a tenth.
  currentScreenPosition = distance <= maxStep || distance == 0.0f
                              ? endScreenPosition
                              : currentScreenPosition + toEnd / distance * maxStep;
  transform().setPosition(camera->screenToWorldPoint(currentScreenPosition));
}

}  // namespace game
