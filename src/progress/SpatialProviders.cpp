/*
 * Implements four providers that read their goal from object positions: nearness to a target,
 * crossing a line, reaching either end of a path, and total distance moved. The first two fix
 * their start distance only some frames after start and compare later positions with it. Vicinity,
 * path and movement measure during the read itself, while the line provider starts a sequence and
 * hands back its last result. Reads of the movement provider also change its state, since each
 * adds the step made since the previous one.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/path/PathComponent.h"
#include "progress/AccumulatedMovementProgressProvider.h"
#include "progress/CrossLineProgressProvider.h"
#include "progress/PathProgressProvider.h"
#include "progress/VicinityProgressProvider.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(VicinityProgressProvider)
MARIONETTE_REGISTER_COMPONENT(CrossLineProgressProvider)
MARIONETTE_REGISTER_COMPONENT(PathProgressProvider)
MARIONETTE_REGISTER_COMPONENT(AccumulatedMovementProgressProvider)

// ---- VicinityProgressProvider ----

void VicinityProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("originalDistanceFromTarget", originalDistanceFromTarget);
  v("target", target);
  v("movedObject", movedObject);
  v("ignoreXAxisDistance", ignoreXAxisDistance);
  v("ignoreYAxisDistance", ignoreYAxisDistance);
  v("ignoreZAxisDistance", ignoreZAxisDistance);
  v("leniencyDistance", leniencyDistance);
  v("maxOriginalDistanceFromTarget", maxOriginalDistanceFromTarget);
}

void VicinityProgressProvider::start() {
  ProgressProvider::start();
  originalDistanceFromTarget = getDistanceFromTarget();
  // Reads give 1 until this is set; from then on they use this first measurement while the settled
  // one is still pending.
  measuredStart_ = true;
  startSequence(doSettleStartDistance());
}

// Animations and IK have placed the rig by the end of the third frame; the start distance is
// taken again from there. The leniency comes off a second time here, so that the whole way runs
// from the start to the edge of the lenient zone.
Sequence VicinityProgressProvider::doSettleStartDistance() {
  co_await nextFrame();
  co_await nextFrame();
  co_await endOfFrame();
  const float d = getDistanceFromTarget();
  originalDistanceFromTarget = leniencyDistance > 0.0f ? d - leniencyDistance : d;
  // The cap makes progress start only near the target. With a cap of 2 and no leniency, an object
  // that starts 5 away reads 1 until it is within 2, and 0.5 at a distance of 1. A cap of 0 or
  // less turns this off.
  if (maxOriginalDistanceFromTarget > 0.0f) {
    originalDistanceFromTarget =
        std::min(maxOriginalDistanceFromTarget, originalDistanceFromTarget);
  }
}

vec3 VicinityProgressProvider::getTargetPosition() const {
  const Transform* t = target.get();
  if (!t) return vec3(0.0f);
  vec3 p = t->position();
  if (const Transform* m = movedObject.get()) {
    const vec3 own = m->position();
    // Taking the object's own coordinate leaves no difference on an ignored axis, so the returned
    // point is level with the object there.
    if (ignoreXAxisDistance) p.x = own.x;
    if (ignoreYAxisDistance) p.y = own.y;
    if (ignoreZAxisDistance) p.z = own.z;
  }
  return p;
}

float VicinityProgressProvider::getDistanceFromTarget() {
  const Transform* m = movedObject.get();
  const Transform* t = target.get();
  if (!m || !t) return 0.0f;
  lastMovedObjectPosition = m->position();
  vec3 d = t->position() - lastMovedObjectPosition;
  if (ignoreXAxisDistance) d.x = 0.0f;
  if (ignoreYAxisDistance) d.y = 0.0f;
  if (ignoreZAxisDistance) d.z = 0.0f;
  // Negative inside the lenient zone: 0.3 away with a leniency of 0.5 gives -0.2, which
  // getProgress clamps to 0.
  return glm::length(d) - leniencyDistance;
}

float VicinityProgressProvider::getProgress() {
  if (!measuredStart_ || !movedObject.get() || !target.get()) return 1.0f;
  // With no way left to measure against, the goal counts as reached. The negated test also catches
  // NaN, which would otherwise go into the division.
  if (!(originalDistanceFromTarget > 0.0f)) {
    lastProgress = 0.0f;
    return lastProgress;
  }
  lastProgress = std::clamp(getDistanceFromTarget() / originalDistanceFromTarget, 0.0f, 1.0f);
  return lastProgress;
}

// ---- CrossLineProgressProvider ----

namespace {
// The enum value serves as the vector index, so X, Y and Z have to stay 0, 1 and 2.
float axisValue(vec3 p, CrossLineProgressProvider::Axis axis) { return p[static_cast<int>(axis)]; }
constexpr int FRAME_ENDS_BEFORE_CROSS_LINE_START = 4;
}  // namespace

void CrossLineProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("targetPoint", targetPoint);
  v("mustBeGreaterThan", mustBeGreaterThan);
  v("movedObject", movedObject);
  v("axis", axis);
}

void CrossLineProgressProvider::start() {
  ProgressProvider::start();
  recalculateThreshold();
  lastProgress = 1.0f;
  startSequence(doInitialize());
}

Sequence CrossLineProgressProvider::doInitialize() {
  for (int i = 0; i < FRAME_ENDS_BEFORE_CROSS_LINE_START; ++i) co_await endOfFrame();
  // Signed, so it is negative when the object starts on the higher side of the line; evaluate
  // takes the absolute value of the ratio, and either side works.
  originalDistanceBetweenMovedObjectAndTargetAxisPoint = threshold - getCurrentValue();
  initialized = true;
}

void CrossLineProgressProvider::recalculateThreshold() {
  // Without a target point the last threshold stays in force.
  if (const Transform* t = targetPoint.get()) threshold = axisValue(t->position(), axis);
}

float CrossLineProgressProvider::getCurrentValue() const {
  const Transform* m = movedObject.get();
  return m ? axisValue(m->position(), axis) : 0.0f;
}

bool CrossLineProgressProvider::isCrossedLine(float movedObjectValue, float linedValue) const {
  return mustBeGreaterThan ? movedObjectValue > linedValue : movedObjectValue < linedValue;
}

float CrossLineProgressProvider::getProgress() {
  // On an inactive object no evaluation starts, and the read returns the last value unchanged.
  if (!pendingEvaluation_.isRunning() && sceneObject().activeInHierarchy()) {
    pendingEvaluation_ = startSequence(doEvaluate());
  }
  return lastProgress;
}

Sequence CrossLineProgressProvider::doEvaluate() {
  co_await endOfFrame();
  evaluate();
}

void CrossLineProgressProvider::evaluate() {
  if (!initialized || !movedObject.get()) {
    lastProgress = 1.0f;
    return;
  }
  // Read again for each evaluation, so a moving target point moves the line, while the start
  // distance stays as first measured.
  recalculateThreshold();
  const float v = getCurrentValue();
  // Has to come before the ratio, whose absolute value would rise again as the object moves on
  // past the line.
  if (isCrossedLine(v, threshold)) {
    lastProgress = 0.0f;
    return;
  }
  // An object that started on the line has no way to measure against: it is at the start
  // until it crosses.
  const float original = originalDistanceBetweenMovedObjectAndTargetAxisPoint;
  // With the line at 10 and a start at 2, an object at 6 gives 4 / 8 = 0.5. Backing away to -6
  // would give 2 and is capped at 1.
  lastProgress = original == 0.0f ? 1.0f : std::min(std::abs((threshold - v) / original), 1.0f);
}

// ---- PathProgressProvider ----

void PathProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("pathCreator", pathCreator);
  v("movedObject", movedObject);
  v("progressionPathDistance", progressionPathDistance);
}

void PathProgressProvider::awake() {
  ProgressProvider::awake();
  takePath();
}

void PathProgressProvider::takePath() {
  if (PathComponent* creator = pathCreator.get()) {
    path_ = creator->path();
    pathLength = path_->length();
  }
}

float PathProgressProvider::getProgress() {
  // Later reads keep the path once it is taken; switching to another one needs a new call to
  // takePath.
  if (!path_) takePath();
  const Transform* m = movedObject.get();
  // A path of no length has no ends to reach; leaving the stage unfinished beats finishing it
  // wherever the object is.
  if (!path_ || !m || !(pathLength > 0.0f)) return 1.0f;
  const float a = path_->closestDistanceAlongPath(m->position());
  float value = 1.0f;
  // On a path of length 10 with a stretch of 2, position 1 gives 0.5, 5 stays at 1 and 9.5 gives
  // 0.25. A stretch of 0 matches neither test for positions within the path, so nothing is divided
  // by it.
  if (a < progressionPathDistance) value = a / progressionPathDistance;
  if (a > pathLength - progressionPathDistance) value = (pathLength - a) / progressionPathDistance;
  lastProgress = std::clamp(value, 0.0f, 1.0f);
  return lastProgress;
}

// ---- AccumulatedMovementProgressProvider ----

void AccumulatedMovementProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("movedTransform", movedTransform);
  v("requiredDistance", requiredDistance);
}

void AccumulatedMovementProgressProvider::start() {
  ProgressProvider::start();
  if (const Transform* t = movedTransform.get()) {
    lastPosition = t->position();
    hasLastPosition_ = true;
  }
}

float AccumulatedMovementProgressProvider::getProgress() {
  if (const Transform* t = movedTransform.get()) {
    const vec3 p = t->position();
    // A read before the first frame starts the count where the object is, not at the origin.
    if (hasLastPosition_) accumulatedDistance += glm::distance(p, lastPosition);
    // Moving the baseline on each read means that a second read at the same place adds nothing.
    // Whatever happens between two reads counts as a straight line.
    lastPosition = p;
    hasLastPosition_ = true;
  }
  // With no distance required there is nothing to divide by, and the goal stays unreached.
  if (requiredDistance == 0.0f) return 1.0f;
  // With 5 required and 2 moved this gives 0.6; past the requirement it goes below 0.
  return 1.0f - accumulatedDistance / requiredDistance;
}

}  // namespace game
