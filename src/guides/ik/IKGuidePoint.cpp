/*
 * Drives one effector of a full-body solver from a draggable control point and reports how near
 * the limb is to its goal. Start-up waits for the animated pose, puts the control point on the
 * bone and sets initialized, on which syncing, releasing and autocompleting depend. A drag then
 * feeds the control point into the effector, and an end-of-frame check leashes it to the solved
 * bone. Once autocompleted, the flow turns round and the control point follows the effector. Goal
 * records arrive separately and a little later; without them progress reads 1.
 */
#include "guides/ik/IKGuidePoint.h"

#include <cmath>

#include "game/FeatureFlags.h"
#include "game/PlayerSkillTracker.h"
#include "guides/GuidePointSprite.h"
#include "guides/ik/IKGoalLookup.h"
#include "platform/core/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "progress/ik/IKProgressProvider.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(IKGuidePoint)

namespace {

constexpr float BODY_MOVEMENT_SCALE_LIMIT = 0.9f;
constexpr float BODY_MOVEMENT_SCALE = 0.7f;
constexpr float MAKE_EASY_DELAY = 17.0f;
constexpr float EASY_DISTANCE = 1.5f;
constexpr float TOUCH_UP_SNAP_BACK_DURATION = 0.5f;
constexpr float INITIAL_SNAP_BACK_DURATION = 0.25f;

// Without a FeatureFlags instance snapping back stays on, while the easier game below stays off.
bool snapBackFlag() {
  return FeatureFlags::Instance ? FeatureFlags::Instance->snapControlPointBackToBoneOnTouchUp
                                : true;
}
bool easierGameFlag() { return FeatureFlags::Instance && FeatureFlags::Instance->easierGame; }

}  // namespace

void IKGuidePoint::visitFields(FieldVisitor& v) {
  GuidePoint::visitFields(v);
  v("ik", ik);
  v("effectorType", effectorType);
  v("positionWeight", positionWeight);
  v("rotationWeight", rotationWeight);
  v("positionOffset", positionOffset);
  v("rotationOffset", rotationOffset);
  v("effectorPositionOffset", effectorPositionOffset);
  v("maxEffectorToBoneDistance", maxEffectorToBoneDistance);
  v("boundaryRadius", boundaryRadius);
  v("snapEffectorOrientationToAnimation", snapEffectorOrientationToAnimation);
  v("snapEffectorRotationToAnimation", snapEffectorRotationToAnimation);
  v("syncEffectorWithControlPointOnUpdate", syncEffectorWithControlPointOnUpdate);
  v("touchDistanceToPointToMove", touchDistanceToPointToMove);
  v("progressEase", progressEase);
  v("snapToSolutionOnAutocomplete", snapToSolutionOnAutocomplete);
  v("ignoreOriginalPositionY", ignoreOriginalPositionY);
  v("maxDistanceToTargetToPerformProgressEasing", maxDistanceToTargetToPerformProgressEasing);
  v("allowSnapControlPointBackToBoneOnTouchUp", allowSnapControlPointBackToBoneOnTouchUp);
  v("allowSnapControlPointBackEvenWhenSyncUpdate", allowSnapControlPointBackEvenWhenSyncUpdate);
  v("forceSnapControlPointBackToBoneOnInitialization",
    forceSnapControlPointBackToBoneOnInitialization);
}

void IKGuidePoint::registerOperations(OperationBuilder<IKGuidePoint>& b) {
  b.add("poseToAnimation", &IKGuidePoint::poseToAnimation);
  b.add("setBoundaryRadius", &IKGuidePoint::setBoundaryRadius);
  b.add("setOriginalPosition", &IKGuidePoint::setOriginalPosition);
  b.add("moveOriginalPosition", &IKGuidePoint::moveOriginalPosition);
  b.add("refreshProgressOrientations", &IKGuidePoint::refreshProgressOrientations);
  b.add("reset", &IKGuidePoint::reset);
  b.add("syncEffectorWithControlPoint", &IKGuidePoint::syncEffectorWithControlPoint);
  b.add("syncControlPointWithEffector", &IKGuidePoint::syncControlPointWithEffector);
}

