/*
 * Small level components that act on bodies and colliders through references exposed as fields.
 * Most do one thing at a single moment, on start or on enable, while the velocity and position
 * keepers repeat theirs every physics step. The largest piece is the shooter, which casts a ray
 * each step, pushes the body it meets when its timer allows, and switches an optional line on and
 * off. That line component casts a ray of its own, so the two agree only through the end points
 * the shooter hands over on enable.
 */
#include "components/physics/PhysicsComponents.h"

#include <cmath>

#include "components/physics/PhysicsTriggers.h"
#include "components/physics/Rays.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(SetColliderEnabled)
MARIONETTE_REGISTER_COMPONENT(SetKinematic)
MARIONETTE_REGISTER_COMPONENT(AddRigidBody)
MARIONETTE_REGISTER_COMPONENT(RemoveRigidBody)
MARIONETTE_REGISTER_COMPONENT(ApplyForce)
MARIONETTE_REGISTER_COMPONENT(MaintainConstantRigibodyVelocity)
MARIONETTE_REGISTER_COMPONENT(SyncRigidbodyPositions)
MARIONETTE_REGISTER_COMPONENT(AttachHingeJointWhenClose)
MARIONETTE_REGISTER_COMPONENT(DrawLineRendererBetween)
MARIONETTE_REGISTER_COMPONENT(ApplyForceToRigidBodyInTheWay)

void SetColliderEnabled::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("collider", collider);
  v("shouldEnable", shouldEnable);
}

// Runs on each enable and has no counterpart on disable, so the collider keeps this state after
// the component is turned off.
void SetColliderEnabled::onEnable() { collider->setEnabled(shouldEnable); }

void SetKinematic::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("rb", rb);
  v("isKinematic", isKinematic);
}

void SetKinematic::onEnable() { rb->setKinematic(isKinematic); }

void AddRigidBody::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("target", target);
}

void AddRigidBody::start() {
  if (!target->getComponent<RigidBody>()) target->addComponent<RigidBody>();
}

void RemoveRigidBody::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("target", target);
}

void RemoveRigidBody::start() {
  if (RigidBody* body = target->getComponent<RigidBody>()) engine().destroy(body);
}

void ApplyForce::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("rb", rb);
  v("target", target);
  v("force", force);
  v("forceMode", forceMode);
}

// A set target wins even when it has no body: the lookup then leaves rb empty and no force is
// applied, with no fallback to the body assigned before. The push is given once per enable.
void ApplyForce::onEnable() {
  if (SceneObject* t = target.get()) rb.reset(t->getComponent<RigidBody>());
  if (RigidBody* body = rb.get()) body->addForce(force, forceMode);
}

void MaintainConstantRigibodyVelocity::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("velocity", velocity);
  v("rb", rb);
}

// Written again every physics step, so whatever gravity, forces or impacts did to the velocity
// since the last step is overwritten.
void MaintainConstantRigibodyVelocity::fixedUpdate() { rb->setVelocity(velocity); }

void SyncRigidbodyPositions::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("from", from);
  v("to", to);
}

// Only the position is copied; the rotation of `to` stays its own.
void SyncRigidbodyPositions::fixedUpdate() { to->setPosition(from->position()); }

void AttachHingeJointWhenClose::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("primaryRb", primaryRb);
  v("connectedRb", connectedRb);
}

// No distance is tested: the hinge is made at start however far apart the bodies are. It sits on
// the object of primaryRb, and joint_ keeps a reference for joint() to hand out.
void AttachHingeJointWhenClose::start() {
  auto* hinge = primaryRb->sceneObject().addComponent<HingeJoint>();
  hinge->connectedBody.reset(connectedRb.get());
  hinge->markChanged();
  joint_.reset(hinge);
}

void DrawLineRendererBetween::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("lineRenderer", lineRenderer);
  v("from", from);
  v("to", to);
  v("clearLineRendererPointsWhenDisablec", clearLineRendererPointsWhenDisablec);
  v("extendedLength", extendedLength);
}

void DrawLineRendererBetween::registerOperations(OperationBuilder<DrawLineRendererBetween>& b) {
  b.add("evaluate", &DrawLineRendererBetween::evaluate);
}

void DrawLineRendererBetween::evaluate() {
  const auto segment = physics_rays::between(from->position(), to->position(), extendedLength);
  RaycastHit hit;
  const bool blocked =
      physics_rays::cast(engine().service<PhysicsWorld>(), segment, RAYCAST_LAYERS, &hit);
  LineRenderer& line = *lineRenderer;
  line.setPositionCount(2);
  line.setPosition(0, segment.start);
  line.setPosition(1, blocked ? hit.point : segment.end);
}

