/*
 * Changes settings of the main camera, or of the framing component found through it, when a
 * component is enabled or started. Most setters store the current value, write their own, and put
 * the old one back on disable if their flag says so. Padding, field of view and background colour
 * go through tweenValue(), which either writes at once or starts a tween owned by the component.
 * The last component works on targets instead: it collects limb objects from the characters below
 * a root and hands the camera the finished list.
 */
#include "camera/CameraPropertySetters.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "camera/CameraMultiTargetDefinition.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/tween/TweenManager.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::SetCameraPadding)
MARIONETTE_REGISTER_COMPONENT(game::SetCameraSmoothTime)
MARIONETTE_REGISTER_COMPONENT(game::SetCameraDampingSpeed)
MARIONETTE_REGISTER_COMPONENT(game::SetCameraFieldOfView)
MARIONETTE_REGISTER_COMPONENT(game::SetCameraTargetUpdateType)
MARIONETTE_REGISTER_COMPONENT(game::SetCameraCullingMask)
MARIONETTE_REGISTER_COMPONENT(game::SetCameraColor)
MARIONETTE_REGISTER_COMPONENT(game::AssignAllActiveAnimatorLimbsToCameraMultiTarget)

namespace {

// Moves a value of `target` to `end` over `duration` (at once when there is no time or no tween
// service); the tween belongs to `owner` and stops writing once `target` is gone.
template <class V, class Target>
void tweenValue(Component& owner, Target* target, V Target::*field, V end, float duration,
                Ease ease) {
  auto* tweens = owner.engine().service<TweenManager>();
  // Without a positive duration the end value is in place when this returns, so callers must read
  // any value they want to restore before calling.
  if (!tweens || duration <= 0.0f) {
    target->*field = end;
    return;
  }
  // The lambdas run after this call has returned, so they hold a checked reference and not the raw
  // pointer. The getter must return something even when the target is gone, hence V{}; the setter
  // then drops whatever is computed from it.
  Ref<Target> ref(target);
  // setTarget() below ties the tween to the owning component, which is what lets
  // SetCameraFieldOfView::onDisable() end it with kill(this).
  tweens
      ->to<V>([ref, field] { return ref ? ref.get()->*field : V{}; },
              [ref, field](const V& x) {
                if (Target* t = ref.get()) t->*field = x;
              },
              end, duration)
      .setEase(ease)
      .setTarget(&owner);
}

}  // namespace

// ---- padding ----

void SetCameraPadding::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("setLeft", setLeft);
  v("setRight", setRight);
  v("setUp", setUp);
  v("setDown", setDown);
  v("paddingLeft", paddingLeft);
  v("paddingRight", paddingRight);
  v("paddingUp", paddingUp);
  v("paddingDown", paddingDown);
  v("duration", duration);
  v("ease", ease);
}

void SetCameraPadding::onEnable() {
  CameraMultiTarget* c = findMainCameraMultiTarget(engine());
  if (!c) return;
  // Each side has its own flag, so 0 can be set as a real padding while other sides stay
  // untouched. With only setLeft on and paddingLeft 3, the left padding goes to 3 and the other
  // three keep their values. Sides switched on together run as separate tweens of equal length.
  if (setLeft) tweenValue(*this, c, &CameraMultiTarget::PaddingLeft, paddingLeft, duration, ease);
  if (setRight)
    tweenValue(*this, c, &CameraMultiTarget::PaddingRight, paddingRight, duration, ease);
  if (setUp) tweenValue(*this, c, &CameraMultiTarget::PaddingUp, paddingUp, duration, ease);
  if (setDown) tweenValue(*this, c, &CameraMultiTarget::PaddingDown, paddingDown, duration, ease);
}

// ---- smoothing ----

void SetCameraSmoothTime::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("smoothTime", smoothTime);
  v("unassignOnDisable", unassignOnDisable);
  v("originalSmoothTime", originalSmoothTime);
}

void SetCameraSmoothTime::onEnable() {
  CameraMultiTarget* c = findMainCameraMultiTarget(engine());
  if (!c) return;
  // Read before the write below, or the value to put back would be lost. With the camera at 0.2
  // and smoothTime at 0.075, 0.2 is remembered and 0.075 applies until disable.
  originalSmoothTime = c->MoveSmoothTime;
  c->MoveSmoothTime = smoothTime;
}

