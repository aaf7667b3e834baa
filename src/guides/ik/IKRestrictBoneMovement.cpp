/*
 * Gives a solver's body effector a fixed weight each frame and records the chosen effectors in a
 * new cache at the end of the frame in which it starts. An unused body target has to be parked on
 * its bone in start() before lateUpdate() gives it weight. LimbStretchHack works in the same
 * phase, putting its own local position back.
 */
#include "guides/ik/IKRestrictBoneMovement.h"

#include "game/TransformUtils.h"
#include "platform/core/Engine.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(IKRestrictBoneMovement)
MARIONETTE_REGISTER_COMPONENT(IKRestrictGuidePoint)
MARIONETTE_REGISTER_COMPONENT(IKPoser)
MARIONETTE_REGISTER_COMPONENT(LimbStretchHack)

void IKRestrictBoneMovement::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("restrictedTypes", restrictedTypes);
  v("bodyPositionWeight", bodyPositionWeight);
}

void IKRestrictBoneMovement::handleTouchToggled(vec3, bool) {}

void IKRestrictBoneMovement::handleTouchMoved(vec3, vec3) {}

void IKRestrictBoneMovement::start() {
  touchPlane.reset(TransformUtils::findParent<TouchPlane>(&transform(), true));
  if (TouchPlane* plane = touchPlane.get()) {
    plane->addTouchToggleListener(this, &IKRestrictBoneMovement::handleTouchToggled);
    plane->addTouchMovementListener(this, &IKRestrictBoneMovement::handleTouchMoved);
    // Kept apart from the public touchPlane, which can be reassigned, so that onDisable() removes
    // the listeners from the plane that got them.
    registeredPlane_.reset(plane);
  }
  // A body target nobody has placed yet would pull the body to the world origin; hold it where
  // it stands instead.
  if (FullBodyBipedIK* solver = ik.get()) {
    IKEffector& body = solver->solver.getEffector(IKEffectorType::Body);
    // A weight above zero means the target is already in use, so its position is kept.
    if (body.positionWeight <= 0.0f && body.bone) {
      body.position = body.bone->position();
      body.rotation = body.bone->rotation();
    }
  }
  startSequence(doCreateCache());
}

Sequence IKRestrictBoneMovement::doCreateCache() {
  co_await endOfFrame();
  SceneObject* holder = engine().createObject("Orientation Cache", &sceneObject());
  auto* cache = holder->addComponent<IKBoneOrientationCache>();
  cache->ik = ik;
  for (IKEffectorType type : restrictedTypes) cache->createType(type);
  // Published last, so whoever finds restrictedCache set also finds the restricted types already
  // created in it.
  restrictedCache.reset(cache);
}

void IKRestrictBoneMovement::onDisable() {
  if (TouchPlane* plane = registeredPlane_.get()) {
    plane->removeTouchToggleListener(this, &IKRestrictBoneMovement::handleTouchToggled);
    plane->removeTouchMovementListener(this, &IKRestrictBoneMovement::handleTouchMoved);
  }
  registeredPlane_.reset();
}

void IKRestrictBoneMovement::lateUpdate() {
  if (FullBodyBipedIK* solver = ik.get()) {
    // Written every frame, so a change to bodyPositionWeight takes effect while running, and a
    // weight set elsewhere is overwritten.
    solver->solver.getEffector(IKEffectorType::Body).positionWeight = bodyPositionWeight;
  }
}

void IKRestrictGuidePoint::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("guidePoint", guidePoint);
  v("touchPlane", touchPlane);
  v("restrictedTypes", restrictedTypes);
  v("restrictedCache", restrictedCache);
}

void IKPoser::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("leftHandBone", leftHandBone);
  v("hint", hint);
}

void LimbStretchHack::start() { startPosition = transform().localPosition(); }

// Other changes to this local position after start() are undone as well, not just the solver's.
void LimbStretchHack::lateUpdate() { transform().setLocalPosition(startPosition); }

}  // namespace game
