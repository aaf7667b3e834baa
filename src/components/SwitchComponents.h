/*
 * Declares a family of small components built on a few abstract bases. A base owns the references,
 * the options and the moment of acting, and its subclasses fill in one virtual method that gives
 * the direction, so a new timing rule goes into the base once. Targets are held as Ref handles
 * rather than owned. Each class carries MARIONETTE_COMPONENT here and needs its matching
 * MARIONETTE_REGISTER_COMPONENT line in the source file. Public fields are settings handed out by
 * visitFields(), so a new field must be added there too.
 */
#pragma once
// Components that switch other components and scene objects on and off: at once when enabled,
// after a delay, on a chosen frame phase, when a watched component is (not) enabled, or when
// two objects come close. The enabling variants pass over missing entries; the others need
// every reference they act on.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/tween/Tween.h"

namespace platform {
// Names suffice in this header, which holds these types only through Ref.
class SceneObject;
class Transform;
}  // namespace platform

namespace game {

// Where EnableOnFrameUpdate waits between counts.
enum class FrameUpdateType {
  // The values run from 0 without gaps, in the same order as the strings given to MARIONETTE_ENUM
  // at the end of the header; keep both in step.
  NextFrame = 0,
  NextPhysicsStep = 1,
  EndOFrame = 2,
  LateFramePhase = 3
};

using ComponentRefs = std::vector<platform::Ref<platform::Component>>;
using ObjectRefs = std::vector<platform::Ref<platform::SceneObject>>;

// Enables its components both when it is enabled itself and when its named operation is called; it
// has no option to undo this.
class EnableComponent : public platform::Component {
  MARIONETTE_COMPONENT(EnableComponent, platform::Component)
 public:
  platform::Ref<platform::Component> component;
  ComponentRefs additionalComponents;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<EnableComponent>& b);
  void enableComponent();

 protected:
  void onEnable() override { enableComponent(); }
};

// With both disableThisWhenFinished and reenableComponentsWhenDisabled, disabling itself
// enables the components again in the same call.
class DisableComponent : public platform::Component {
  MARIONETTE_COMPONENT(DisableComponent, platform::Component)
 public:
  platform::Ref<platform::Component> component;
  ComponentRefs additionalComponents;
  // Applies in onDisable(), which turns on the whole list whether or not a component was on
  // before.
  bool reenableComponentsWhenDisabled = false;
  bool disableThisWhenFinished = false;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<DisableComponent>& b);
  void disableComponent();

 protected:
  void onEnable() override;
  void onDisable() override;
};

// Activates or deactivates its objects when enabled, then optionally disables itself.
class SceneObjectSwitch : public platform::Component {
  MARIONETTE_COMPONENT(SceneObjectSwitch, platform::Component)
 public:
  platform::Ref<platform::SceneObject> obj;
  // The spelling is repeated in the name given to the visitor, so the two have to change together.
  bool autoDistableThisComponentRightAfterBecomingEnabled = false;
  ObjectRefs additionalObjects;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  // Kept apart from onEnable() so the subclasses' operations can switch the objects without
  // touching this component's own enabled state.
  void switchObjects();
  // True switches the objects on, false switches them off.
  virtual bool activates() const = 0;
};

// Supplies the "on" direction and a named operation; the base does the switching.
class EnableSceneObject : public SceneObjectSwitch {
  MARIONETTE_COMPONENT(EnableSceneObject, SceneObjectSwitch)
 public:
  static void registerOperations(platform::OperationBuilder<EnableSceneObject>& b);
  void enableSceneObject() { switchObjects(); }

 protected:
  bool activates() const override { return true; }
};

// Supplies the "off" direction, with the same timing and options as its counterpart.
class DisableSceneObject : public SceneObjectSwitch {
  MARIONETTE_COMPONENT(DisableSceneObject, SceneObjectSwitch)
 public:
  static void registerOperations(platform::OperationBuilder<DisableSceneObject>& b);
  void disableSceneObject() { switchObjects(); }

 protected:
  bool activates() const override { return false; }
};

// Acts from start() instead of onEnable(), and on a single object that must be set.
class DisableObject : public platform::Component {
  MARIONETTE_COMPONENT(DisableObject, platform::Component)
 public:
  platform::Ref<platform::SceneObject> objectToDisable;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

// Waits `delay` seconds after being enabled, then switches its components; the enabling
// variant passes over missing ones.
class DelayedSwitch : public platform::Component {
  MARIONETTE_COMPONENT(DelayedSwitch, platform::Component)
 public:
  // In seconds, counted from onEnable().
  float delay = 0.5f;
  platform::Ref<platform::Component> component;
  ComponentRefs additionalComponents;
  bool disableThisWhenFinished = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  // Asked after the delay has passed. The result also decides whether missing references are
  // tolerated.
  virtual bool enables() const = 0;

