/*
 * Turns component settings into tweens on the scene's tween manager. One group, built on
 * TweenBehavior, describes a tween in getTween(), which can run on enabling or be collected by
 * TweenSequence into one timeline. The other group starts its tweens straight from onEnable(),
 * start() or a named operation. Several components use their own transform as the goal: its
 * position, rotation or scale is the end value for another object. Where there is no tween
 * manager, nothing is animated and getTween() returns an empty Tween. The camera components look
 * up the main camera's CameraMultiTarget and animate one of its angles.
 */
#include "components/TweenComponents.h"

#include "camera/CameraMultiTarget.h"
#include "components/ComponentHelpers.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(TweenBehavior)
MARIONETTE_REGISTER_COMPONENT(TransformTweenBehavior)
MARIONETTE_REGISTER_COMPONENT(TweenMoveTo)
MARIONETTE_REGISTER_COMPONENT(TweenRotateTo)
MARIONETTE_REGISTER_COMPONENT(TweenRotateBy)
MARIONETTE_REGISTER_COMPONENT(TweenScaleTo)
MARIONETTE_REGISTER_COMPONENT(TweenLightColorTo)
MARIONETTE_REGISTER_COMPONENT(TweenRectTransformMove)
MARIONETTE_REGISTER_COMPONENT(TweenUIFadeIn)
MARIONETTE_REGISTER_COMPONENT(TweenUiMove)
MARIONETTE_REGISTER_COMPONENT(TweenUiRotate)
MARIONETTE_REGISTER_COMPONENT(TweenSequence)
MARIONETTE_REGISTER_COMPONENT(TweenDelay)
MARIONETTE_REGISTER_COMPONENT(MoveTo)
MARIONETTE_REGISTER_COMPONENT(MoveBy)
MARIONETTE_REGISTER_COMPONENT(RotateTo)
MARIONETTE_REGISTER_COMPONENT(RotateBy)
MARIONETTE_REGISTER_COMPONENT(RotateToFaceTarget)
MARIONETTE_REGISTER_COMPONENT(ScaleTo)
MARIONETTE_REGISTER_COMPONENT(FadeUI)
MARIONETTE_REGISTER_COMPONENT(CameraAngleTween)
MARIONETTE_REGISTER_COMPONENT(MovePitchTo)
MARIONETTE_REGISTER_COMPONENT(MoveYawTo)
MARIONETTE_REGISTER_COMPONENT(MoveYawBy)

using scripting::tweenOf;

namespace {

// Turns by Euler angles in world space, applying only its own change each step so that it adds
// up with whatever else turns the transform.
Tween blendableWorldRotateBy(TweenManager& tweens, Transform& t, vec3 degrees, float duration) {
  // The fraction of the turn already applied, from 0 to 1. It is shared because the getter reports
  // it and the setter advances it.
  auto applied = std::make_shared<float>(0.0f);
  return tweenOf<float>(
      tweens, t, [applied](Transform&) { return *applied; },
      [applied, degrees](Transform& x, const float& f) {
        // The turn from the old fraction to the new one. For 90 degrees about Y, going from 0.25
        // to 0.5 gives 45 less 22.5, a further 22.5 degrees.
        const quat delta = eulerToQuat(degrees * f) * glm::inverse(eulerToQuat(degrees * *applied));
        // Multiplying from the left turns about world axes. Normalizing keeps rounding errors from
        // building up over many steps.
        x.setRotation(glm::normalize(delta * x.rotation()));
        *applied = f;
      },
      1.0f, duration);
}

// Used where the `anchor` option is set; it animates the two-dimensional anchored position instead
// of the transform's position.
Tween anchoredMove(TweenManager& tweens, RectTransform& r, vec2 end, float duration) {
  return tweenOf<vec2>(
      tweens, r, [](RectTransform& x) { return x.anchoredPosition(); },
      [](RectTransform& x, const vec2& v) { x.setAnchoredPosition(v); }, end, duration);
}

Tween fadeGraphic(TweenManager& tweens, Graphic& g, float end, float duration) {
  return tweenOf<float>(
      tweens, g, [](Graphic& x) { return x.alpha(); },
      [](Graphic& x, const float& a) { x.setAlpha(a); }, end, duration);
}

// Gives null when there is no main camera, so callers test the result before tweening.
CameraMultiTarget* mainMultiTargetCamera(Engine& engine) {
  Camera* cam = Camera::main(engine);
  return cam ? cam->sceneObject().getComponent<CameraMultiTarget>() : nullptr;
}

// The pointer to member lets one helper drive either angle. Values are written as they come,
// without wrapping at 360, so a tween from 350 to 10 runs back through 180.
Tween tweenCameraAngle(TweenManager& tweens, CameraMultiTarget& cam,
                       float CameraMultiTarget::*angle, float end, float duration, Ease ease) {
  return tweenOf<float>(
             tweens, cam, [angle](CameraMultiTarget& c) { return c.*angle; },
             [angle](CameraMultiTarget& c, const float& v) { c.*angle = v; }, end, duration)
      .setEase(ease);
}

}  // namespace