// Collapses the line to zero length at `from`, so the last ray does not stay drawn. Both
// references are checked because either may be empty by the time the component is disabled.
void DrawLineRendererBetween::onDisable() {
  if (!clearLineRendererPointsWhenDisablec) return;
  LineRenderer* line = lineRenderer.get();
  if (!line || !from) return;
  line->setPositionCount(2);
  line->setPosition(0, from->position());
  line->setPosition(1, from->position());
}

void ApplyForceToRigidBodyInTheWay::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("from", from);
  v("to", to);
  v("forceMagnitude", forceMagnitude);
  v("delayBetweenShots", delayBetweenShots);
  v("accumulatedTimeSinceLastShot", accumulatedTimeSinceLastShot);
  v("shotMaxDistance", shotMaxDistance);
  v("forceMode", forceMode);
  v("optionalShotVisualizationEffect", optionalShotVisualizationEffect);
  v("optionalCustomShotVisualizationEffect", optionalCustomShotVisualizationEffect);
  v("optionalShotEffectDuration", optionalShotEffectDuration);
  v("lastShotTimestamp", lastShotTimestamp);
}

// Replaces the line's own end points with the shooter's, so that it is drawn along the path of the
// shots. A later change to from or to reaches the line only at the next enable.
void ApplyForceToRigidBodyInTheWay::onEnable() {
  if (DrawLineRendererBetween* line = optionalShotVisualizationEffect.get()) {
    line->from = from;
    line->to = to;
  }
}

namespace {

// The collider hit may belong to a child of the object that holds the body, so the search starts
// at the collider's own object and climbs through its parents. The nearest body wins; null means
// there is none up to the root, and the shooter then pushes nothing.
RigidBody* bodyOf(const Collider& collider) {
  for (SceneObject* o = &collider.sceneObject(); o; o = o->parent()) {
    if (auto* body = o->getComponent<RigidBody>()) return body;
  }
  return nullptr;
}

}  // namespace

void ApplyForceToRigidBodyInTheWay::fixedUpdate() {
  const vec3 start = from->position();
  const vec3 dir = to->position() - start;
  const float now = static_cast<float>(engine().time().fixedTime);
  // The timer runs whether or not anything is in the way, so after a long clear spell the first
  // body to appear is pushed at once.
  accumulatedTimeSinceLastShot += engine().time().fixedDeltaTime;
  RaycastHit hit;
  auto* world = engine().service<PhysicsWorld>();
  RigidBody* body = nullptr;
  if (world && world->raycast(start, dir, shotMaxDistance, &hit, RAYCAST_LAYERS) && hit.collider)
    body = bodyOf(*hit.collider);
  DrawLineRendererBetween* line = optionalShotVisualizationEffect.get();
  SceneObject* effect = optionalCustomShotVisualizationEffect.get();
  // The remainder is carried over so that the firing rate does not drift with the step length:
  // with a delay of 0.5 and 0.52 gathered, 0.02 is kept and the next shot needs a little over 0.48
  // more. After a clear spell with 1.3 gathered, 0.3 is kept; missed periods are dropped, not
  // fired in a burst.
  if (body && accumulatedTimeSinceLastShot > delayBetweenShots) {
    // No delay means one shot per step: there is no period to keep a remainder of.
    accumulatedTimeSinceLastShot = delayBetweenShots > 0.0f
                                       ? std::fmod(accumulatedTimeSinceLastShot, delayBetweenShots)
                                       : 0.0f;
    // Normalizing makes the push depend on forceMagnitude alone, not on how far apart the two
    // points are.
    body->addForceAtPosition(glm::normalize(dir) * forceMagnitude, hit.point, forceMode);
    if (line) line->setEnabled(true);
    if (effect) effect->setActive(true);
    lastShotTimestamp = now;
  }
  const bool showing = (line && line->enabled()) || (effect && effect->activeSelf());
  // A shot in this same step has just set the timestamp to now, so its effects outlast this check.
  // With a duration of 0.15 and a shot every 0.1 seconds the effects stay on between shots.
  if (showing && now - lastShotTimestamp > optionalShotEffectDuration) {
    if (line) line->setEnabled(false);
    if (effect) effect->setActive(false);
  }
}

}  // namespace game
