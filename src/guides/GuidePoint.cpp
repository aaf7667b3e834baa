/*
 * Turns touch plane events into moves of a control point. A toggle event records whether the touch
 * is down; while it is, each movement delta is added to the control point's position and passed
 * through snapToBounds(). onEnable() finds the references and subscribes to the plane, and
 * onDisable() unsubscribes and drops the touch. Several virtual methods are plain defaults for
 * subclasses to replace. Once autocompleted is set, dragging has no more effect.
 */
#include "guides/GuidePoint.h"

#include <exception>
#include <string>

#include "game/GameSounds.h"
#include "game/TransformUtils.h"
#include "platform/core/Engine.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(GuidePoint)

void GuidePoint::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("touchPlane", touchPlane);
  v("isTouchDown", isTouchDown);
  v("isTouchPaused", isTouchPaused);
  v("worldTouchPosition", worldTouchPosition);
  v("controlPoint", controlPoint);
  v("controlPointRb", controlPointRb);
  v("useRigidBodyWhenExissts", useRigidBodyWhenExissts);
  v("allowGreenCircleHints", allowGreenCircleHints);
  v("allowAutocomplete", allowAutocomplete);
  v("initialized", initialized);
  v("autocompleted", autocompleted);
  v("hideGuidePointSprite", hideGuidePointSprite);
}

void GuidePoint::registerOperations(OperationBuilder<GuidePoint>& b) {
  b.add("autocompleteAfterShortDelay", &GuidePoint::autocompleteAfterShortDelay);
  b.add("cancelTouch", &GuidePoint::cancelTouch);
  b.add("setTouchPaused", &GuidePoint::setTouchPaused);
  b.addRaw("autocomplete", ArgKind::Float,
           [](GuidePoint& g, const OpArg& a) { g.autocomplete(std::get<float>(a)); });
  b.add("triggerVibrationFeedbackForAutocompletion",
        &GuidePoint::triggerVibrationFeedbackForAutocompletion);
}

float GuidePoint::getGuidePointSpriteScaleForProgress(float) { return 1.0f; }

float GuidePoint::getProgress() { return 1.0f; }

// The base version moves nothing, hence the false result; it gives the feedback and sets the flag
// that blocks further dragging. The duration is not used here.
bool GuidePoint::autocomplete(float) {
  triggerVibrationFeedbackForAutocompletion();
  autocompleted = true;
  return false;
}

void GuidePoint::handleTouchToggled(vec3 worldPosition, bool touchDown) {
  // Only presses are refused after autocompletion. A release still passes, so isTouchDown cannot
  // stay true.
  if (touchDown && autocompleted) return;
  worldTouchPosition = worldPosition;
  isTouchDown = touchDown;
}

void GuidePoint::cancelTouch() { isTouchDown = false; }

void GuidePoint::setTouchPaused(bool b) { isTouchPaused = b; }

vec3 GuidePoint::snapToBounds(vec3 p) { return p; }

bool GuidePoint::canAutocomplete() { return !isTouchDown; }

// Works with deltas, so the control point keeps its offset from the finger instead of jumping
// under it. Deltas that arrive during a pause are dropped, not caught up later.
void GuidePoint::handleTouchMoved(vec3, vec3 touchDelta) {
  if (!isTouchDown || autocompleted || isTouchPaused) return;
  Transform* control = controlPoint.get();
  if (!control) return;
  const vec3 target = snapToBounds(control->position() + touchDelta);
  // A body is moved kinematically at the next physics step, so what hangs on it follows.
  if (RigidBody* rb = controlPointRb.get()) {
    rb->movePosition(target);
  } else {
    control->setPosition(target);
  }
}

void GuidePoint::triggerVibrationFeedbackForAutocompletion() {
  auto report = [this](const std::string& what) {
    engine().logger().log("Unexpected error while triggering vibration feedback: " + what);
  };
  // Feedback is optional: a failure is logged and swallowed so that autocomplete() still goes on
  // to set its flag.
  try {
    GameSounds::vibrateGuidePointImpact(engine());
    GameSounds::playPlacement(engine());
  } catch (const std::exception& e) {
    report(e.what());
  } catch (...) {
    report("unknown failure");
  }
}

// Runs from both onEnable() and start(), so it must stay repeatable. With useRigidBodyWhenExissts
// off, controlPointRb keeps the value it had.
void GuidePoint::initialieReferences() {
  touchPlane.reset(TransformUtils::findParent<TouchPlane>(&transform(), true));
  if (useRigidBodyWhenExissts) {
    controlPointRb.reset(
        controlPoint ? TransformUtils::find<RigidBody>(controlPoint.get(), 5, false) : nullptr);
  }
}

float GuidePoint::getTouchDistanceToControlPoint() const {
  const Transform* control = controlPoint.get();
  const TouchPlane* plane = touchPlane.get();
  // Infinity keeps a missing reference from ever passing as a near touch in a less-than
  // comparison.
  if (!control || !plane) return std::numeric_limits<float>::infinity();
  return glm::distance(control->position(), plane->lastRawTouchPosition);
}

float GuidePoint::getTouchDistanceToControlPointRespectIgnoredAxis() const {
  const Transform* control = controlPoint.get();
  const TouchPlane* plane = touchPlane.get();
  if (!control || !plane) return std::numeric_limits<float>::infinity();
  vec3 d = control->position() - plane->lastRawTouchPosition;
  // For a difference of (3, 4, 12) with Z ignored the distance is 5 instead of 13.
  if (plane->ignoreAxisX) d.x = 0.0f;
  if (plane->ignoreAxisY) d.y = 0.0f;
  if (plane->ignoreAxisZ) d.z = 0.0f;
  return glm::length(d);
}

void GuidePoint::start() {
  initialieReferences();
  startSequence(doInitialize());
}

// The flag is set two frames and one end of frame after start(); until then
// GuidePointSprite::place() keeps the marker hidden.
Sequence GuidePoint::doInitialize() {
  co_await nextFrame();
  co_await nextFrame();
  co_await endOfFrame();
  initialized = true;
}

void GuidePoint::fixedUpdate() {
  // The control point never drifts by physics.
  if (RigidBody* rb = controlPointRb.get()) rb->setVelocity(vec3(0.0f));
}

void GuidePoint::onEnable() {
  // Must come before the registration, which uses the touchPlane found here.
  initialieReferences();
  registerWithTouchPlane();
}

void GuidePoint::onDisable() {
  unregisterFromTouchPlane();
  // After unsubscribing, the release event no longer arrives, so the touch is ended here.
  isTouchDown = false;
}

void GuidePoint::registerWithTouchPlane() {
  TouchPlane* plane = touchPlane.get();
  if (!plane) return;
  plane->addTouchToggleListener(this, &GuidePoint::handleTouchToggled);
  plane->addTouchMovementListener(this, &GuidePoint::handleTouchMoved);
  // Remembers the plane that holds the listeners. touchPlane can be looked up again and change,
  // but the listeners must be removed from the plane they were added to.
  registeredPlane_.reset(plane);
}

void GuidePoint::unregisterFromTouchPlane() {
  TouchPlane* plane = registeredPlane_.get();
  if (!plane) return;
  plane->removeTouchToggleListener(this, &GuidePoint::handleTouchToggled);
  plane->removeTouchMovementListener(this, &GuidePoint::handleTouchMoved);
  registeredPlane_.reset();
}

}  // namespace game
