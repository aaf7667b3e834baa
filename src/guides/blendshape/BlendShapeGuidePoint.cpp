/*
 * Combines several guide lines into one draggable point and measures how far it is from solved.
 * Starting collects the lines and their bounds, and at the end of the first frame the summed line
 * targets become targetLocalPosition, with the distance to it as the reference. From then on
 * getProgress compares the current sum with that target, running from 1 at the start down to 0
 * when solved. Touches fade the lines' scale when shapes show only during a drag, and autocomplete
 * moves the control point to the summed target.
 */
#include "guides/blendshape/BlendShapeGuidePoint.h"

#include <algorithm>
#include <cmath>

#include "game/FeatureFlags.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "guides/blendshape/BlendShapeGuideLine.h"
#include "guides/blendshape/BlendShapeStage.h"
#include "platform/core/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "progress/ProgressProvider.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(BlendShapeGuidePoint)

namespace {
constexpr int STAGE_SEARCH_DEPTH = 5;
bool greenCircleHints() {
  return FeatureFlags::Instance ? FeatureFlags::Instance->useGreenCircleHints : true;
}
}  // namespace

void BlendShapeGuidePoint::visitFields(FieldVisitor& v) {
  GuidePoint::visitFields(v);
  v("touchDistanceToPointToMove", touchDistanceToPointToMove);
  v("onlyShowBlendShapesWhenTouchDown", onlyShowBlendShapesWhenTouchDown);
  v("targetPositionTemplate", targetPositionTemplate);
  v("ignoreProgress", ignoreProgress);
  v("progressLeniency", progressLeniency);
  v("boundsMultiplier", boundsMultiplier);
  v("progressProvider", progressProvider);
  v("snapToSolutionOnAutocomplete", snapToSolutionOnAutocomplete);
  v("progressEase", progressEase);
}

void BlendShapeGuidePoint::registerOperations(OperationBuilder<BlendShapeGuidePoint>& b) {
  b.add("computeTargetLocalPosition", &BlendShapeGuidePoint::computeTargetLocalPosition);
  b.add("recalculateBounds", &BlendShapeGuidePoint::recalculateBounds);
}

void BlendShapeGuidePoint::collectLines() {
  guideLines.clear();
  progressGuideLines.clear();
  std::vector<BlendShapeGuideLine*> found;
  TransformUtils::findAll<BlendShapeGuideLine>(&transform(), found, LINE_SEARCH_DEPTH, false);
  for (BlendShapeGuideLine* l : found) {
    guideLines.emplace_back(l);
    // Lines that ignore progress still drive the mesh and widen the bounds, but stay out of the
    // target and distance sums.
    if (!l->ignoreProgress) progressGuideLines.emplace_back(l);
  }
}

void BlendShapeGuidePoint::start() {
  GuidePoint::start();
  collectLines();
  if (guideLines.empty()) {
    engine().logger().error("Blend shape guide point " + sceneObject().name() +
                            " has no guide lines");
  }
  recalculateBounds();
  if (onlyShowBlendShapesWhenTouchDown) {
    for (auto& l : guideLines) {
      if (l) l->setBlendShapeScale(0.0f);
    }
  }
  startSequence(doComputeTarget());
  startSequence(doFindProvider());
}

void BlendShapeGuidePoint::recalculateBounds() {
  bool first = true;
  for (auto& ref : guideLines) {
    BlendShapeGuideLine* l = ref.get();
    if (!l) continue;
    if (first) bounds = l->bounds;
    l->recalculateBounds();
    if (first) {
      // The first live line replaces the old bounds instead of growing them, so nothing is left
      // over from an earlier call.
      bounds = l->bounds;
      first = false;
    } else {
      bounds.encapsulate(l->bounds);
    }
  }
  // Without a live line the bounds shrink to this point's position.
  if (first) bounds = Bounds{transform().position(), vec3(0.0f)};
  bounds.extents *= boundsMultiplier;
}

