/*
 * Gives a scene object's rigid body its script-side controls and passes them on to a Bullet body.
 * Enabling registers with the PhysicsWorld service, and disabling or destruction takes it out
 * again. Property setters store the value here first and then tell the world through bodyChanged,
 * so they also work while the body is outside it. Pose, velocity and force calls act on the Bullet
 * body in state_ directly; without one, poses come from the transform, velocities read as zero and
 * forces do nothing. Kinematic moves are only noted in state_, to take effect at the next step.
 */
#include "platform/physics/RigidBody.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(RigidBody)

RigidBody* RaycastHit::rigidBody() const {
  return collider ? collider->attachedRigidBody() : nullptr;
}

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() {
  if (world_) world_->removeBody(this);
}

void RigidBody::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("mass", mass_);
  v("drag", drag_);
  v("angularDrag", angularDrag_);
  v("useGravity", useGravity_);
  v("isKinematic", isKinematic_);
  v("constraints", constraints_);
}

void RigidBody::onEnable() {
  // Without a PhysicsWorld service the component stays unregistered, and the null checks on world_
  // and state_ below cover that case.
  if (auto* w = engine().service<PhysicsWorld>()) w->addBody(this);
}

void RigidBody::onDisable() {
  if (world_) world_->removeBody(this);
}

namespace {
// Callers run this before touching the transform or Bullet, so a NaN or infinity stops here with a
// logged error. It returns true when v may be used.
bool soundVector(RigidBody& body, PhysicsWorld* world, vec3 v, const char* what) {
  if (finite(v)) return true;
  std::string message = fmt::format("{}: ignored a non-finite {}", body.sceneObject().name(), what);
  if (world) {
    world->engine().logger().error(message);
  } else {
    body.engine().logger().error(message);
  }
  return false;
}
}  // namespace

void RigidBody::setMass(float mass) {
  // NaN compares false with everything, so mass <= 0 alone would let it through; hence the
  // separate finite test.
  if (!std::isfinite(mass) || mass <= 0.0f) {
    engine().logger().error(
        fmt::format("{}: refused the mass {}; it stays {}", sceneObject().name(), mass, mass_));
    return;
  }
  mass_ = mass;
  if (world_) world_->bodyChanged(this);
}

void RigidBody::setKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (world_) world_->bodyChanged(this);
}

void RigidBody::setUseGravity(bool use) {
  useGravity_ = use;
  if (world_) world_->bodyChanged(this);
}

void RigidBody::setConstraints(int constraints) {
  constraints_ = constraints;
  if (world_) world_->bodyChanged(this);
}

void RigidBody::setDrag(float drag) {
  // Zero is accepted as no drag; negative or non-finite values are dropped without a log entry,
  // unlike in setMass.
  if (!std::isfinite(drag) || drag < 0.0f) return;
  drag_ = drag;
  if (world_) world_->bodyChanged(this);
}

void RigidBody::setAngularDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) return;
  angularDrag_ = drag;
  if (world_) world_->bodyChanged(this);
}

vec3 RigidBody::position() const {
  if (state_ && state_->body) return fromBt(state_->body->getWorldTransform().getOrigin());
  return transform().position();
}

quat RigidBody::rotation() const {
  if (state_ && state_->body) return fromBt(state_->body->getWorldTransform().getRotation());
  return transform().rotation();
}

void RigidBody::setPosition(vec3 p) {
  if (!soundVector(*this, world_, p, "position")) return;
  transform().setPosition(p);
  if (!state_ || !state_->body) return;
  btTransform t = state_->body->getWorldTransform();
  t.setOrigin(toBt(p));
  state_->body->setWorldTransform(t);
  // Bullet derives a kinematic body's velocity from the gap between its interpolation transform
  // and its world transform. Setting both keeps a teleport from counting as motion.
  state_->body->setInterpolationWorldTransform(t);
  state_->body->activate(true);
  // Read back from the transform rather than copied from p, so the record equals what the
  // transform itself reports, rounding included.
  state_->syncedPosition = transform().position();
  state_->syncedRotation = transform().rotation();
}

void RigidBody::setRotation(quat q) {
  // A quaternion of near-zero length has no direction to normalize. The NaN vector passed below
  // makes soundVector take its logging branch for this case too.
  if (!finite(q) || glm::length(q) < 1e-6f) {
    soundVector(*this, world_, vec3(NAN), "rotation");
    return;
  }
  q = glm::normalize(q);
  transform().setRotation(q);
  if (!state_ || !state_->body) return;
  btTransform t = state_->body->getWorldTransform();
  t.setRotation(toBt(q));
  state_->body->setWorldTransform(t);
  state_->body->setInterpolationWorldTransform(t);
  state_->body->activate(true);
  state_->syncedPosition = transform().position();
  state_->syncedRotation = transform().rotation();
}

