/*
 * The components here pair data that is loaded through visitFields with a lifecycle hook that
 * decides when to act: most fire an event list from onEnable, onDisable, onDestroy or update,
 * while the last two switch other components instead. The touch components register with an input
 * manager in start and remember it for onDisable. The four "when all" components share one polling
 * update and one latch in their base and differ only in their list and in holds().
 * TriggerEventOnCount and TriggerEventVector3 have no hook at all and act only when they are
 * called.
 */
#pragma once
// Components that fire event lists: on enabling, disabling or destruction, on counts, distances,
// touches, eased values, timers, and when watched components or objects all reach a state.
// Fire-once flags (`triggered`, `fired`) never reset themselves.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace platform {
// Forward declarations are enough because these types appear here only inside Ref; code that
// follows such a reference needs the full header.
class SceneObject;
class Transform;
}  // namespace platform

namespace game {

class InputManager;

using ToggleBooleanEvent = platform::EventList<bool>;
using TouchAxisMovedEvent = platform::EventList<float>;
using FloatEaseValueEvent = platform::EventList<float>;
using EventVector3 = platform::EventList<platform::vec3>;

class TriggerEvent : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEvent, platform::Component)
 public:
  platform::EventList<> listener;
  bool disableThisRightAway = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// The check belongs to onEnable alone, so a component that stays enabled does not look again.
class TriggerEventIfGameJustStarted : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventIfGameJustStarted, platform::Component)
 public:
  platform::EventList<> listeners;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class TriggerEventOnDisable : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnDisable, platform::Component)
 public:
  platform::EventList<> listeners;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onDisable() override;
};

class TriggerEventOnDestroy : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnDestroy, platform::Component)
 public:
  platform::EventList<> listeners;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onDestroy() override;
};

// Fires once, on the increment that reaches `count` exactly.
class TriggerEventOnCount : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnCount, platform::Component)
 public:
  // With a count of 3 the third increment fires and the fourth does not. Because the match is
  // exact, a currentCount that starts at or above `count` has already passed it and the listeners
  // stay silent.
  int count = 0;
  int currentCount = 0;
  platform::EventList<> listeners;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<TriggerEventOnCount>& b);
  // Nothing in this class counts by itself; the total moves only when some other code or a
  // registered operation calls this.
  void increment();
};

class TriggerEventOnLevelFailCount : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnLevelFailCount, platform::Component)
 public:
  platform::EventList<> listeners;
  // The class hooks only onEnable, so a streak that grows while the component stays enabled goes
  // unnoticed until the next enable.
  int numberOfLevelFailsInARow = 0;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Without fireOnlyOnce it fires on every frame the distance stays exceeded.
class TriggerEventOnDistanceExceeded : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnDistanceExceeded, platform::Component)
 public:
  platform::Ref<platform::Transform> objA;
  platform::Ref<platform::Transform> objB;
  float distance = 0.0f;
  platform::EventList<> listeners;
  // With distance 2 and frames measuring 1.5, 2.5 and 3, the default fires at 2.5 only; when this
  // is false, both 2.5 and 3 fire.
  bool fireOnlyOnce = true;
  bool fired = false;
  float lastDistance = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
};

// Registers with the level's input manager on its first frame only: once disabled it stays
// unregistered, even if enabled again.
class TriggerEventOnTouch : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnTouch, platform::Component)
 public:
  platform::EventList<> listeners;
  // Both edges of a touch arrive through the one bool of handleTouchToggled, so down and up each
  // have their own switch and can be chosen independently.
  bool notifyOfTouchDown = false;
  bool notifyOfTouchUp = false;
  void visitFields(platform::FieldVisitor& v) override;
  void handleTouchToggled(bool touchDown);

 protected:
  // start runs once in a component's life while onDisable runs on each disable, and there is no
  // onEnable to pair with it. Code that has to listen again after a disable needs a new component
  // or a new hook.
  void start() override;
  void onDisable() override;

 private:
  // Kept from start so that onDisable deals with the same manager it registered with. It is a Ref
  // and not a raw pointer because the manager may be destroyed first.
  platform::Ref<InputManager> registered_;
};

// Has the same start, onDisable and registered_ arrangement as TriggerEventOnTouch, but reduces a
// two-axis movement to the single float its listeners take.
class TriggerEventOnTouchHorizontalAxisMoved : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventOnTouchHorizontalAxisMoved, platform::Component)
 public:
  TouchAxisMovedEvent listeners;
  float scale = 1.0f;
  void visitFields(platform::FieldVisitor& v) override;
  void handleTouchMoved(platform::vec2 delta);

 protected:
  void start() override;
  void onDisable() override;

 private:
  platform::Ref<InputManager> registered_;
};

