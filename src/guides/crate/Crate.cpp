/*
 * Handles a step on a crate: a latch lets only the first one through, and a missing effect or body
 * just drops its own part of the response.
 */
#include "guides/crate/Crate.h"

#include "game/GameSounds.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(Crate)

void Crate::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("crateStepEffectTemplate", crateStepEffectTemplate);
  v("hasBeenSteppedOn", hasBeenSteppedOn);
  v("stepImpulse", stepImpulse);
}

void Crate::handleSteppedOn(vec3 point) {
  if (hasBeenSteppedOn) return;
  hasBeenSteppedOn = true;
  if (SceneObject* effect = crateStepEffectTemplate.get())
    engine().instantiate(*effect, point, quat(1, 0, 0, 0), &sceneObject());
  GameSounds::vibrateMediumImpact(engine());
  GameSounds::playPlacement(engine());
  RigidBody* body = sceneObject().getComponent<RigidBody>();
  // Kinematic bodies do not react to forces. Applied away from the centre of mass, the impulse
  // also spins the crate.
  if (body && !body->isKinematic() && isNonZero(stepImpulse))
    body->addForceAtPosition(stepImpulse, point, ForceMode::Impulse);
}

}  // namespace game