IKEffector* IKGuidePoint::effector() const {
  FullBodyBipedIK* solver = ik.get();
  if (!solver) return nullptr;
  return &solver->solver.getEffector(effectorType);
}

Transform* IKGuidePoint::bone() const {
  IKEffector* e = effector();
  return e ? e->bone.get() : nullptr;
}

// True when the control point drives the effector continuously, through the update flag or, with a
// rigid body, in fixedUpdate. Following the bone at the same time would make the two chase each
// other.
bool IKGuidePoint::isSyncingInUpdate() const {
  return syncEffectorWithControlPointOnUpdate || static_cast<bool>(controlPointRb);
}

// ---- start-up ----

void IKGuidePoint::start() {
  GuidePoint::start();
  startSequence(doPoseToAnimation());
  startSequence(doRefreshProgressOrientations());
  if (effectorType == IKEffectorType::Body) {
    if (TouchPlane* plane = touchPlane.get();
        plane && plane->movementScale >= BODY_MOVEMENT_SCALE_LIMIT) {
      plane->movementScale = BODY_MOVEMENT_SCALE;
      engine().logger().log("Lower movement scale for Body guide point");
    }
  }
  // The flag can only take the permission away; a point set up without it stays without it.
  allowSnapControlPointBackToBoneOnTouchUp =
      allowSnapControlPointBackToBoneOnTouchUp && snapBackFlag();
  // A point with an ease of its own keeps it. The others get the easier rule at once or after the
  // delay, depending on the player's skill.
  if (easierGameFlag() && progressEase == Ease::Linear) {
    if (PlayerSkillTracker::shouldLevelBeEasy()) {
      makeEasy();
    } else {
      startSequence(doMakeEasyLater());
    }
  }
}

void IKGuidePoint::makeEasy() {
  progressEase = Ease::InSine;
  maxDistanceToTargetToPerformProgressEasing = EASY_DISTANCE;
}

Sequence IKGuidePoint::doMakeEasyLater() {
  co_await seconds(MAKE_EASY_DELAY);
  makeEasy();
}

void IKGuidePoint::poseToAnimation() { startSequence(doPoseToAnimation()); }

// The animator and the solver have posed the character by the end of the second frame; the
// control point is placed on the bone only then.
Sequence IKGuidePoint::doPoseToAnimation() {
  co_await nextFrame();
  co_await nextFrame();
  co_await endOfFrame();
  // Set before the sync further down, which does nothing while this is false.
  initialized = true;
  Transform* b = bone();
  vec3 p = controlPoint ? controlPoint->position() : transform().position();
  if (snapEffectorOrientationToAnimation && b) {
    p = b->position() + positionOffset;
    // The guide point's object moves first and the control point after it, so a control point
    // parented below it still ends at p.
    transform().setPosition(p);
    if (controlPoint) {
      controlPoint->setPosition(p);
      if (snapEffectorRotationToAnimation) controlPoint->setRotation(b->rotation());
    }
  }
  // This rest position is the centre of the boundary in snapToBounds and supplies the fixed
  // coordinates of the plane's ignored axes.
  originalPosition = p;
  if (IKEffector* e = effector()) e->pinToBone(positionWeight, rotationWeight);
  syncEffectorWithControlPoint();
  if (forceSnapControlPointBackToBoneOnInitialization) startSnapBack(INITIAL_SNAP_BACK_DURATION);
}

void IKGuidePoint::refreshProgressOrientations() { startSequence(doRefreshProgressOrientations()); }

// The providers build their records at the end of the third frame after their first frame;
// looking one end of frame later finds them complete.
Sequence IKGuidePoint::doRefreshProgressOrientations() {
  co_await nextFrame();
  co_await nextFrame();
  co_await endOfFrame();
  co_await endOfFrame();
  co_await endOfFrame();
  lookUpOrientations();
}

