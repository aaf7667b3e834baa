#include "guides/crate/CrateFootKGuidePoint.h"

#include "game/TransformUtils.h"
#include "guides/crate/Crate.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(CrateFootKGuidePoint)

void CrateFootKGuidePoint::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("gravityRaycastLength", gravityRaycastLength);
  v("gravitySpeedMultiplier", gravitySpeedMultiplier);
  v("hasLandedOnGroundSinceLastTouch", hasLandedOnGroundSinceLastTouch);
}

void CrateFootKGuidePoint::start() {
  IKGuidePoint::start();
  nonCharacterLayerMask = ~engine().layerMask({"Character", "InvisibleToCharacter"});
}

void CrateFootKGuidePoint::handleTouchToggled(vec3 worldPosition, bool touchDown) {
  IKGuidePoint::handleTouchToggled(worldPosition, touchDown);
  if (!touchDown) hasLandedOnGroundSinceLastTouch = false;
}

void CrateFootKGuidePoint::updateGuidePoint() {
  IKGuidePoint::updateGuidePoint();
  if (!followPending_) {
    followPending_ = true;
    startSequence(afterFrame());
  }
}

Sequence CrateFootKGuidePoint::afterFrame() {
  co_await endOfFrame();
  followPending_ = false;
  // The foot reaches its control point through the solver's effector: moving the bone itself
  // would tear it off the leg wherever the leg's reach stops short, and the solver starts from
  // the bones as they are.
  if (!isTouchDown) gravityStep();
}

void CrateFootKGuidePoint::gravityStep() {
  Transform* b = bone();
  PhysicsWorld* world = engine().service<PhysicsWorld>();
  if (!b || !world || !controlPoint) return;
  RaycastHit hit;
  if (!world->raycast(b->position(), vec3(0, -1, 0), 5.0f, &hit, nonCharacterLayerMask)) return;
  if (hit.distance > gravityRaycastLength) {
    const float drop =
        std::min(gravitySpeedMultiplier * engine().time().deltaTime, 0.5f * hit.distance);
    controlPoint->setPosition(controlPoint->position() - vec3(0, drop, 0));
    syncEffectorWithControlPoint();
  } else if (!hasLandedOnGroundSinceLastTouch) {
    // Landing is reported once per release.
    hasLandedOnGroundSinceLastTouch = true;
    if (hit.collider) {
      if (Crate* crate = TransformUtils::find<Crate>(&hit.collider->transform(), 5, false))
        crate->handleSteppedOn(hit.point);
    }
  }
}

}  // namespace game