void SetCameraSmoothTime::onDisable() {
  CameraMultiTarget* c = findMainCameraMultiTarget(engine());
  if (c && unassignOnDisable) c->MoveSmoothTime = originalSmoothTime;
}

// ---- damping ----

void SetCameraDampingSpeed::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("maxPositionDampSpeed", maxPositionDampSpeed);
  v("maxRotationDampSpeed", maxRotationDampSpeed);
  v("previousMaxPositionDampSpeed", previousMaxPositionDampSpeed);
  v("previousMaxRotationDampSpeed", previousMaxRotationDampSpeed);
  v("unassignOnDisable", unassignOnDisable);
}

void SetCameraDampingSpeed::onEnable() {
  CameraMultiTarget* c = findMainCameraMultiTarget(engine());
  if (!c) return;
  // Both limits are saved before either is replaced; onDisable() puts them back as a pair.
  previousMaxPositionDampSpeed = c->maxPositionDampSpeed;
  previousMaxRotationDampSpeed = c->maxRotationDampSpeed;
  c->maxPositionDampSpeed = maxPositionDampSpeed;
  c->maxRotationDampSpeed = maxRotationDampSpeed;
}

void SetCameraDampingSpeed::onDisable() {
  CameraMultiTarget* c = findMainCameraMultiTarget(engine());
  // Without unassignOnDisable the new limits stay in force after this component is disabled.
  if (!c || !unassignOnDisable) return;
  c->maxPositionDampSpeed = previousMaxPositionDampSpeed;
  c->maxRotationDampSpeed = previousMaxRotationDampSpeed;
}

// ---- field of view ----

void SetCameraFieldOfView::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("originalFieldOfView", originalFieldOfView);
  v("duration", duration);
  v("targetFieldOfView", targetFieldOfView);
  v("ease", ease);
  v("unassignOnDisable", unassignOnDisable);
}

void SetCameraFieldOfView::onEnable() {
  Camera* camera = Camera::main(engine());
  if (!camera) return;
  // Must come before tweenValue(), which overwrites the field at once when duration is 0.
  originalFieldOfView = camera->fieldOfView;
  tweenValue(*this, camera, &Camera::fieldOfView, targetFieldOfView, duration, ease);
}

void SetCameraFieldOfView::onDisable() {
  Camera* camera = Camera::main(engine());
  if (!camera || !unassignOnDisable) return;
  // A zoom still under way must not overwrite the value put back.
  if (auto* tweens = engine().service<TweenManager>()) tweens->kill(this);
  // Put back in one step; duration and ease apply only on the way in.
  camera->fieldOfView = originalFieldOfView;
}

// ---- update timing ----

void SetCameraTargetUpdateType::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("updateType", updateType);
  v("originalUpdateType", originalUpdateType);
  v("restoreOnDisable", restoreOnDisable);
}

void SetCameraTargetUpdateType::onEnable() {
  CameraMultiTarget* c = findMainCameraMultiTarget(engine());
  if (!c) return;
  // Taken again at each enable, so what comes back on disable is the timing found at the latest
  // enable.
  originalUpdateType = c->updateType;
  c->updateType = updateType;
}

void SetCameraTargetUpdateType::onDisable() {
  CameraMultiTarget* c = findMainCameraMultiTarget(engine());
  if (c && restoreOnDisable) c->updateType = originalUpdateType;
}

// ---- culling mask ----

void SetCameraCullingMask::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("optionalCamera", optionalCamera);
  v("cullingMask", cullingMask);
  v("originalCullingMask", originalCullingMask);
  v("restoreOnDisable", restoreOnDisable);
}

void SetCameraCullingMask::onEnable() {
  // The main camera is kept in the field, so that onDisable() restores the mask on the camera that
  // was changed, even if another one has become main since. Later enables keep using it while it
  // exists.
  if (!optionalCamera) optionalCamera.reset(Camera::main(engine()));
  Camera* camera = optionalCamera.get();
  if (!camera) return;
  originalCullingMask = camera->cullingMask;
  camera->cullingMask = cullingMask;
}

void SetCameraCullingMask::onDisable() {
  Camera* camera = optionalCamera.get();
  // The reference is empty when no camera was found on enable or when it has since been destroyed;
  // there is then nothing to restore.
  if (camera && restoreOnDisable) camera->cullingMask = originalCullingMask;
}