void IKGuidePoint::lookUpOrientations() {
  if (!allowGreenCircleHints) return;
  ProgressProvider* provider = IKGoalLookup::findStageProvider(transform());
  if (!provider) return;
  // Once this is set, getProgress reads the provider instead of the records, and autocomplete
  // refuses to run.
  if (IKGoalLookup::isAccumulatedMovementProvider(*provider)) progresProvider.reset(provider);
  for (IKProgressProvider* ikProvider : IKGoalLookup::collectIKProviders(*provider)) {
    auto record = ikProvider->findOrientationProgress(effectorType);
    // A level may hold several solvers, so the effector type alone is not enough: the record must
    // also belong to this point's solver.
    if (record && record->orientation && record->orientation->ik.get() == ik.get()) {
      orientationProgresses.push_back(std::move(record));
    }
  }
}

// ---- touches ----

void IKGuidePoint::handleTouchToggled(vec3 worldPosition, bool touchDown) {
  if (touchDown) {
    // A refused touch leaves isTouchDown false, so the moves that follow it do not drive the
    // effector. A limit of zero turns the test off.
    if (touchDistanceToPointToMove > 0.0f &&
        getTouchDistanceToControlPoint() > touchDistanceToPointToMove) {
      return;
    }
    if (movingToBone) {
      movingToBoneTween.kill();
      // A glide still waiting for its end of frame must not start under the finger either.
      snapBackSequence_.stop();
      // Cleared by hand, since the release of this new touch starts no glide while the flag is
      // set.
      movingToBone = false;
    }
    if (!autocompleted) {
      worldTouchPosition = worldPosition;
      isTouchDown = true;
    }
    if (controlPoint)
      deltaTouchStartPositionToControlPoint = controlPoint->position() - worldTouchPosition;
    return;
  }
  // Tested before isTouchDown is cleared below, so a release whose press was refused starts no
  // glide. Points that sync continuously are left out unless they opt in, because there the moving
  // marker would drag the limb along.
  if (isTouchDown && initialized && allowSnapControlPointBackToBoneOnTouchUp &&
      (!isSyncingInUpdate() || allowSnapControlPointBackEvenWhenSyncUpdate) && !movingToBone) {
    startSnapBack(TOUCH_UP_SNAP_BACK_DURATION);
  }
  worldTouchPosition = worldPosition;
  isTouchDown = false;
  if (controlPoint)
    deltaTouchStartPositionToControlPoint = controlPoint->position() - worldTouchPosition;
}

void IKGuidePoint::startSnapBack(float duration) {
  // Raised at once, before the sequence has waited for its end of frame, so that updateGuidePoint
  // does not start following the bone in the meantime.
  movingToBone = true;
  snapBackSequence_ = startSequence(doSnapBack(duration));
}

// Only the marker glides: the effector target stays where the finger left it, so the limb keeps
// its pose.
Sequence IKGuidePoint::doSnapBack(float duration) {
  co_await endOfFrame();
  Transform* b = bone();
  auto* tweens = engine().service<TweenManager>();
  // With no tween service the control point jumps to the bone. The flag is dropped on this path
  // too, or later snap-backs would stay blocked.
  if (!b || !controlPoint || !tweens) {
    if (b && controlPoint) controlPoint->setPosition(b->position());
    movingToBone = false;
    co_return;
  }
  Ref<IKGuidePoint> self(this);
  Timeline glide = tweens->sequence();
  glide.append(moveTo(*tweens, *controlPoint, b->position(), duration).setEase(Ease::OutCubic));
  glide.appendCallback([self] {
    if (IKGuidePoint* p = self.get()) p->movingToBone = false;
  });
  glide.setTarget(&controlPoint->sceneObject());
  movingToBoneTween = glide;
}

void IKGuidePoint::handleTouchMoved(vec3 worldPosition, vec3 touchDelta) {
  GuidePoint::handleTouchMoved(worldPosition, touchDelta);
  if (isTouchDown && initialized && !autocompleted) {
    worldTouchPosition = worldPosition;
    // Runs after the base handler, so the effector takes the control point as that handler left
    // it.
    syncEffectorWithControlPoint();
    startSequence(doLeashCheck());
  }
}