void TweenBehavior::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("runOnEnable", runOnEnable);
}

void TweenBehavior::onEnable() {
  // The returned handle can be dropped, because the tween is made on the manager, which runs it.
  if (runOnEnable) getTween();
}

TweenManager* TweenBehavior::tweens() const { return scripting::tweensOf(*this); }

void TransformTweenBehavior::visitFields(FieldVisitor& v) {
  TweenBehavior::visitFields(v);
  v("target", target);
  v("duration", duration);
  v("ease", ease);
  v("localSpace", localSpace);
  v("relative", relative);
}

// This component's own transform marks the destination, read when the tween is built; moving the
// marker later does not redirect it.
Tween TweenMoveTo::getTween() {
  TweenManager* tm = tweens();
  if (!tm) return {};
  Tween t = localSpace ? moveLocalTo(*tm, *target, transform().localPosition(), duration)
                       : platform::moveTo(*tm, *target, transform().position(), duration);
  // With `relative` the marker's position is an offset: a marker at (0, 2, 0) takes a target from
  // (1, 1, 1) to (1, 3, 1).
  return t.setRelative(relative).setEase(ease);
}

// Both branches read this component's local rotation; `localSpace` decides which rotation of the
// target is animated and whether the goal is passed as a quaternion or as Euler angles.
Tween TweenRotateTo::getTween() {
  TweenManager* tm = tweens();
  if (!tm) return {};
  Tween t = localSpace ? rotateLocalTo(*tm, *target, transform().localRotation(), duration)
                       : rotateToEuler(*tm, *target, transform().localEulerAngles(), duration);
  return t.setRelative(relative).setEase(ease);
}

// A blendable turn is an offset by nature; `relative` changes nothing here.
Tween TweenRotateBy::getTween() {
  TweenManager* tm = tweens();
  if (!tm) return {};
  // This component's own local angles are the amount to turn by, in degrees.
  const vec3 by = transform().localEulerAngles();
  Tween t = localSpace ? blendableRotateBy(*tm, *target, by, duration)
                       : blendableWorldRotateBy(*tm, *target, by, duration);
  return t.setEase(ease);
}

// Visits the TweenBehavior fields directly, without `localSpace` and `relative`, because the scale
// tween uses neither.
void TweenScaleTo::visitFields(FieldVisitor& v) {
  TweenBehavior::visitFields(v);
  v("target", target);
  v("duration", duration);
  v("ease", ease);
}

Tween TweenScaleTo::getTween() {
  TweenManager* tm = tweens();
  if (!tm) return {};
  return scaleTo(*tm, *target, transform().localScale(), duration).setEase(ease);
}

void TweenLightColorTo::visitFields(FieldVisitor& v) {
  TweenBehavior::visitFields(v);
  v("target", target);
  v("color", color);
  v("duration", duration);
  v("ease", ease);
}

Tween TweenLightColorTo::getTween() {
  TweenManager* tm = tweens();
  if (!tm) return {};
  // The whole vec4 is animated, so the fourth component changes along with the other three.
  return tweenOf<vec4>(
             *tm, *target, [](Light& l) { return l.color; },
             [](Light& l, const vec4& c) { l.color = c; }, color, duration)
      .setEase(ease);
}

void TweenRectTransformMove::visitFields(FieldVisitor& v) {
  TweenBehavior::visitFields(v);
  v("target", target);
  v("position", position);
  v("duration", duration);
  v("ease", ease);
  v("relative", relative);
  v("anchor", anchor);
}

Tween TweenRectTransformMove::getTween() {
  TweenManager* tm = tweens();
  if (!tm) return {};
  // The anchored variant uses just x and y of `position`; z matters only when the transform itself
  // is moved.
  Tween t = anchor ? anchoredMove(*tm, *target, vec2(position), duration)
                   : platform::moveTo(*tm, target->transform(), position, duration);
  return t.setRelative(relative).setEase(ease);
}

void TweenUIFadeIn::visitFields(FieldVisitor& v) {
  TweenBehavior::visitFields(v);
  v("graphic", graphic);
  v("duration", duration);
  v("ease", ease);
  v("endValue", endValue);
  v("from", from);
}