// ---- background colour ----

void SetCameraColor::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("color", color);
  v("duration", duration);
}

// No earlier colour is stored and there is no onDisable(), so the new background stays. The ease
// is fixed here and is not a field.
void SetCameraColor::start() {
  if (Camera* camera = Camera::main(engine()))
    tweenValue(*this, camera, &Camera::backgroundColor, color, duration, Ease::OutQuad);
}

// ---- limbs of every character ----

void AssignAllActiveAnimatorLimbsToCameraMultiTarget::visitFields(FieldVisitor& v) {
  Generator::visitFields(v);
  v("leftFootLimbName", leftFootLimbName);
  v("rightFootLimbName", rightFootLimbName);
  v("leftHandLimbName", leftHandLimbName);
  v("rightHandLimbName", rightHandLimbName);
  v("headName", headName);
  v("keepExistingTargets", keepExistingTargets);
  v("includeHead", includeHead);
}

void AssignAllActiveAnimatorLimbsToCameraMultiTarget::registerOperations(
    OperationBuilder<AssignAllActiveAnimatorLimbsToCameraMultiTarget>& b) {
  b.add("findAndAssignLimbs", &AssignAllActiveAnimatorLimbsToCameraMultiTarget::findAndAssignLimbs);
}

namespace {

SceneObject* findNamedBelow(SceneObject& o, const std::string& name, int depth) {
  // The object itself is tested before the depth limit, so depth 0 still checks one object and
  // depth 10 reaches ten levels below it. The search is depth-first and returns the first exact
  // match in child order.
  if (o.name() == name) return &o;
  if (depth <= 0) return nullptr;
  for (size_t i = 0; i < o.childCount(); ++i) {
    if (SceneObject* hit = findNamedBelow(*o.child(i), name, depth - 1)) return hit;
  }
  return nullptr;
}

}  // namespace

void AssignAllActiveAnimatorLimbsToCameraMultiTarget::findAndAssignLimbs() {
  CameraMultiTarget* camera = findMainCameraMultiTarget(engine());
  if (!camera) return;
  std::vector<Ref<SceneObject>> targets;
  // Starting from a copy of the camera's list keeps the old targets in front and lets the
  // duplicate check below cover them too. Otherwise the list starts empty and the old targets are
  // replaced.
  if (keepExistingTargets) targets = camera->_targets;
  std::vector<std::string> names = {leftFootLimbName, rightFootLimbName, leftHandLimbName,
                                    rightHandLimbName};
  if (includeHead) names.push_back(headName);
  const Level* level = TransformUtils::findParent<Level>(&transform(), true);
  // Without a level above it, the component searches only below its own transform.
  const Transform* root = level ? &level->transform() : &transform();
  // A character found both by its animator and by its puppet is framed once.
  auto addLimbsOf = [&](SceneObject& character) {
    for (const std::string& name : names) {
      SceneObject* limb = findNamedBelow(character, name, LIMB_DEPTH);
      // A limb that is not found is skipped, so a character whose bones carry other names adds
      // fewer targets, or none.
      if (!limb) continue;
      // Compares objects, not names: the left feet of two characters share a name and are both
      // listed.
      const bool listed =
          std::any_of(targets.begin(), targets.end(),
                      [limb](const Ref<SceneObject>& t) { return t.get() == limb; });
      if (!listed) targets.emplace_back(limb);
    }
  };
  // Characters with an animator come first in the list, followed by what the puppets add.
  std::vector<Animator*> animators;
  TransformUtils::findAll<Animator>(root, animators, CHARACTER_DEPTH, false);
  for (Animator* a : animators) addLimbsOf(a->sceneObject());
  std::vector<Puppet*> puppets;
  TransformUtils::findAll<Puppet>(root, puppets, CHARACTER_DEPTH, false);
  for (Puppet* p : puppets) {
    // The puppet's bones mirror the character it drives; the limbs to frame are that
    // character's.
    SceneObject* character = p->targetRoot ? &p->targetRoot->sceneObject() : &p->sceneObject();
    addLimbsOf(*character);
  }
  // Called even when nothing was found, so without keepExistingTargets an empty result clears the
  // camera's targets. CameraMultiTargetDefinition::assignTo() differs here, as it skips an empty
  // list.
  camera->SetTargets(std::move(targets));
}

}  // namespace game
