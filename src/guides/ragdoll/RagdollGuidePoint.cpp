/*
 * Runs the control point of a ragdoll drag. After start has found the body and joint, settle
 * waits, places the point and opens it to drags; touch handlers then switch the body between
 * kinematic and dynamic, and fixedUpdate draws held axes back to the rest position. Progress,
 * marker scale and autocompletion are passed to a linked behaviour, with the base guide point
 * answering when there is none. Behaviours reach the base logic through the guide point's base
 * methods, because its virtual ones would lead straight back to them.
 */
#include "guides/ragdoll/RagdollGuidePoint.h"

#include "game/TransformUtils.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenManager.h"
#include "progress/PathProgressProvider.h"
#include "progress/VicinityProgressProvider.h"
#include "progress/physics/CollisionTriggerProgressProvider.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(RagdollGuidePoint)
MARIONETTE_REGISTER_COMPONENT(RagdollGuidePointProgressProviderBehavior)
MARIONETTE_REGISTER_COMPONENT(RagdollCollisionProgressProviderBehavior)
MARIONETTE_REGISTER_COMPONENT(RagdollPathProgressProviderBehavior)
MARIONETTE_REGISTER_COMPONENT(RagdollVicinityProgressProviderBehavior)
MARIONETTE_REGISTER_COMPONENT(RagdollBoneDistanceMeasurement)

void RagdollGuidePoint::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("snapToOriginal", snapToOriginal);
  v("maintainOriginalPositionWhenTouchDown", maintainOriginalPositionWhenTouchDown);
  v("touchDistanceToPointToMove", touchDistanceToPointToMove);
  v("impenetrableObstacleRaycastLength", impenetrableObstacleRaycastLength);
  v("massWhenTouchLifted", massWhenTouchLifted);
  v("maintainKinematic", maintainKinematic);
  v("delayBeforeSnappingToLimb", delayBeforeSnappingToLimb);
}

RigidBody* RagdollGuidePoint::limb() const {
  ConfigurableJoint* j = joint.get();
  return j ? j->connectedBody.get() : nullptr;
}

void RagdollGuidePoint::start() {
  impenetrableLayerMasks = engine().layerMask({"Obstacle", "Water"});
  initialieReferences();
  Transform* control = controlPoint.get();
  if (control) {
    rb = control->sceneObject().getComponent<RigidBody>();
    joint = control->sceneObject().getComponent<ConfigurableJoint>();
  }
  // Leaving here means settle never runs and no behaviour is linked, so progress and
  // autocompletion stay with the base class.
  if (!rb || !joint) {
    engine().logger().error(
        sceneObject().name() +
        ": the ragdoll guide point's control point needs a rigid body and a joint");
    return;
  }
  controlPointRb = rb;
  // Must be read before applyMassRule, which may overwrite the body's mass with the released
  // value.
  originalMass = rb->mass();
  applyMassRule();
  startSequence(settle());
  progressBehavior.reset(
      TransformUtils::find<RagdollGuidePointProgressProviderBehavior>(&transform(), 2, true));
  // The behaviours need this back link: without it their autocomplete returns without doing
  // anything.
  if (auto* b = progressBehavior.get()) b->guidePoint = this;
}

// Picks the rest position axis by axis after the delay. With only snapToOriginal.x set, a control
// point at (1, 2, 3) and a limb at (4, 5, 6) give (4, 2, 3). Without a limb the control point's
// own position is kept.
Sequence RagdollGuidePoint::settle() {
  co_await seconds(delayBeforeSnappingToLimb);
  Transform* control = controlPoint.get();
  if (!control) co_return;
  vec3 rest = control->position();
  if (RigidBody* l = limb()) {
    const vec3 limbAt = l->position();
    if (snapToOriginal.x) rest.x = limbAt.x;
    if (snapToOriginal.y) rest.y = limbAt.y;
    if (snapToOriginal.z) rest.z = limbAt.z;
  }
  originalPosition = rest;
  // The guide point moves first, since zeroing the control point's local position places it
  // relative to its parent.
  transform().setPosition(originalPosition);
  control->setLocalPosition(vec3(0.0f));
  if (RigidBody* body = rb.get(); body && body->isSimulated())
    body->setPosition(control->position());
  control->sceneObject().setActive(true);
  // Until this is set, handleTouchMoved records no touch positions.
  initialized = true;
}

// Call this after isTouchDown has changed, as it picks the mass from that flag. With an original
// mass of 1 and massWhenTouchLifted of 5, the body weighs 1 while held and 5 when released. Zero
// or a negative value turns the rule off.
void RagdollGuidePoint::applyMassRule() {
  RigidBody* body = rb.get();
  if (!body || massWhenTouchLifted <= 0.0f) return;
  body->setMass(isTouchDown ? originalMass : massWhenTouchLifted);
}

