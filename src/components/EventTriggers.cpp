/*
 * Invokes listener lists from the level script when something happens: a component is enabled,
 * disabled or destroyed, a count or distance is passed, the player touches the screen, or a set of
 * watched objects reaches a state. The simplest triggers fire straight from a lifecycle callback,
 * while others poll in update() and keep a flag or countdown between frames. The touch triggers
 * subscribe to the level's input manager in start() and unsubscribe in onDisable(). The
 * value-carrying ones pass a number, vector or bool to their listeners. Two classes at the end
 * switch components on and off themselves, one through a coroutine and one through a tween
 * timeline.
 */
#include "components/EventTriggers.h"

#include <algorithm>

#include "components/ComponentHelpers.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "input/InputManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(TriggerEvent)
MARIONETTE_REGISTER_COMPONENT(TriggerEventIfGameJustStarted)
MARIONETTE_REGISTER_COMPONENT(TriggerEventOnDisable)
MARIONETTE_REGISTER_COMPONENT(TriggerEventOnDestroy)
MARIONETTE_REGISTER_COMPONENT(TriggerEventOnCount)
MARIONETTE_REGISTER_COMPONENT(TriggerEventOnLevelFailCount)
MARIONETTE_REGISTER_COMPONENT(TriggerEventOnDistanceExceeded)
MARIONETTE_REGISTER_COMPONENT(TriggerEventOnTouch)
MARIONETTE_REGISTER_COMPONENT(TriggerEventOnTouchHorizontalAxisMoved)
MARIONETTE_REGISTER_COMPONENT(TriggerEventVector3)
MARIONETTE_REGISTER_COMPONENT(TriggerEventWithEaseValue)
MARIONETTE_REGISTER_COMPONENT(TriggerEventWhenAll)
MARIONETTE_REGISTER_COMPONENT(TriggerEventWhenAllComponentsDisabled)
MARIONETTE_REGISTER_COMPONENT(TriggerEventWhenComponentsEnabled)
MARIONETTE_REGISTER_COMPONENT(TriggerEventWhenAllObjectsInactive)
MARIONETTE_REGISTER_COMPONENT(TriggerEventWhenObjectsActive)
MARIONETTE_REGISTER_COMPONENT(ToggleBooleanAtRate)
MARIONETTE_REGISTER_COMPONENT(ToggleComponentAtRandomRate)
MARIONETTE_REGISTER_COMPONENT(SequenceToggle)

namespace {

// Finds the input manager through the level that encloses the component. The result is null when
// there is no such level, and the touch triggers then register nothing.
InputManager* levelInputManager(const Component& c) {
  const Level* level = TransformUtils::findLevelParent(&c.transform());
  return level ? InputManager::findForLevel(*level) : nullptr;
}

}  // namespace

void TriggerEvent::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listener", listener);
  v("disableThisRightAway", disableThisRightAway);
}

void TriggerEvent::onEnable() {
  listener.invoke();
  // Comes after the invoke, so the listeners run while this component is still enabled. It has to
  // be enabled again before it can fire again.
  if (disableThisRightAway) setEnabled(false);
}

void TriggerEventIfGameJustStarted::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
}

void TriggerEventIfGameJustStarted::onEnable() { listeners.invoke(); }

void TriggerEventOnDisable::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
}

void TriggerEventOnDisable::onDisable() { listeners.invoke(); }

void TriggerEventOnDestroy::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
}

void TriggerEventOnDestroy::onDestroy() { listeners.invoke(); }

void TriggerEventOnCount::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("count", count);
  v("currentCount", currentCount);
  v("listeners", listeners);
}

void TriggerEventOnCount::registerOperations(OperationBuilder<TriggerEventOnCount>& b) {
  b.add("increment", &TriggerEventOnCount::increment);
}

void TriggerEventOnCount::increment() {
  ++currentCount;
  // Tests for equality, so the listeners run once as the count goes past. With count 3 and a start
  // of 0, the first two calls are silent, the third fires and the fourth does not. A currentCount
  // that already equals count before the first call is stepped over without firing.
  if (currentCount == count) listeners.invoke();
}

void TriggerEventOnLevelFailCount::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
  v("numberOfLevelFailsInARow", numberOfLevelFailsInARow);
}

void TriggerEventOnLevelFailCount::onEnable() {
  // The threshold is a minimum: with 3 required, a run of 5 fails still fires, and does so on
  // every enable. Without a GameManager nothing fires.
  if (GameManager::Instance &&
      GameManager::Instance->numberOfLevelFailsInARow >= numberOfLevelFailsInARow) {
    listeners.invoke();
  }
}