// Without a lifecycle override, enabling this component does nothing; it waits for a call to setY.
class TriggerEventVector3 : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventVector3, platform::Component)
 public:
  EventVector3 listeners;
  platform::vec3 vector{0.0f};
  platform::vec3 offset{0.0f};
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<TriggerEventVector3>& b);
  void setY(float y);
};

// Each step stores the eased value in `from`, so enabling again continues from the last value.
class TriggerEventWithEaseValue : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventWithEaseValue, platform::Component)
 public:
  // This is working state as well as a setting. If the last step stored 0.4, the next enable eases
  // from 0.4 to `to`; after a complete run it equals `to`, and enabling again has no distance left
  // to cover.
  float from = 0.0f;
  float to = 1.0f;
  float duration = 0.5f;
  platform::Ease ease = platform::Ease::Linear;
  FloatEaseValueEvent listeners;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Fires `listeners` once, on the first frame its whole list is in the state it waits for (an
// empty list is in every state).
class TriggerEventWhenAll : public platform::Component {
  MARIONETTE_COMPONENT(TriggerEventWhenAll, platform::Component)
 public:
  // This base does not override visitFields, so a subclass has to pass `listeners` to the visitor
  // itself, along with its own list.
  platform::EventList<> listeners;
  bool triggered = false;

 protected:
  void update() override;
  // The one thing a new condition supplies. Leave update alone in subclasses, since the fire-once
  // latch lives there, and keep this a pure test because it is polled frame after frame.
  virtual bool holds() const = 0;
};

class TriggerEventWhenAllComponentsDisabled : public TriggerEventWhenAll {
  MARIONETTE_COMPONENT(TriggerEventWhenAllComponentsDisabled, TriggerEventWhenAll)
 public:
  std::vector<platform::Ref<platform::Component>> components;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  bool holds() const override;
};

class TriggerEventWhenComponentsEnabled : public TriggerEventWhenAll {
  MARIONETTE_COMPONENT(TriggerEventWhenComponentsEnabled, TriggerEventWhenAll)
 public:
  std::vector<platform::Ref<platform::Component>> components;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  bool holds() const override;
};

class TriggerEventWhenAllObjectsInactive : public TriggerEventWhenAll {
  MARIONETTE_COMPONENT(TriggerEventWhenAllObjectsInactive, TriggerEventWhenAll)
 public:
  std::vector<platform::Ref<platform::SceneObject>> objects;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  bool holds() const override;
};

class TriggerEventWhenObjectsActive : public TriggerEventWhenAll {
  MARIONETTE_COMPONENT(TriggerEventWhenObjectsActive, TriggerEventWhenAll)
 public:
  std::vector<platform::Ref<platform::SceneObject>> objects;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  bool holds() const override;
};

// With the defaults the first toggle (to true) happens on the first frame.
class ToggleBooleanAtRate : public platform::Component {
  MARIONETTE_COMPONENT(ToggleBooleanAtRate, platform::Component)
 public:
  ToggleBooleanEvent listeners;
  // At 0 the accumulated time has already reached the limit when the first update runs, which is
  // why the defaults toggle at once.
  float durationForEachToggle = 0.0f;
  float accumulatedTime = 0.0f;
  bool currentBooleanState = false;
  float toggleRateMultiplier = 1.0f;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<ToggleBooleanAtRate>& b);
  // Only stores the factor: accumulated time and the current state are kept, and no listener is
  // called.
  void setToggleRateMultiplier(float m) { toggleRateMultiplier = m; }
  void toggle();

 protected:
  void update() override;
};

class ToggleComponentAtRandomRate : public platform::Component {
  MARIONETTE_COMPONENT(ToggleComponentAtRandomRate, platform::Component)
 public:
  platform::Ref<platform::Component> component;
  float randomMinRangeDelay = 0.0f;
  float randomMaxRangeDelay = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  platform::Sequence doToggle();
  // Holds on to the sequence made by doToggle between onEnable and onDisable. Without the handle a
  // running sequence could not be stopped, and enabling again could leave two of them switching
  // the same component.
  platform::SequenceHandle running_;
};

// One tween-library sequence of (delay, set enabled state) steps, built on the first frame.
class SequenceToggle : public platform::Component {
  MARIONETTE_COMPONENT(SequenceToggle, platform::Component)
 public:
  // The three lists run in parallel, one index per step, and delays add up because the steps
  // follow each other. Components {A, B} with states {true, false} and delays {1, 0.5} enable A
  // after 1 second and disable B after 1.5.
  std::vector<platform::Ref<platform::Component>> components;
  // std::vector<bool> packs its elements into bits, so an element cannot be bound to a bool& as
  // other fields can.
  std::vector<bool> enabledState;
  std::vector<float> delays;
  bool loop = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  // Runs once, so steps added to the lists later do not enter the sequence, and enabling again
  // does not rebuild it.
  void start() override;

 private:
  platform::Tween sequence_;
};

}  // namespace game
