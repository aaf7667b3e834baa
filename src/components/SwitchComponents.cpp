/*
 * Implements the components that switch other components and scene objects. Most act from
 * onEnable(), either directly or by starting a sequence that waits first; the proximity switches
 * test a distance in update(), and DisableObject acts in start(). Shared bases do the timing and
 * testing, then ask a virtual method of the derived class which way to switch. Component lists
 * mostly go through setEnabledAll(), whose last argument says whether missing references are
 * skipped. visitFields() presents the fields by name, and registerOperations() offers some actions
 * by name so they can run apart from enabling.
 */
#include "components/SwitchComponents.h"

#include "components/ComponentHelpers.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

using namespace platform;

namespace game {

// The abstract bases SceneObjectSwitch, DelayedSwitch, DelayedSceneObjectSwitch and
// ProximitySwitch are listed along with the concrete classes.
MARIONETTE_REGISTER_COMPONENT(EnableComponent)
MARIONETTE_REGISTER_COMPONENT(DisableComponent)
MARIONETTE_REGISTER_COMPONENT(SceneObjectSwitch)
MARIONETTE_REGISTER_COMPONENT(EnableSceneObject)
MARIONETTE_REGISTER_COMPONENT(DisableSceneObject)
MARIONETTE_REGISTER_COMPONENT(DisableObject)
MARIONETTE_REGISTER_COMPONENT(DelayedSwitch)
MARIONETTE_REGISTER_COMPONENT(DelayedEnable)
MARIONETTE_REGISTER_COMPONENT(DelayedDisable)
MARIONETTE_REGISTER_COMPONENT(DelayedSceneObjectSwitch)
MARIONETTE_REGISTER_COMPONENT(DelayedEnableSceneObject)
MARIONETTE_REGISTER_COMPONENT(DelayedDisableSceneObject)
MARIONETTE_REGISTER_COMPONENT(EnableOnFrameUpdate)
MARIONETTE_REGISTER_COMPONENT(EnableIfAnotherEnabled)
MARIONETTE_REGISTER_COMPONENT(EnableIfAnotherDisabled)
MARIONETTE_REGISTER_COMPONENT(ProximitySwitch)
MARIONETTE_REGISTER_COMPONENT(EnableComponentWhenClose)
MARIONETTE_REGISTER_COMPONENT(DisableComponentWhenClose)
MARIONETTE_REGISTER_COMPONENT(DestroySceneObject)

using scripting::setEnabledAll;

namespace {

// Keeps the two names and their order the same in the classes that switch a component plus a list.
// The visitor sees the quoted names, so renaming a member alone does not change them.
void visitSwitchFields(FieldVisitor& v, Ref<Component>& component, ComponentRefs& additional) {
  v("component", component);
  v("additionalComponents", additional);
}

}  // namespace

void EnableComponent::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  visitSwitchFields(v, component, additionalComponents);
}

void EnableComponent::registerOperations(OperationBuilder<EnableComponent>& b) {
  b.add("enableComponent", &EnableComponent::enableComponent);
}

// Does not look at this component's own enabled state, so the named operation works the same as
// enabling it. Missing references are skipped.
void EnableComponent::enableComponent() {
  setEnabledAll(component, additionalComponents, true, true);
}

void DisableComponent::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  visitSwitchFields(v, component, additionalComponents);
  v("reenableComponentsWhenDisabled", reenableComponentsWhenDisabled);
  v("disableThisWhenFinished", disableThisWhenFinished);
}

void DisableComponent::registerOperations(OperationBuilder<DisableComponent>& b) {
  b.add("disableComponent", &DisableComponent::disableComponent);
}

// Missing references are not skipped here, so `component` and the list entries must be set.
void DisableComponent::disableComponent() {
  setEnabledAll(component, additionalComponents, false, false);
}

void DisableComponent::onEnable() {
  disableComponent();
  // Comes after the switch because setEnabled(false) leads to onDisable(), which may turn the same
  // components back on.
  if (disableThisWhenFinished) setEnabled(false);
}