vec3 BlendShapeGuidePoint::sumTargets(const std::vector<Ref<BlendShapeGuideLine>>& lines) const {
  vec3 sum(0.0f);
  for (const auto& ref : lines) {
    const BlendShapeGuideLine* l = ref.get();
    if (!l) continue;
    // Converted as a vector, not a point, so where a line sits drops out and only its displacement
    // counts. Two lines along this point's x and y at its scale, with targets 0.3 and -0.2, sum to
    // (0.3, -0.2, 0).
    sum += transform().inverseTransformVector(
        l->transform().transformVector(l->getTargetLocalPosition()));
  }
  return sum;
}

vec3 BlendShapeGuidePoint::currentLocalPosition() const {
  vec3 sum(0.0f);
  for (const auto& ref : progressGuideLines) {
    const BlendShapeGuideLine* l = ref.get();
    if (!l) continue;
    sum += transform().inverseTransformVector(
        l->transform().transformVector(l->getCurrentLocalPosition()));
  }
  return sum;
}

vec3 BlendShapeGuidePoint::solutionWorldPosition() const {
  const Transform* cp = controlPoint ? controlPoint.get() : &transform();
  // The remaining displacement is turned into world space and added to where the control point is
  // now.
  return cp->position() + transform().transformVector(targetLocalPosition - currentLocalPosition());
}

void BlendShapeGuidePoint::computeTargetLocalPosition() {
  initialized = true;
  targetLocalPosition = sumTargets(progressGuideLines);
  const float d = glm::length(currentLocalPosition() - targetLocalPosition);
  // The starting distance is split in two: with d = 0.4 and leniency 0.1, the last 0.04 counts as
  // solved and the other 0.36 is the range progress runs over.
  originalLocalDistanceFromTarget = d * (1.0f - progressLeniency);
  progressLeniencyDistance = d * progressLeniency;
  if (targetPositionTemplate) {
    SceneObject* marker = engine().instantiate(*targetPositionTemplate, &sceneObject());
    if (marker) marker->transform().setLocalPosition(targetLocalPosition);
  }
  if (originalLocalDistanceFromTarget == 0.0f) {
    // A point that starts on its target has no range to divide by, so a fixed one takes its place.
    // Without a FeatureFlags instance the hints count as on, which gives 0.25.
    originalLocalDistanceFromTarget = greenCircleHints() ? 0.25f : 0.5f;
  }
}

// Runs at the end of the first frame, once every line has read its target.
Sequence BlendShapeGuidePoint::doComputeTarget() {
  co_await endOfFrame();
  computeTargetLocalPosition();
}

Sequence BlendShapeGuidePoint::doFindProvider() {
  co_await nextFrame();
  co_await nextFrame();
  co_await endOfFrame();
  Level* level = TransformUtils::findLevelParent(&transform());
  if (!level || !allowGreenCircleHints) co_return;
  auto* stage =
      TransformUtils::find<BlendShapeStage>(&level->transform(), STAGE_SEARCH_DEPTH, false);
  if (!stage) co_return;
  progressProvider.reset(stage->stageProgressProvider());
  ProgressProvider* p = progressProvider.get();
  // The hints stay allowed only if the stage's provider is a BlendShapeStageProgress; without a
  // level or stage the flag keeps its value.
  allowGreenCircleHints = dynamic_cast<BlendShapeStageProgress*>(p) != nullptr;
}

float BlendShapeGuidePoint::getProgress() {
  if (ProgressProvider* p = progressProvider.get()) {
    // The provider's own value is used only when it measures movement; otherwise the distance
    // below decides.
    if (auto* measure = dynamic_cast<BlendShapeStageProgress*>(p);
        measure && measure->measuresMovement()) {
      return p->getProgress();
    }
  }
  const float distance = glm::length(targetLocalPosition - currentLocalPosition());
  // With the split of 0.04 and 0.36, a distance of 0.4 gives 1, 0.13 gives 0.25, and 0.04 or less
  // gives 0 after the clamp. The ease is applied last, to a value already within 0 to 1.
  float r = originalLocalDistanceFromTarget != 0.0f
                ? (distance - progressLeniencyDistance) / originalLocalDistanceFromTarget
                : 1.0f;
  if (!std::isfinite(r)) r = 0.0f;
  r = std::clamp(r, 0.0f, 1.0f);
  return progressEase == Ease::Linear ? r : platform::evaluate(progressEase, r);
}