float RagdollGuidePoint::getGuidePointSpriteScaleForProgress(float progress) {
  if (auto* b = progressBehavior.get()) return b->getGuidePointSpriteScaleForProgress(progress);
  return GuidePoint::getGuidePointSpriteScaleForProgress(progress);
}

float RagdollGuidePoint::getProgress() {
  if (auto* b = progressBehavior.get()) return b->getProgress();
  return GuidePoint::getProgress();
}

bool RagdollGuidePoint::canAutocomplete() {
  if (auto* b = progressBehavior.get()) return b->canAutocomplete();
  return GuidePoint::canAutocomplete();
}

// With a behaviour present the result is false even if the behaviour completes the guide point
// within the call.
bool RagdollGuidePoint::autocomplete(float duration) {
  if (auto* b = progressBehavior.get()) {
    b->autocomplete(duration);
    return false;
  }
  return GuidePoint::autocomplete(duration);
}

void RagdollGuidePoint::handleTouchToggled(vec3 worldPosition, bool touchDown) {
  // Only touch-downs are filtered by distance; a release must pass, or a held body would stay
  // kinematic. A threshold of zero accepts touches at any distance.
  if (touchDown && touchDistanceToPointToMove > 0.0f &&
      getTouchDistanceToControlPointRespectIgnoredAxis() > touchDistanceToPointToMove)
    return;
  GuidePoint::handleTouchToggled(worldPosition, touchDown);
  // Once completed, the body keeps the kinematic state and mass it has.
  if (autocompleted) return;
  // Reads isTouchDown as the base handler left it, not the touchDown argument.
  if (RigidBody* body = rb.get()) body->setKinematic(isTouchDown || maintainKinematic);
  applyMassRule();
}

void RagdollGuidePoint::cancelTouch() {
  GuidePoint::cancelTouch();
  if (RigidBody* body = rb.get(); body && !maintainKinematic) body->setKinematic(false);
  applyMassRule();
}

void RagdollGuidePoint::handleTouchMoved(vec3 worldPosition, vec3 touchDelta) {
  GuidePoint::handleTouchMoved(worldPosition, touchDelta);
  if (isTouchDown && initialized && !autocompleted) worldTouchPosition = worldPosition;
}

// Returning the current position refuses the whole step, so the point does not slide along an
// obstacle. A zero step is let through without a raycast, having no direction to cast in.
vec3 RagdollGuidePoint::snapToBounds(vec3 p) {
  Transform* control = controlPoint.get();
  PhysicsWorld* world = engine().service<PhysicsWorld>();
  if (!control || !world) return p;
  const vec3 from = control->position();
  // The look-ahead is fixed: an obstacle that close ahead refuses even a tiny step toward it.
  if (isNonZero(p - from) && world->raycast(from, p - from, impenetrableObstacleRaycastLength,
                                            nullptr, impenetrableLayerMasks))
    return from;
  return p;
}

void RagdollGuidePoint::fixedUpdate() {
  // No velocity reset here: released, the point hangs on the limb as a free body.
  RigidBody* body = rb.get();
  if (!isTouchDown || !body) return;
  const vec3 c = body->position();
  vec3 r = c;
  if (maintainOriginalPositionWhenTouchDown.x) r.x = originalPosition.x;
  if (maintainOriginalPositionWhenTouchDown.y) r.y = originalPosition.y;
  if (maintainOriginalPositionWhenTouchDown.z) r.z = originalPosition.z;
  // Closes half the gap in each physics step: an axis 0.8 off is 0.4 off after one step and 0.2
  // after two, if nothing else moves it. Axes not maintained have equal values in c and r, so the
  // mix leaves them alone.
  if (r != c) body->setPosition(glm::mix(c, r, 0.5f));
}

// ---- behaviours ----

bool RagdollGuidePointProgressProviderBehavior::canAutocomplete() {
  RagdollGuidePoint* g = guidePoint.get();
  // Calling canAutocomplete on the guide point instead would come back here and recurse without
  // end.
  return g && g->baseCanAutocomplete();
}

float RagdollGuidePointProgressProviderBehavior::getGuidePointSpriteScaleForProgress(
    float progress) {
  // Progress 0.1 gives 0.65 + 0.4 * 0.35 = 0.79. The ramp reaches exactly 1 at 0.25, so the marker
  // does not jump there.
  return progress >= 0.25f ? 1.0f : 0.65f + progress * 4.0f * 0.35f;
}

float RagdollGuidePointProgressProviderBehavior::getProgress() { return 1.0f; }

void RagdollGuidePointProgressProviderBehavior::autocomplete(float) {}

void RagdollCollisionProgressProviderBehavior::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("increaseMassAndImmobilizeWhenAutocompleted", increaseMassAndImmobilizeWhenAutocompleted);
}

void RagdollCollisionProgressProviderBehavior::awake() {
  collisionTriggerProgressProvider = sceneObject().getComponent<CollisionTriggerProgressProvider>();
}

