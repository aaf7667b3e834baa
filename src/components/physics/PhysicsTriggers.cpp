/*
 * Turns contacts and raycasts into listener calls, or into switching components and colliders on.
 * The contact and raycast triggers share one pattern: a counter raised before the listeners run,
 * which blocks further firing once it is not zero if fireOnlyOnce is set. The raycast trigger
 * polls every physics step. The last component samples a contact flag on a timer, in a coroutine
 * started on enable, and switches another component to match.
 */
#include "components/physics/PhysicsTriggers.h"

#include "components/physics/Rays.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(TriggerEventOnCollision)
MARIONETTE_REGISTER_COMPONENT(TriggerEventOnRaycastCollisionBetweenTwoPoints)
MARIONETTE_REGISTER_COMPONENT(EnableByCollisionTrigger)
MARIONETTE_REGISTER_COMPONENT(EnableCollider)
MARIONETTE_REGISTER_COMPONENT(KeepComponentEnabledWhenColliding)

void TriggerEventOnCollision::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listenres", listenres);
  v("fireOnlyOnce", fireOnlyOnce);
  v("fireCount", fireCount);
  v("triggerOnEnter", triggerOnEnter);
  v("triggerOnExit", triggerOnExit);
  v("triggerOnStay", triggerOnStay);
  v("optionalTargetCollider", optionalTargetCollider);
}

void TriggerEventOnCollision::registerOperations(OperationBuilder<TriggerEventOnCollision>& b) {
  b.add("setTriggerOnEnter", &TriggerEventOnCollision::setTriggerOnEnter);
  b.add("setTriggerOnExit", &TriggerEventOnCollision::setTriggerOnExit);
  b.add("setTriggerOnStay", &TriggerEventOnCollision::setTriggerOnStay);
}

// The filters come before the counter, so an ignored contact does not use up the single firing of
// a once-only trigger. With no target collider assigned, any collider passes.
void TriggerEventOnCollision::contact(Collider* other, bool wanted) {
  if (!wanted || !isActiveAndEnabled()) return;
  // A target collider that was set and is gone matches nothing, rather than everything.
  if (optionalTargetCollider.wasAssigned() && optionalTargetCollider.get() != other) return;
  if (fireOnlyOnce && fireCount != 0) return;
  // Counted before the call, so a listener that causes another contact cannot make a once-only
  // trigger fire twice. If fireOnlyOnce is switched on after 3 firings, the count of 3 already
  // blocks the next.
  fireCount = fireOnlyOnce ? 1 : fireCount + 1;
  listenres.invoke();
}

void TriggerEventOnRaycastCollisionBetweenTwoPoints::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("listeners", listeners);
  v("from", from);
  v("to", to);
  v("fireCount", fireCount);
  v("fireOnlyOnce", fireOnlyOnce);
  v("reverse", reverse);
  v("extendedLength", extendedLength);
  v("valueListeners", valueListeners);
  v("layerMask", layerMask);
}

// With reverse off, a hit fires and sends true, and a miss calls nothing. With reverse on, a hit
// sends false, and a miss fires and sends true. Results are not compared with the step before, so
// valueListeners can be called on every step, and fireOnlyOnce does not limit them.
void TriggerEventOnRaycastCollisionBetweenTwoPoints::fixedUpdate() {
  const auto segment = physics_rays::between(from->position(), to->position(), extendedLength);
  const bool hit = physics_rays::cast(engine().service<PhysicsWorld>(), segment,
                                      static_cast<uint32_t>(layerMask), nullptr);
  if (hit) {
    if (!reverse) fire();
    valueListeners.invoke(!reverse);
  } else if (reverse) {
    fire();
    valueListeners.invoke(true);
  }
}

void TriggerEventOnRaycastCollisionBetweenTwoPoints::fire() {
  if (fireOnlyOnce && fireCount != 0) return;
  ++fireCount;
  listeners.invoke();
}

void EnableByCollisionTrigger::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("component", component);
}

// Whichever collider enters will do, and leaving does not turn the component off again.
void EnableByCollisionTrigger::onTriggerBegin(Collider&) { component->setEnabled(true); }

void EnableCollider::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("colliders", colliders);
}

void EnableCollider::registerOperations(OperationBuilder<EnableCollider>& b) {
  b.add("enableColliders", &EnableCollider::enableColliders);
}

void EnableCollider::enableColliders() {
  for (const auto& c : colliders) c->setEnabled(true);
}

void KeepComponentEnabledWhenColliding::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("monitorPeriod", monitorPeriod);
  v("didCollisionOccurSinceLastTick", didCollisionOccurSinceLastTick);
  v("reverse", reverse);
  v("componentToEnable", componentToEnable);
}

// Stops the loop of an earlier enable first; two loops at once would clear the flag under each
// other.
void KeepComponentEnabledWhenColliding::onEnable() {
  monitor_.stop();
  monitor_ = startSequence(doMonitor());
}

// The wait comes first, so the component keeps its present state for one full period. Clearing the
// flag after each reading makes every period count only its own contacts: with a period of 0.5 and
// reverse off, a contact at 0.2 enables the component at 0.5, and with no further contact it is
// disabled at 1.0.
Sequence KeepComponentEnabledWhenColliding::doMonitor() {
  for (;;) {
    co_await seconds(monitorPeriod);
    componentToEnable->setEnabled(didCollisionOccurSinceLastTick != reverse);
    didCollisionOccurSinceLastTick = false;
  }
}

}  // namespace game