Tween TweenUIFadeIn::getTween() {
  TweenManager* tm = tweens();
  if (!tm) return {};
  Tween t = fadeGraphic(*tm, *graphic, endValue, duration).setEase(ease);
  // Turns the tween round so that `endValue` becomes the starting alpha: a graphic at alpha 1 with
  // an end value of 0 fades from 0 to 1.
  if (from) t.from();
  return t;
}

void TweenUiMove::visitFields(FieldVisitor& v) {
  TweenBehavior::visitFields(v);
  v("target", target);
  v("position", position);
  v("startPos", startPos);
  v("duration", duration);
  v("ease", ease);
  v("loopType", loopType);
  v("loopCount", loopCount);
  v("anchor", anchor);
}

Tween TweenUiMove::getTween() {
  TweenManager* tm = tweens();
  if (!tm) return {};
  Tween t = anchor ? anchoredMove(*tm, *target, vec2(position), duration)
                   : platform::moveTo(*tm, target->transform(), position, duration);
  // The handle is kept so that the next onEnable() can stop this tween, which matters most when it
  // loops.
  tweener = t.setEase(ease).setLoops(loopCount, loopType);
  return tweener;
}

void TweenUiMove::onEnable() {
  // Has to come before the reset below, or a tween still running would overwrite the start
  // position. The reset happens even when runOnEnable is off.
  tweener.kill();
  if (anchor) {
    target->setAnchoredPosition(vec2(startPos));
  } else {
    target->transform().setLocalPosition(startPos);
  }
  if (runOnEnable) getTween();
}

void TweenUiRotate::visitFields(FieldVisitor& v) {
  TweenBehavior::visitFields(v);
  v("target", target);
  v("position", position);
  v("startPos", startPos);
  v("duration", duration);
  v("ease", ease);
  v("loopType", loopType);
  v("loopCount", loopCount);
}

Tween TweenUiRotate::getTween() {
  TweenManager* tm = tweens();
  if (!tm) return {};
  // What is animated here is the local scale: `position` holds the scale to reach, and onEnable()
  // sets `startPos` as the scale to begin with. It runs in the late update phase.
  tweener = scaleTo(*tm, target->transform(), position, duration)
                .setEase(ease)
                .setLoops(loopCount, loopType)
                .setUpdate(UpdateType::Late);
  return tweener;
}

void TweenUiRotate::onEnable() {
  // Stops the previous run before the scale is put back, so the two do not compete for the same
  // value.
  tweener.kill();
  target->transform().setLocalScale(startPos);
  if (runOnEnable) getTween();
}

void TweenSequence::visitFields(FieldVisitor& v) {
  TweenBehavior::visitFields(v);
  v("loop", loop);
  v("loopCount", loopCount);
  v("updateType", updateType);
  v("autoDisableWhenDone", autoDisableWhenDone);
}

Tween TweenSequence::getTween() {
  TweenManager* tm = tweens();
  if (!tm) return {};
  // Parts play one after another in the order collected. Their getTween() is called here, so a
  // part that also has runOnEnable set would start a second tween of its own.
  std::vector<TweenBehavior*> parts;
  auto collect = [&](const SceneObject& o) {
    for (TweenBehavior* b : o.getComponents<TweenBehavior>()) {
      // Skipping itself prevents endless recursion through getTween(). Inactive parts are left
      // out.
      if (b != this && b->isActive()) parts.push_back(b);
    }
  };
  collect(sceneObject());
  // Looks at direct children in child order and no deeper. A child that has its own TweenSequence
  // contributes that sequence's timeline as one part.
  for (size_t i = 0; i < sceneObject().childCount(); ++i) collect(*sceneObject().child(i));

  Timeline seq = tm->sequence();
  for (TweenBehavior* b : parts) {
    // A delay adds empty time instead of a tween. A 1 second move, a delay of 0.5 and a 2 second
    // scale make 3.5 seconds in total.
    if (auto* delay = dynamic_cast<TweenDelay*>(b)) {
      seq.appendInterval(delay->duration);
    } else if (Tween t = b->getTween(); t.valid()) {
      seq.append(t);
    }
  }
  if (autoDisableWhenDone) {
    // Held as a Ref because the object may be destroyed before the timeline reaches its end.
    Ref<SceneObject> self(&sceneObject());
    seq.appendCallback([self] {
      if (SceneObject* o = self.get()) o->setActive(false);
    });
  }
  seq.setUpdate(updateType);
  // Without `loop`, loopCount is ignored.
  if (loop) seq.setLoops(loopCount);
  return seq;
}

void TweenDelay::visitFields(FieldVisitor& v) {
  TweenBehavior::visitFields(v);
  v("duration", duration);
}

