/*
 * Measures blend-shape stages in three ways. One provider averages what the guide points have
 * left, another adds up how much the guide lines have moved, and a trigger compares one line's
 * ratio with a band. Both providers collect their guides from the enclosing Level, the first in
 * awake and the second in start. The movement provider carries state from call to call: start sets
 * its baseline, and getProgress adds the change since the previous reading.
 */
#include "progress/blendshape/BlendShapeProgress.h"

#include <cmath>

#include "game/Level.h"
#include "game/TransformUtils.h"
#include "guides/blendshape/BlendShapeGuideLine.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "platform/core/Engine.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(BlendShapeProgressProvider)
MARIONETTE_REGISTER_COMPONENT(BlendShapeAccumulatedMovementProgressProvider)
MARIONETTE_REGISTER_COMPONENT(BlendShapeProgressTrigger)

void BlendShapeProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("points", points);
}

void BlendShapeProgressProvider::awake() {
  // Points that are already set win; the level is searched only when the list is empty.
  if (!points.empty()) return;
  Level* level = TransformUtils::findParent<Level>(&transform(), true);
  if (!level) return;
  std::vector<BlendShapeGuidePoint*> found;
  TransformUtils::findAll<BlendShapeGuidePoint>(&level->transform(), found, SEARCH_DEPTH, false);
  for (BlendShapeGuidePoint* p : found) {
    if (!p->ignoreProgress) points.emplace_back(p);
  }
}

float BlendShapeProgressProvider::getProgress() {
  float sum = 0.0f;
  int n = 0;
  for (auto& ref : points) {
    // A point that is gone leaves both the sum and the count: 0.2, a missing one and 0.6 average
    // to 0.4.
    if (!ref) continue;
    sum += ref->getProgress();
    ++n;
  }
  lastProgress = n == 0 ? 1.0f : sum / float(n);
  return lastProgress;
}

void BlendShapeAccumulatedMovementProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("targetAccumulateProgress", targetAccumulateProgress);
}

float BlendShapeAccumulatedMovementProgressProvider::sum() const {
  float s = 0.0f;
  for (const auto& l : lines) {
    if (l) s += l->progress;
  }
  return s;
}

void BlendShapeAccumulatedMovementProgressProvider::start() {
  lines.clear();
  if (Level* level = TransformUtils::findParent<Level>(&transform(), true)) {
    std::vector<BlendShapeGuideLine*> found;
    TransformUtils::findAll<BlendShapeGuideLine>(&level->transform(), found, SEARCH_DEPTH, false);
    for (BlendShapeGuideLine* l : found) lines.emplace_back(l);
  }
  // The lines' present sum becomes the baseline, so with initialAccumulatedProgress at its default
  // 0, progress they already hold does not count as movement.
  initialAccumulatedProgress += sum();
  lastTotalProgressSnapshot = initialAccumulatedProgress;
}

float BlendShapeAccumulatedMovementProgressProvider::getProgress() {
  const float s = sum();
  // Sums of 0.2, 0.5 and 0.4 in turn add 0.3 and then 0.1; against a target of 2 that leaves 0.8.
  accumualtedTotalProgress += std::abs(s - lastTotalProgressSnapshot);
  lastTotalProgressSnapshot = s;
  // Tested after the snapshot has advanced, so movement is still recorded. The flag limits the
  // error to one log entry, although getProgress may run often.
  if (targetAccumulateProgress == 0.0f || !std::isfinite(targetAccumulateProgress)) {
    if (!zeroTargetLogged_) {
      zeroTargetLogged_ = true;
      engine().logger().error("Accumulated movement progress provider " + sceneObject().name() +
                              " has a target of 0 and never finishes");
    }
    return 1.0f;
  }
  return 1.0f - accumualtedTotalProgress / targetAccumulateProgress;
}

void BlendShapeProgressTrigger::visitFields(FieldVisitor& v) {
  ProgressTrigger::visitFields(v);
  v("progress", progress);
  v("variance", variance);
  v("blendShapeGuide", blendShapeGuide);
}

void BlendShapeProgressTrigger::update() {
  BlendShapeGuideLine* line = blendShapeGuide.get();
  if (!line) return;
  const float r = line->ratio;
  if (r == lastFrameGuideProgress) return;
  lastFrameGuideProgress = r;
  // Both ends belong to the band: progress 0.5 with variance 0.1 accepts 0.45 and rejects 0.65.
  setInRange(r >= progress - variance && r <= progress + variance);
}

}  // namespace game