// After the solve, so the bone is where this frame's pose put it.
Sequence IKGuidePoint::doLeashCheck() {
  co_await endOfFrame();
  // The finger may have lifted while this waited, and then the snap-back owns the control point.
  if (!isTouchDown) co_return;
  Transform* b = bone();
  if (!b || !controlPoint) co_return;
  const vec3 bonePosition = b->position();
  if (glm::distance(controlPoint->position(), bonePosition) <= maxEffectorToBoneDistance) co_return;
  // The direction comes from the finger plus its grab offset, not from the control point. With the
  // bone at the origin, a finger target of (3, 4, 0) and a leash of 1, the length is 5 and the
  // control point goes to (0.6, 0.8, 0). A zero length puts it on the bone.
  const vec3 followed = worldTouchPosition + deltaTouchStartPositionToControlPoint - bonePosition;
  const float length = glm::length(followed);
  const vec3 direction = length > 0.0f ? followed / length : vec3(0.0f);
  vec3 p = bonePosition + direction * maxEffectorToBoneDistance;
  if (const TouchPlane* plane = touchPlane.get()) {
    // Applied after the leash, so an ignored axis keeps its rest coordinate even if that leaves
    // the point farther out than the leash.
    if (plane->ignoreAxisX) p.x = originalPosition.x;
    if (plane->ignoreAxisY) p.y = originalPosition.y;
    if (plane->ignoreAxisZ) p.z = originalPosition.z;
  }
  controlPoint->setPosition(p);
  syncEffectorWithControlPoint();
}

// Clamps p to a sphere around the rest position, measured without the ignored axes; a radius of
// zero or less means no boundary. With the rest position at the origin and a radius of 2, (3, 4,
// 0) has length 5 and becomes (1.2, 1.6, 0). With ignoreOriginalPositionY only x counts, giving
// (2, 4, 0).
vec3 IKGuidePoint::snapToBounds(vec3 p) {
  if (boundaryRadius <= 0.0f) return p;
  vec3 d = p - originalPosition;
  const TouchPlane* plane = touchPlane.get();
  if (plane && plane->ignoreAxisX) d.x = 0.0f;
  if ((plane && plane->ignoreAxisY) || ignoreOriginalPositionY) d.y = 0.0f;
  if (plane && plane->ignoreAxisZ) d.z = 0.0f;
  const float length = glm::length(d);
  // Inside the boundary p comes back untouched, ignored axes included. Outside, an axis the plane
  // ignores returns to its rest coordinate, except a y kept by ignoreOriginalPositionY.
  if (length <= boundaryRadius) return p;
  vec3 result = originalPosition + d / length * boundaryRadius;
  if (ignoreOriginalPositionY) result.y = p.y;
  return result;
}

// ---- every frame ----

void IKGuidePoint::update() {
  GuidePoint::update();
  updateGuidePoint();
}

void IKGuidePoint::updateGuidePoint() {
  // Autocompletion comes first because the solution now moves the effector, and copying the
  // control point into it would undo that.
  if (autocompleted) {
    syncControlPointWithEffector();
  } else if (syncEffectorWithControlPointOnUpdate) {
    syncEffectorWithControlPoint();
  } else if (!isTouchDown && !movingToBone && allowSnapControlPointBackToBoneOnTouchUp &&
             !isSyncingInUpdate() && initialized) {
    startSequence(doFollowBone());
  }
}

Sequence IKGuidePoint::doFollowBone() {
  co_await endOfFrame();
  // Waits for the frame's pose. The offset is subtracted because syncEffectorWithControlPoint adds
  // it again, so the next drag starts with the effector exactly on the bone.
  if (Transform* b = bone(); b && controlPoint)
    controlPoint->setPosition(b->position() - effectorPositionOffset);
}

void IKGuidePoint::fixedUpdate() {
  GuidePoint::fixedUpdate();
  // A control point with a rigid body moves in physics steps, so the effector is updated at that
  // rate.
  if (controlPointRb && !autocompleted) syncEffectorWithControlPoint();
}