void MoveTo::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("movedObject", movedObject);
  v("optionalTarget", optionalTarget);
  v("duration", duration);
  v("rotate", rotate);
  v("ease", ease);
  v("localSpace", localSpace);
  v("ignoreAxisX", ignoreAxisX);
  v("ignoreAxisY", ignoreAxisY);
  v("ignoreAxisZ", ignoreAxisZ);
  v("multiplier", multiplier);
  v("killTweenOnDisable", killTweenOnDisable);
}

void MoveTo::registerOperations(OperationBuilder<MoveTo>& b) {
  b.add("killTween", &MoveTo::killTween);
}

// Stops the move and the turn, including those from earlier enablings whose handles are still in
// the list. Clearing it keeps old handles from being killed again.
void MoveTo::killTween() {
  for (Tween& t : tweens) t.kill();
  tweens.clear();
}

void MoveTo::onEnable() {
  TweenManager* tm = scripting::tweensOf(*this);
  if (!tm) return;
  // Without an optional target, this component's own transform is the goal.
  Transform& goal = optionalTarget ? *optionalTarget : transform();
  vec3 dest = goal.position();
  // Scales the goal per axis: (2, 4, 6) with a multiplier of (1, 0.5, 1) becomes (2, 2, 6).
  if (multiplier != vec3(1.0f)) dest *= multiplier;
  Transform& moved = *movedObject;
  const vec3 cur = localSpace ? moved.localPosition() : moved.position();
  // Runs after the multiplier, so an ignored axis keeps the object's current value unscaled. In
  // the example above, ignoring X for an object at x = 9 gives (9, 2, 6).
  if (ignoreAxisX) dest.x = cur.x;
  if (ignoreAxisY) dest.y = cur.y;
  if (ignoreAxisZ) dest.z = cur.z;
  Tween move = localSpace ? moveLocalTo(*tm, moved, dest, duration)
                          : platform::moveTo(*tm, moved, dest, duration);
  tweens.push_back(move.setEase(ease));
  // The turn lasts as long as the move, but `ease` is applied to the move alone.
  if (rotate) {
    tweens.push_back(localSpace ? rotateLocalTo(*tm, moved, goal.rotation(), duration)
                                : rotateTo(*tm, moved, goal.rotation(), duration));
  }
}

void MoveTo::onDisable() {
  if (killTweenOnDisable) killTween();
}

void MoveBy::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("movedObject", movedObject);
  v("moveBy", moveBy);
  v("duration", duration);
  v("ease", ease);
  v("disableThisRightAway", disableThisRightAway);
}

void MoveBy::onEnable() {
  if (TweenManager* tm = scripting::tweensOf(*this)) {
    // The offset is added to where the object is, so enabling the component again moves it
    // further. The handle is not stored, and disabling this component below does not kill the
    // tween here.
    platform::moveTo(*tm, *movedObject, moveBy, duration).setRelative().setEase(ease);
  }
  if (disableThisRightAway) setEnabled(false);
}

void RotateTo::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("rotatedObject", rotatedObject);
  v("duration", duration);
  v("optionalTarget", optionalTarget);
  v("localSpace", localSpace);
  v("ease", ease);
}

void RotateTo::onEnable() {
  TweenManager* tm = scripting::tweensOf(*this);
  if (!tm) return;
  // The goal is a world rotation, read once on enabling, from the optional target or else from
  // this component's own transform.
  const quat goal = (optionalTarget ? *optionalTarget : transform()).rotation();
  Tween t = localSpace ? rotateLocalTo(*tm, *rotatedObject, goal, duration)
                       : rotateTo(*tm, *rotatedObject, goal, duration);
  t.setEase(ease);
}

void RotateBy::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("target", target);
  v("angleDelta", angleDelta);
  v("duration", duration);
  v("ease", ease);
  v("localSpace", localSpace);
}

void RotateBy::registerOperations(OperationBuilder<RotateBy>& b) {
  b.add("rotate", &RotateBy::rotate);
}

// Turns by `angleDelta` from the current rotation, so repeated calls add up instead of returning
// to a fixed goal.
void RotateBy::rotate() {
  TweenManager* tm = scripting::tweensOf(*this);
  if (!tm) return;
  Tween t = localSpace ? rotateLocalBy(*tm, *target, angleDelta, duration)
                       : platform::rotateBy(*tm, *target, angleDelta, duration);
  t.setEase(ease);
}

void RotateToFaceTarget::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("targetToFace", targetToFace);
  v("rotatedObject", rotatedObject);
  v("duration", duration);
  v("rotateConstantlyInUpdate", rotateConstantlyInUpdate);
  v("offset", offset);
  v("ignoreAxis", ignoreAxis);
}