void RigidBody::movePosition(vec3 p) {
  if (!soundVector(*this, world_, p, "move target")) return;
  if (!state_ || !isKinematic_) {
    setPosition(p);
    return;
  }
  // Measured from the current position, not from a target already waiting. With a limit of 5, a 6
  // m move is refused and an earlier accepted target stays in place; a second accepted move
  // replaces the first.
  const float step = glm::length(p - position());
  if (world_ && step > world_->settings().maxKinematicStep) {
    world_->reportFault(*this, state_->moveRefusalReported,
                        fmt::format("refused a move of {:.2f} m in one step", step));
    return;
  }
  // An accepted move ends the fault episode, so the next refusal is reported again.
  state_->moveRefusalReported = false;
  state_->hasMove = true;
  state_->movePosition = p;
}

void RigidBody::moveRotation(quat q) {
  if (!finite(q) || glm::length(q) < 1e-6f) {
    soundVector(*this, world_, vec3(NAN), "move rotation");
    return;
  }
  if (!state_ || !isKinematic_) {
    setRotation(q);
    return;
  }
  state_->hasMoveRotation = true;
  state_->moveRotation = glm::normalize(q);
}

vec3 RigidBody::velocity() const {
  return state_ && state_->body ? fromBt(state_->body->getLinearVelocity()) : vec3(0.0f);
}

void RigidBody::setVelocity(vec3 v) {
  // The soundness test comes first, so bad input is logged even when there is no Bullet body to
  // receive it.
  if (!soundVector(*this, world_, v, "velocity") || !state_ || !state_->body) return;
  // Bullet does not move a sleeping body, so a non-zero velocity has to wake it; setting zero
  // leaves a sleeper asleep.
  if (glm::dot(v, v) > 0.0f) state_->body->activate();
  state_->body->setLinearVelocity(toBt(v));
}

vec3 RigidBody::angularVelocity() const {
  return state_ && state_->body ? fromBt(state_->body->getAngularVelocity()) : vec3(0.0f);
}

void RigidBody::setAngularVelocity(vec3 w) {
  if (!soundVector(*this, world_, w, "angular velocity") || !state_ || !state_->body) return;
  if (glm::dot(w, w) > 0.0f) state_->body->activate();
  state_->body->setAngularVelocity(toBt(w));
}

namespace {
// Forces and accelerations act over the coming step; impulses and velocity changes at once.
// Accelerations and velocity changes ignore the mass.
btVector3 scaled(ForceMode mode, vec3 f, float mass) {
  // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 3 on a mass of
  // 2 becomes a force of 6 and yields 3 again.
  const bool massFree = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  return toBt(massFree ? f * mass : f);
}
bool continuous(ForceMode mode) {
  return mode == ForceMode::Force || mode == ForceMode::Acceleration;
}
}  // namespace

void RigidBody::addForce(vec3 force, ForceMode mode) {
  if (!soundVector(*this, world_, force, "force") || !state_ || !state_->body || isKinematic_)
    return;
  btRigidBody& b = *state_->body;
  b.activate();
  if (continuous(mode)) {
    b.applyCentralForce(scaled(mode, force, mass_));
  } else {
    b.applyCentralImpulse(scaled(mode, force, mass_));
  }
}

void RigidBody::addForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode) {
  if (!soundVector(*this, world_, force, "force") ||
      !soundVector(*this, world_, worldPoint, "force point"))
    return;
  if (!state_ || !state_->body || isKinematic_) return;
  btRigidBody& b = *state_->body;
  b.activate();
  // Bullet wants the offset from the centre of mass in world axes and adds the torque rel × force.
  // A force (0, 0, 10) applied 2 m along x gives the torque (0, -20, 0).
  const btVector3 rel = toBt(worldPoint) - b.getCenterOfMassPosition();
  if (continuous(mode)) {
    b.applyForce(scaled(mode, force, mass_), rel);
  } else {
    b.applyImpulse(scaled(mode, force, mass_), rel);
  }
}

void RigidBody::addTorque(vec3 torque, ForceMode mode) {
  if (!soundVector(*this, world_, torque, "torque") || !state_ || !state_->body || isKinematic_)
    return;
  btRigidBody& b = *state_->body;
  b.activate();
  btVector3 t = toBt(torque);
  const bool massFree = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  // The rotational counterpart of multiplying by mass. Local inertia is a diagonal in body axes,
  // so the torque is turned into them, scaled per axis and turned back. Unrotated, with inertia
  // (1, 2, 4), a request of (0, 3, 0) becomes (0, 6, 0), which Bullet's inverse inertia brings
  // back to 3.
  if (massFree) {
    const btVector3 inertia = b.getLocalInertia();
    t = b.getWorldTransform().getBasis() *
        (inertia * (b.getWorldTransform().getBasis().transpose() * t));
  }
  if (continuous(mode)) {
    b.applyTorque(t);
  } else {
    b.applyTorqueImpulse(t);
  }
}

bool RigidBody::isSleeping() const {
  return state_ && state_->body && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
  if (!state_ || !state_->body || isKinematic_) return;
  // Velocities are cleared before sleeping so that the body does not resume its old motion when
  // woken.
  state_->body->setLinearVelocity(btVector3(0, 0, 0));
  state_->body->setAngularVelocity(btVector3(0, 0, 0));
  state_->body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
  // The true forces activation; Bullet's plain activate() skips static and kinematic bodies.
  if (state_ && state_->body) state_->body->activate(true);
}

}  // namespace platform