float BlendShapeGuidePoint::getGuidePointSpriteScaleForProgress(float p) { return 0.9f + 0.1f * p; }

void BlendShapeGuidePoint::handleTouchToggled(vec3 worldPosition, bool touchDown) {
  GuidePoint::handleTouchToggled(worldPosition, touchDown);
  if (touchDown) {
    recalculateBounds();
    // A touch too far from the control point is refused after the base class has handled it. This
    // must precede the scale refresh, which reads isTouchDown to choose its direction.
    if (getTouchDistanceToControlPoint() > touchDistanceToPointToMove) isTouchDown = false;
  }
  refreshBlendShapeScale();
}

void BlendShapeGuidePoint::cancelTouch() {
  if (!isTouchDown) return;
  isTouchDown = false;
  refreshBlendShapeScale();
}

void BlendShapeGuidePoint::refreshBlendShapeScale() {
  if (!onlyShowBlendShapesWhenTouchDown) return;
  TweenManager* tweens = engine().service<TweenManager>();
  // The shown end is 1, not an authored scale, matching the configuredScale_ of 1 the lines take
  // in this mode.
  const float end = isTouchDown ? 1.0f : 0.0f;
  for (auto& ref : guideLines) {
    BlendShapeGuideLine* l = ref.get();
    if (!l) continue;
    if (!tweens) {
      l->setBlendShapeScale(end);
      continue;
    }
    // The callbacks hold a Ref and test it on each use, since the fade may outlast the line.
    Ref<BlendShapeGuideLine> keep(l);
    tweens
        ->to<float>([keep] { return keep ? keep->getBlendShapeScale() : 0.0f; },
                    [keep](const float& s) {
                      if (keep) keep->setBlendShapeScale(s);
                    },
                    end, SCALE_FADE_DURATION)
        .setTarget(l);
  }
}

vec3 BlendShapeGuidePoint::snapToBounds(vec3 p) {
  return bounds.contains(p) ? p : bounds.closestPoint(p);
}

bool BlendShapeGuidePoint::autocomplete(float duration) {
  // Returns true in every case; a repeated call or a disallowed one changes nothing.
  if (!allowAutocomplete || autocompleted) return true;
  autocompleted = true;
  GuidePoint::autocomplete(duration);
  if (snapToSolutionOnAutocomplete) startSequence(doSnapToSolution(duration));
  return true;
}

Sequence BlendShapeGuidePoint::doSnapToSolution(float duration) {
  co_await endOfFrame();
  std::vector<Ref<BlendShapeGuideLine>> lines;
  for (auto& ref : guideLines) {
    // Lines forced into autocomplete join this target although getProgress leaves them out, so it
    // can differ from targetLocalPosition.
    if (ref && (!ref->ignoreProgress || ref->forceIncludeInAutocomplete)) lines.push_back(ref);
  }
  if (lines.empty()) lines = progressGuideLines;
  const vec3 target = sumTargets(lines);
  Transform* cp = controlPoint.get();
  TweenManager* tweens = engine().service<TweenManager>();
  Ref<TouchPlane> plane = touchPlane;
  if (!cp) co_return;
  if (!tweens || duration <= 0.0f) {
    // The sum is in this point's space and is applied as the control point's local position.
    cp->setLocalPosition(target);
    if (plane) plane->setEnabled(false);
    co_return;
  }
  // The plane stays enabled during the move and is switched off when it completes.
  moveLocalTo(*tweens, *cp, target, duration).onComplete([plane] {
    if (plane) plane->setEnabled(false);
  });
}

}  // namespace game