void DisableComponent::onDisable() {
  if (reenableComponentsWhenDisabled) setEnabledAll(component, additionalComponents, true, false);
}

void SceneObjectSwitch::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("obj", obj);
  v("autoDistableThisComponentRightAfterBecomingEnabled",
    autoDistableThisComponentRightAfterBecomingEnabled);
  v("additionalObjects", additionalObjects);
}

void SceneObjectSwitch::switchObjects() {
  // The direction is asked for once, so the main object and the additional ones get the same
  // state. The references are dereferenced unchecked and must be set.
  const bool active = activates();
  obj->setActive(active);
  for (const auto& o : additionalObjects) o->setActive(active);
}

void SceneObjectSwitch::onEnable() {
  switchObjects();
  if (autoDistableThisComponentRightAfterBecomingEnabled) setEnabled(false);
}

void EnableSceneObject::registerOperations(OperationBuilder<EnableSceneObject>& b) {
  b.add("enableSceneObject", &EnableSceneObject::enableSceneObject);
}

void DisableSceneObject::registerOperations(OperationBuilder<DisableSceneObject>& b) {
  b.add("disableSceneObject", &DisableSceneObject::disableSceneObject);
}

void DisableObject::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("objectToDisable", objectToDisable);
}

void DisableObject::start() { objectToDisable->setActive(false); }

void DelayedSwitch::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("delay", delay);
  visitSwitchFields(v, component, additionalComponents);
  v("disableThisWhenFinished", disableThisWhenFinished);
}

void DelayedSwitch::onEnable() { startSequence(doSwitch()); }

Sequence DelayedSwitch::doSwitch() {
  // The rest of the body runs after the wait, so references and flags are read as they stand then,
  // not as they were when the sequence started.
  co_await seconds(delay);
  const bool enable = enables();
  // The direction doubles as the skip flag: enabling passes over missing references, while
  // disabling needs them set.
  setEnabledAll(component, additionalComponents, enable, /*skipMissing=*/enable);
  if (disableThisWhenFinished) setEnabled(false);
}

void DelayedSceneObjectSwitch::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("delay", delay);
  v("sceneObject", sceneObject);
}

void DelayedSceneObjectSwitch::onEnable() { startSequence(doSwitch()); }

Sequence DelayedSceneObjectSwitch::doSwitch() {
  co_await seconds(delay);
  sceneObject->setActive(activates());
}

void EnableOnFrameUpdate::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("component", component);
  v("type", type);
  v("frameCountToWait", frameCountToWait);
  v("updateOnLateUpdate", updateOnLateUpdate);
}

void EnableOnFrameUpdate::onEnable() { startSequence(doEnable()); }

Sequence EnableOnFrameUpdate::doEnable() {
  for (int i = 0;; ++i) {
    // Tested before waiting, so a count of 0 or less enables without any wait. With a count of 2
    // and NextFrame, passes 0 and 1 wait one frame each and pass 2 enables.
    if (i >= frameCountToWait) {
      component->setEnabled(true);
      co_return;
    }
    switch (type) {
      case FrameUpdateType::NextFrame:
        co_await nextFrame();
        break;
      case FrameUpdateType::NextPhysicsStep:
        co_await nextPhysicsStep();
        break;
      case FrameUpdateType::EndOFrame:
        co_await endOfFrame();
        break;
      case FrameUpdateType::LateFramePhase:
        // Hands over on the first pass, so in this mode 1 and 5 in frameCountToWait have the same
        // effect.
        enableInLatePhase();
        co_return;
    }
  }
}