quat RotateToFaceTarget::facingRotation() {
  // Recomputed on each call, so a changed `offset` takes effect at once.
  offsetQuaternion = eulerToQuat(offset);
  vec3 d = targetToFace->position() - rotatedObject->position();
  // Dropping an axis flattens the direction: (3, 5, 4) with Y ignored becomes (3, 0, 4), which
  // keeps the object from tilting up or down.
  if (ignoreAxis.x) d.x = 0.0f;
  if (ignoreAxis.y) d.y = 0.0f;
  if (ignoreAxis.z) d.z = 0.0f;
  // Below a length of about 0.000001 there is no usable direction, for instance when both objects
  // share a position, so the current rotation is kept.
  if (glm::dot(d, d) < 1e-12f) return rotatedObject->rotation();
  // The offset stands on the right, so it is applied in the object's own frame before the look
  // rotation.
  return lookRotation(d) * offsetQuaternion;
}

void RotateToFaceTarget::onEnable() {
  if (TweenManager* tm = scripting::tweensOf(*this)) {
    // The goal is worked out once here, so this tween does not follow a moving target; update()
    // does that when rotateConstantlyInUpdate is set.
    rotateTo(*tm, *rotatedObject, facingRotation(), duration);
  }
}

void RotateToFaceTarget::update() {
  if (rotateConstantlyInUpdate) rotatedObject->setRotation(facingRotation());
}

void ScaleTo::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("scaledObject", scaledObject);
  v("optionalTarget", optionalTarget);
  v("duration", duration);
  v("ease", ease);
}

void ScaleTo::start() {
  if (TweenManager* tm = scripting::tweensOf(*this)) {
    // The goal is a local scale, taken from the optional target or else from this component's own
    // transform.
    const vec3 goal = (optionalTarget ? *optionalTarget : transform()).localScale();
    scaleTo(*tm, *scaledObject, goal, duration).setEase(ease);
  }
}

void FadeUI::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("graphic", graphic);
  v("fadeValue", fadeValue);
  v("duration", duration);
}

void FadeUI::start() {
  if (TweenManager* tm = scripting::tweensOf(*this))
    fadeGraphic(*tm, *graphic, fadeValue, duration);
}

// Visits just the shared fields. MovePitchTo and MoveYawTo call it after visiting the Component
// fields and their own target angle.
void CameraAngleTween::visitTweenFields(FieldVisitor& v) {
  v("duration", duration);
  v("ease", ease);
}

void CameraAngleTween::onEnable() {
  TweenManager* tm = scripting::tweensOf(*this);
  CameraMultiTarget* cam = mainMultiTargetCamera(engine());
  // The subclass chooses the camera member through angle() and the value through targetAngle().
  // Nothing starts if the manager or the camera is missing.
  if (tm && cam) tween = tweenCameraAngle(*tm, *cam, angle(), targetAngle(), duration, ease);
}

void MovePitchTo::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("targetPitch", targetPitch);
  visitTweenFields(v);
}

float CameraMultiTarget::*MovePitchTo::angle() const { return &CameraMultiTarget::Pitch; }

void MoveYawTo::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("targetYaw", targetYaw);
  visitTweenFields(v);
}

float CameraMultiTarget::*MoveYawTo::angle() const { return &CameraMultiTarget::Yaw; }

void MoveYawBy::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("moveBy", moveBy);
  v("duration", duration);
  v("ease", ease);
  v("cameraTarget", cameraTarget);
}

void MoveYawBy::registerOperations(OperationBuilder<MoveYawBy>& b) {
  b.add("moveYawBy", &MoveYawBy::moveYawBy);
}

void MoveYawBy::moveYawBy(float amount) {
  // Changes the yaw at once, without a tween, and does nothing while no camera is set.
  if (CameraMultiTarget* cam = cameraTarget.get()) cam->Yaw += amount;
}

void MoveYawBy::onEnable() {
  // Looked up anew on each enabling, replacing what was set before. It precedes the manager check,
  // so moveYawBy() can work even when no tween can be started.
  cameraTarget.reset(mainMultiTargetCamera(engine()));
  TweenManager* tm = scripting::tweensOf(*this);
  CameraMultiTarget* cam = cameraTarget.get();
  if (tm && cam && moveBy != 0.0f) {
    // The offset is turned into a fixed end value now: a yaw of 30 with moveBy 45 ends at 75.
    tweenCameraAngle(*tm, *cam, &CameraMultiTarget::Yaw, cam->Yaw + moveBy, duration, ease);
  }
}

}  // namespace game