float RagdollCollisionProgressProviderBehavior::getProgress() {
  CollisionTriggerProgressProvider* p = collisionTriggerProgressProvider.get();
  // Without a provider this reads 1, which checkAfterASecond treats as not done.
  return p ? p->getProgress() : 1.0f;
}

// The autocompleting flag keeps repeated calls from starting a second check during the wait. It is
// cleared after the wait, so a failed check can be tried again.
void RagdollCollisionProgressProviderBehavior::autocomplete(float) {
  RagdollGuidePoint* g = guidePoint.get();
  if (!g || g->autocompleted || !g->allowAutocomplete || autocompleting) return;
  autocompleting = true;
  startSequence(checkAfterASecond());
}

Sequence RagdollCollisionProgressProviderBehavior::checkAfterASecond() {
  co_await seconds(1.0);
  autocompleting = false;
  // The guide point is looked up after the wait because it may have gone meanwhile. Only a
  // progress of exactly 0 counts as done.
  RagdollGuidePoint* g = guidePoint.get();
  if (!g || getProgress() != 0.0f) co_return;
  if (increaseMassAndImmobilizeWhenAutocompleted) {
    if (RigidBody* l = g->limb()) l->setMass(l->mass() * 10.0f);
    if (RigidBody* body = g->rb.get()) {
      // Adds to the constraints already set rather than replacing them; y is not frozen here.
      body->setConstraints(body->constraints() | RigidBodyConstraints::FreezePositionX |
                           RigidBodyConstraints::FreezePositionZ);
      body->setKinematic(false);
    }
  }
  g->baseAutocomplete(0.0f);
}

void RagdollPathProgressProviderBehavior::awake() {
  progressProvider = sceneObject().getComponent<PathProgressProvider>();
}

float RagdollPathProgressProviderBehavior::getProgress() {
  PathProgressProvider* p = progressProvider.get();
  return p ? p->getProgress() : 1.0f;
}

void RagdollPathProgressProviderBehavior::autocomplete(float) {
  RagdollGuidePoint* g = guidePoint.get();
  if (!g || autocompleting || g->autocompleted) return;
  // Never cleared in this class, so the joint is destroyed and the base completion requested only
  // once.
  autocompleting = true;
  // Ends the drag first, which also makes the body dynamic again unless maintainKinematic is set.
  g->cancelTouch();
  if (ConfigurableJoint* j = g->joint.get()) engine().destroy(j);
  g->baseAutocomplete(0.0f);
}

void RagdollVicinityProgressProviderBehavior::awake() {
  progressProvider = sceneObject().getComponent<VicinityProgressProvider>();
}

float RagdollVicinityProgressProviderBehavior::getProgress() {
  VicinityProgressProvider* p = progressProvider.get();
  return p ? p->getProgress() : 1.0f;
}

void RagdollVicinityProgressProviderBehavior::autocomplete(float duration) {
  RagdollGuidePoint* g = guidePoint.get();
  if (!g || autocompleting || g->autocompleted) return;
  autocompleting = true;
  g->cancelTouch();
  RigidBody* body = g->rb.get();
  // Has to follow cancelTouch, which may switch kinematic off.
  if (body) body->setKinematic(true);
  VicinityProgressProvider* provider = progressProvider.get();
  TweenManager* tweens = engine().service<TweenManager>();
  // The tween outlives this call, so its callbacks hold references and check them each time
  // instead of keeping raw pointers.
  Ref<RagdollGuidePoint> guide = g;
  Ref<RigidBody> moved = body;
  auto pin = [guide, moved] {
    if (RigidBody* b = moved.get())
      b->setConstraints(b->constraints() | RigidBodyConstraints::FreezePositionX |
                        RigidBodyConstraints::FreezePositionZ);
    if (RagdollGuidePoint* gp = guide.get()) gp->autocompleted = true;
  };
  // With nothing to move, or no means to move it, the point is completed at once where it is.
  if (!provider || !body || !tweens) {
    pin();
    return;
  }
  // Kinematic moves, so that the limb on the joint is carried along rather than left behind.
  const vec3 goal = provider->getTargetPosition();
  tweens
      ->to<vec3>([moved] { return moved ? moved->position() : vec3(0.0f); },
                 [moved](const vec3& p) {
                   if (RigidBody* b = moved.get()) b->movePosition(p);
                 },
                 goal, duration)
      .setTarget(body)
      .onComplete(pin);
}

void RagdollBoneDistanceMeasurement::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("distance", distance);
  v("measuredTransform", measuredTransform);
}

void RagdollBoneDistanceMeasurement::update() {
  // Measured in the parent's local units, so the parent's scale has no effect: a local position of
  // (3, 4, 0) gives 5.
  distance = glm::length(transform().localPosition());
}

}  // namespace game