 private:
  platform::Sequence doSwitch();
};

class DelayedEnable : public DelayedSwitch {
  MARIONETTE_COMPONENT(DelayedEnable, DelayedSwitch)
 protected:
  bool enables() const override { return true; }
};

class DelayedDisable : public DelayedSwitch {
  MARIONETTE_COMPONENT(DelayedDisable, DelayedSwitch)
 protected:
  bool enables() const override { return false; }
};

// The delayed counterpart for one scene object. It has no list and no option to disable itself,
// and `sceneObject` must be set by the time the delay ends.
class DelayedSceneObjectSwitch : public platform::Component {
  MARIONETTE_COMPONENT(DelayedSceneObjectSwitch, platform::Component)
 public:
  float delay = 0.5f;
  platform::Ref<platform::SceneObject> sceneObject;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  // Asked after the delay; true activates the object.
  virtual bool activates() const = 0;

 private:
  platform::Sequence doSwitch();
};

class DelayedEnableSceneObject : public DelayedSceneObjectSwitch {
  MARIONETTE_COMPONENT(DelayedEnableSceneObject, DelayedSceneObjectSwitch)
 protected:
  bool activates() const override { return true; }
};

class DelayedDisableSceneObject : public DelayedSceneObjectSwitch {
  MARIONETTE_COMPONENT(DelayedDisableSceneObject, DelayedSceneObjectSwitch)
 protected:
  bool activates() const override { return false; }
};

// With the defaults the component is enabled one frame after this one. LateFramePhase enables
// it in the late phase of the same frame.
class EnableOnFrameUpdate : public platform::Component {
  MARIONETTE_COMPONENT(EnableOnFrameUpdate, platform::Component)
 public:
  platform::Ref<platform::Component> component;
  FrameUpdateType type = FrameUpdateType::NextFrame;
  // How many waits of the chosen kind come before enabling; 0 or less means none. LateFramePhase
  // does not count beyond that check.
  int frameCountToWait = 1;
  // Set by the component itself while a late-phase call is pending and cleared when that call
  // enables the target.
  bool updateOnLateUpdate = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;

 private:
  platform::Sequence doEnable();
  void enableInLatePhase();
  // Kept so that enabling this component again can kill the call still pending from before.
  platform::Tween latePhaseCall_;
};

// Checks the condition once, in onEnable(); a later change of the condition component has no
// effect until this one is enabled again.
class EnableIfAnotherEnabled : public platform::Component {
  MARIONETTE_COMPONENT(EnableIfAnotherEnabled, platform::Component)
 public:
  ComponentRefs componentsToEnable;
  platform::Ref<platform::Component> conditionComponent;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// The opposite test, also made once per enabling. An unset condition counts as disabled, so the
// list is then enabled.
class EnableIfAnotherDisabled : public platform::Component {
  MARIONETTE_COMPONENT(EnableIfAnotherDisabled, platform::Component)
 public:
  ComponentRefs componentsToEnable;
  platform::Ref<platform::Component> conditionComponent;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Shared by the two proximity switches: the hand/target distance test and the fire-once rule.
class ProximitySwitch : public platform::Component {
  MARIONETTE_COMPONENT(ProximitySwitch, platform::Component)
 public:
  platform::Ref<platform::Transform> hand;
  platform::Ref<platform::Transform> target;
  // With the default of 0 the near test cannot succeed, as no length is below 0, while the far
  // test fires at any separation.
  float distance = 0.0f;
  // Set on firing and not reset by these classes, so disabling and enabling the switch does not
  // arm it again.
  bool pickedUp = false;
  bool allowPickingUpMoreThanOnce = false;
  bool disableThisWhenPickedUp = false;
  platform::Ref<platform::Component> component;
  ComponentRefs additionalComponents;
  bool ignoreXAxisDistance = false;
  bool ignoreYAxisDistance = false;
  bool ignoreZAxisDistance = false;
  // Turns the test round: fire when farther away than `distance` instead of nearer.
  bool whenFar = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
  // Called by update() once the distance test has passed and `pickedUp` is set.
  virtual void switchComponents() = 0;
};

// Enables its components, passing over missing ones. With `whenFar` set it acts on distance
// instead of closeness, whatever the class name says.
class EnableComponentWhenClose : public ProximitySwitch {
  MARIONETTE_COMPONENT(EnableComponentWhenClose, ProximitySwitch)
 protected:
  void switchComponents() override;
};

// Disables its components and needs those references set.
class DisableComponentWhenClose : public ProximitySwitch {
  MARIONETTE_COMPONENT(DisableComponentWhenClose, ProximitySwitch)
 protected:
  void switchComponents() override;
};

// Passes its object to the engine for destruction, on enabling or through the "destroy" operation.
class DestroySceneObject : public platform::Component {
  MARIONETTE_COMPONENT(DestroySceneObject, platform::Component)
 public:
  platform::Ref<platform::SceneObject> objectToDelete;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<DestroySceneObject>& b);
  void destroy();

 protected:
  void onEnable() override { destroy(); }
};

}  // namespace game

MARIONETTE_ENUM(game::FrameUpdateType, "NextFrame", "NextPhysicsStep", "EndOFrame",
                "LateFramePhase");