void TriggerEventOnDistanceExceeded::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("objA", objA);
  v("objB", objB);
  v("distance", distance);
  v("listeners", listeners);
  v("fireOnlyOnce", fireOnlyOnce);
  v("fired", fired);
  v("lastDistance", lastDistance);
}

void TriggerEventOnDistanceExceeded::update() {
  // Both objects must be set, since they are dereferenced on every update, even after the trigger
  // has fired.
  const float d = glm::distance(objA->position(), objB->position());
  lastDistance = d;
  // A distance exactly at the limit does not count as exceeded. Without fireOnlyOnce the listeners
  // run on every update spent beyond the limit, not just on crossing it.
  if (d <= distance || (fired && fireOnlyOnce)) return;
  fired = true;
  listeners.invoke();
}

void TriggerEventOnTouch::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
  v("notifyOfTouchDown", notifyOfTouchDown);
  v("notifyOfTouchUp", notifyOfTouchUp);
}

void TriggerEventOnTouch::start() {
  if (InputManager* im = levelInputManager(*this)) {
    im->addTouchToggleListener(this, &TriggerEventOnTouch::handleTouchToggled);
    // Remembers which manager took the listener, so that onDisable removes it from that same one
    // without searching the hierarchy again.
    registered_.reset(im);
  }
}

void TriggerEventOnTouch::onDisable() {
  if (InputManager* im = registered_.get()) {
    im->removeTouchToggleListener(this, &TriggerEventOnTouch::handleTouchToggled);
  }
  registered_.reset();
}

void TriggerEventOnTouch::handleTouchToggled(bool touchDown) {
  if (touchDown ? notifyOfTouchDown : notifyOfTouchUp) listeners.invoke();
}

void TriggerEventOnTouchHorizontalAxisMoved::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
  v("scale", scale);
}

void TriggerEventOnTouchHorizontalAxisMoved::start() {
  if (InputManager* im = levelInputManager(*this)) {
    im->addTouchMovementListener(this, &TriggerEventOnTouchHorizontalAxisMoved::handleTouchMoved);
    registered_.reset(im);
  }
}

void TriggerEventOnTouchHorizontalAxisMoved::onDisable() {
  if (InputManager* im = registered_.get()) {
    im->removeTouchMovementListener(this,
                                    &TriggerEventOnTouchHorizontalAxisMoved::handleTouchMoved);
  }
  registered_.reset();
}

void TriggerEventOnTouchHorizontalAxisMoved::handleTouchMoved(vec2 delta) {
  // Only the horizontal part is passed on: a delta of (4, 7) with scale 0.5 sends 2.
  listeners.invoke(delta.x * scale);
}

void TriggerEventVector3::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
  v("vector", vector);
  v("offset", offset);
}

void TriggerEventVector3::registerOperations(OperationBuilder<TriggerEventVector3>& b) {
  b.add("setY", &TriggerEventVector3::setY);
}

void TriggerEventVector3::setY(float y) {
  vector.y = y;
  // The offset goes into the sent value but not into the stored vector, so repeated calls do not
  // pile it up. With vector (1, 0, 2) and offset (0, 3, 0), setY(5) stores (1, 5, 2) and sends (1,
  // 8, 2).
  listeners.invoke(vector + offset);
}

void TriggerEventWithEaseValue::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("from", from);
  v("to", to);
  v("duration", duration);
  v("ease", ease);
  v("listeners", listeners);
}

void TriggerEventWithEaseValue::onEnable() {
  TweenManager* tweens = scripting::tweensOf(*this);
  if (!tweens) return;
  Ref<TriggerEventWithEaseValue> self(this);
  tweens
      ->to<float>([self] { return self ? self->from : 0.0f; },
                  [self](const float& value) {
                    if (!self) return;
                    // `from` doubles as the running value that the getter reads, so after a full
                    // run it equals `to`, and a later enable starts from there.
                    self->from = value;
                    self->listeners.invoke(value);
                  },
                  to, duration)
      .setEase(ease)
      .setTarget(this);
}

void TriggerEventWhenAll::update() {
  // Once triggered, the condition is no longer evaluated. The flag is set before the listeners run
  // and is not cleared when the condition stops holding.
  if (triggered || !holds()) return;
  triggered = true;
  listeners.invoke();
}