// The component's own lateUpdate would only run from its first frame on, which is the next one
// when it was enabled mid-frame; a zero-delay call on the late tween phase runs in this frame.
void EnableOnFrameUpdate::enableInLatePhase() {
  // Serves as the pending mark for the call scheduled below; clearing it before that call runs
  // cancels the enabling.
  updateOnLateUpdate = true;
  TweenManager* tweens = scripting::tweensOf(*this);
  // Without a tween manager nothing is scheduled, and the component stays as it is.
  if (!tweens) return;
  Ref<EnableOnFrameUpdate> self(this);
  // Drops a call left from an earlier enabling, so that at most one is pending.
  latePhaseCall_.kill();
  latePhaseCall_ = tweens->delayedCall(0.0f, [self] {
    // The call may run after this component is gone, hence the Ref instead of a plain `this`.
    if (!self || !self->updateOnLateUpdate) return;
    self->updateOnLateUpdate = false;
    self->component->setEnabled(true);
  });
  latePhaseCall_.setUpdate(UpdateType::Late).setTarget(this);
}

namespace {

// A missing condition counts as not holding, and so does an enabled component on an object that is
// inactive in the hierarchy. EnableIfAnotherDisabled therefore enables its list in both cases.
bool conditionHolds(const Ref<Component>& condition) {
  const Component* c = condition.get();
  return c && c->enabled() && c->sceneObject().activeInHierarchy();
}

void enableEach(const ComponentRefs& list) {
  for (const auto& r : list) {
    // Missing entries are skipped, so one empty slot does not stop the rest.
    if (Component* c = r.get()) c->setEnabled(true);
  }
}

}  // namespace

void EnableIfAnotherEnabled::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("componentsToEnable", componentsToEnable);
  v("conditionComponent", conditionComponent);
}

void EnableIfAnotherEnabled::onEnable() {
  if (conditionHolds(conditionComponent)) enableEach(componentsToEnable);
}

void EnableIfAnotherDisabled::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("componentsToEnable", componentsToEnable);
  v("conditionComponent", conditionComponent);
}

void EnableIfAnotherDisabled::onEnable() {
  if (!conditionHolds(conditionComponent)) enableEach(componentsToEnable);
}

void ProximitySwitch::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("hand", hand);
  v("target", target);
  v("distance", distance);
  v("pickedUp", pickedUp);
  v("allowPickingUpMoreThanOnce", allowPickingUpMoreThanOnce);
  v("disableThisWhenPickedUp", disableThisWhenPickedUp);
  visitSwitchFields(v, component, additionalComponents);
  v("ignoreXAxisDistance", ignoreXAxisDistance);
  v("ignoreYAxisDistance", ignoreYAxisDistance);
  v("ignoreZAxisDistance", ignoreZAxisDistance);
  v("whenFar", whenFar);
}

void ProximitySwitch::update() {
  // `pickedUp` is also a visited field, so a switch can start out as already fired.
  if (pickedUp && !allowPickingUpMoreThanOnce) return;
  vec3 d = hand->position() - target->position();
  // Zeroing an axis takes it out of the length. An offset of (3, 10, 4) with Y ignored measures 5,
  // so a distance of 6 fires the near test and not the far one.
  if (ignoreXAxisDistance) d.x = 0.0f;
  if (ignoreYAxisDistance) d.y = 0.0f;
  if (ignoreZAxisDistance) d.z = 0.0f;
  const float len = glm::length(d);
  // Both comparisons are strict: a length equal to `distance` fires neither mode. The negated form
  // also returns when the length is not a number.
  if (!(whenFar ? len > distance : len < distance)) return;
  pickedUp = true;
  // With allowPickingUpMoreThanOnce this repeats on each update while the test holds, unless the
  // switch disables itself below.
  switchComponents();
  if (disableThisWhenPickedUp) setEnabled(false);
}

void EnableComponentWhenClose::switchComponents() {
  setEnabledAll(component, additionalComponents, true, true);
}

void DisableComponentWhenClose::switchComponents() {
  setEnabledAll(component, additionalComponents, false, false);
}

void DestroySceneObject::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("objectToDelete", objectToDelete);
}

void DestroySceneObject::registerOperations(OperationBuilder<DestroySceneObject>& b) {
  b.add("destroy", &DestroySceneObject::destroy);
}

void DestroySceneObject::destroy() { engine().destroy(objectToDelete.get()); }

}  // namespace game