void IKGuidePoint::syncEffectorWithControlPoint() {
  if (!initialized || !controlPoint) return;
  IKEffector* e = effector();
  if (!e) return;
  e->position = controlPoint->position() + effectorPositionOffset;
  quat r = controlPoint->rotation();
  // Multiplied on the right, so the offset turns about the control point's own axes.
  if (rotationOffset != vec3(0.0f)) r = r * eulerToQuat(rotationOffset);
  e->rotation = r;
}

void IKGuidePoint::syncControlPointWithEffector() {
  if (!initialized || !controlPoint) return;
  // The inverse of the position step above; rotation is not carried back.
  if (const IKEffector* e = effector())
    controlPoint->setPosition(e->position - effectorPositionOffset);
}

// ---- progress ----

float IKGuidePoint::getProgress() {
  if (ProgressProvider* p = progresProvider.get()) return p->getProgress();
  // Progress falls toward 0 at the goal, and the lowest record wins, bringing its own distance
  // along. The start values 1 and 100 stand when no record is below 1.
  float ratio = 1.0f;
  float distance = 100.0f;
  for (const auto& record : orientationProgresses) {
    const float progress = record->getProgress();
    if (progress < ratio) {
      ratio = progress;
      distance = record->lastProgressDistanceToTarget;
    }
  }
  if (progressEase == Ease::Linear) return ratio;
  // With no distance limit the ease shapes the ratio itself.
  if (maxDistanceToTargetToPerformProgressEasing == 0.0f) return evaluate(progressEase, ratio);
  if (distance < maxDistanceToTargetToPerformProgressEasing) {
    // With InSine, a limit of 1.5 and a distance of 0.75, the ease of 0.5 is about 0.29, so a
    // ratio of 0.4 becomes 0.29 and a ratio of 0.2 stays. Taking the smaller value means easing
    // can only help the player.
    return std::min(ratio,
                    evaluate(progressEase, distance / maxDistanceToTargetToPerformProgressEasing));
  }
  return ratio;
}

std::shared_ptr<OrientationProgress> IKGuidePoint::bestOrientation() const {
  std::shared_ptr<OrientationProgress> best;
  float bestProgress = 1.0f;
  for (const auto& record : orientationProgresses) {
    const float progress = record->getProgress();
    // Equality lets a record at exactly 1 be chosen, so an untouched limb still has a target. On a
    // tie the later record wins.
    if (progress <= bestProgress) {
      bestProgress = progress;
      best = record;
    }
  }
  return best;
}

vec3 IKGuidePoint::getTargetPosition() {
  auto best = bestOrientation();
  return best ? best->getTargetPosition() : vec3(0.0f);
}

float IKGuidePoint::getGuidePointSpriteScaleForProgress(float progress) {
  if (progress >= 0.25f || progresProvider) return 1.0f;
  // Grows evenly from 0.65 at progress 0 through 0.825 at 0.125 to 1.0 at 0.25, where it meets the
  // constant above without a jump.
  return 0.65f + progress * 4.0f * 0.35f;
}

bool IKGuidePoint::autocomplete(float duration) {
  if (!allowAutocomplete || autocompleted || progresProvider || !initialized) return false;
  // Stays set until doReset clears it, so a second call returns false, and from here on drags no
  // longer move the effector. It is set even when no record is found and the call returns false.
  autocompleted = true;
  if (!orientationProgresses.empty()) triggerVibrationFeedbackForAutocompletion();
  auto best = bestOrientation();
  if (!best) return false;
  if (snapToSolutionOnAutocomplete) best->autocomplete(duration);
  return true;
}

// ---- reset ----

void IKGuidePoint::reset() { startSequence(doReset()); }

Sequence IKGuidePoint::doReset() {
  // While this is false, syncing and autocompleting do nothing, so the old state cannot leak into
  // the new start.
  initialized = false;
  autocompleted = false;
  co_await nextFrame();
  co_await nextFrame();
  // Cleared before the new lookup, which appends and would otherwise list each goal twice.
  orientationProgresses.clear();
  startSequence(doRefreshProgressOrientations());
  co_await nextFrame();
  co_await nextFrame();
  co_await endOfFrame();
  initialized = true;
}

}  // namespace game