// Defines visitFields for a watcher class. The list's member name is also turned into its field
// key, so renaming the member changes the key.
#define MARIONETTE_WATCHED_LIST_FIELDS(Class, list) \
  void Class::visitFields(FieldVisitor& v) {        \
    Component::visitFields(v);                      \
    v(#list, list);                                 \
    v("listeners", listeners);                      \
    v("triggered", triggered);                      \
  }

MARIONETTE_WATCHED_LIST_FIELDS(TriggerEventWhenAllComponentsDisabled, components)
MARIONETTE_WATCHED_LIST_FIELDS(TriggerEventWhenComponentsEnabled, components)
MARIONETTE_WATCHED_LIST_FIELDS(TriggerEventWhenAllObjectsInactive, objects)
MARIONETTE_WATCHED_LIST_FIELDS(TriggerEventWhenObjectsActive, objects)

bool TriggerEventWhenAllComponentsDisabled::holds() const {
  // An empty list satisfies this, as it does the other three conditions below, so such a trigger
  // fires on its first update.
  return std::none_of(components.begin(), components.end(),
                      [](const Ref<Component>& c) { return c->enabled(); });
}

bool TriggerEventWhenComponentsEnabled::holds() const {
  return std::all_of(components.begin(), components.end(),
                     [](const Ref<Component>& c) { return c->enabled(); });
}

bool TriggerEventWhenAllObjectsInactive::holds() const {
  return std::none_of(objects.begin(), objects.end(),
                      [](const Ref<SceneObject>& o) { return o->activeInHierarchy(); });
}

bool TriggerEventWhenObjectsActive::holds() const {
  return std::all_of(objects.begin(), objects.end(),
                     [](const Ref<SceneObject>& o) { return o->activeInHierarchy(); });
}

void ToggleBooleanAtRate::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
  v("durationForEachToggle", durationForEachToggle);
  v("accumulatedTime", accumulatedTime);
  v("currentBooleanState", currentBooleanState);
  v("toggleRateMultiplier", toggleRateMultiplier);
}

void ToggleBooleanAtRate::registerOperations(OperationBuilder<ToggleBooleanAtRate>& b) {
  b.add("setToggleRateMultiplier", &ToggleBooleanAtRate::setToggleRateMultiplier);
  b.add("toggle", &ToggleBooleanAtRate::toggle);
}

void ToggleBooleanAtRate::toggle() {
  currentBooleanState = !currentBooleanState;
  listeners.invoke(currentBooleanState);
}

void ToggleBooleanAtRate::update() {
  accumulatedTime -= engine().time().deltaTime;
  if (accumulatedTime < 0.0f) {
    // Adds the interval instead of assigning it, so the overshoot shortens the next wait. With a
    // duration of 1 and a multiplier of 0.5, a timer at 0.1 after a 0.25 s frame goes to -0.15 and
    // then 0.35. A larger multiplier makes toggles rarer, and at most one happens per frame.
    accumulatedTime += durationForEachToggle * toggleRateMultiplier;
    toggle();
  }
}

void ToggleComponentAtRandomRate::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("component", component);
  v("randomMinRangeDelay", randomMinRangeDelay);
  v("randomMaxRangeDelay", randomMaxRangeDelay);
}

// The handle is kept because doToggle never ends by itself; onDisable needs it to stop the loop.
void ToggleComponentAtRandomRate::onEnable() { running_ = startSequence(doToggle()); }

void ToggleComponentAtRandomRate::onDisable() { running_.stop(); }

Sequence ToggleComponentAtRandomRate::doToggle() {
  for (;;) {
    // Waiting comes first, so the component keeps its state for one delay after each enable. A new
    // delay is drawn on every pass.
    co_await seconds(engine().random().range(randomMinRangeDelay, randomMaxRangeDelay));
    component->setEnabled(!component->enabled());
  }
}

void SequenceToggle::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("components", components);
  v("enabledState", enabledState);
  v("delays", delays);
  v("loop", loop);
}

void SequenceToggle::start() {
  TweenManager* tweens = scripting::tweensOf(*this);
  if (!tweens) return;
  // The three lists are read in parallel, so only indices present in all of them are usable: 3
  // components, 3 states and 2 delays give 2 steps and a logged error.
  const size_t n = std::min({components.size(), enabledState.size(), delays.size()});
  if (n != components.size() || n != enabledState.size() || n != delays.size()) {
    engine().logger().error(
        "SequenceToggle on " + sceneObject().name() +
        ": components, enabledState and delays differ in length; only the first " +
        std::to_string(n) + " steps play");
  }
  Timeline seq = tweens->sequence();
  for (size_t i = 0; i < n; ++i) {
    // Each delay counts from the previous step, not from the start: delays of 1 and 2 switch at 1
    // s and 3 s.
    seq.appendInterval(delays[i]);
    Ref<Component> target = components[i];
    const bool state = enabledState[i];
    // Captures copies because the callback runs after this loop has finished. Holding a reference
    // object lets a step whose target is gone be skipped while the rest still play.
    seq.appendCallback([target, state] {
      if (Component* c = target.get()) c->setEnabled(state);
    });
  }
  if (loop) seq.setLoops(-1);
  seq.setTarget(this);
  sequence_ = seq;
}

}  // namespace game
