#pragma once
// A guide point for faces and soft body parts: its guide lines (at or below it) turn the control
// point's position into blend-shape weights. It reports progress as the distance between where
// the lines point now and where their targets are, relative to that distance at the start.

#include <vector>

#include "guides/GuidePoint.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/tween/Ease.h"

namespace platform {
class SceneObject;
}

namespace game {

class BlendShapeGuideLine;
class ProgressProvider;

class BlendShapeGuidePoint : public GuidePoint {
  MARIONETTE_COMPONENT(BlendShapeGuidePoint, GuidePoint)
 public:
  static constexpr int LINE_SEARCH_DEPTH = 5;
  static constexpr float SCALE_FADE_DURATION = 0.25f;

  platform::Bounds bounds;
  float touchDistanceToPointToMove = 0.5f;
  std::vector<platform::Ref<BlendShapeGuideLine>> guideLines;
  std::vector<platform::Ref<BlendShapeGuideLine>> progressGuideLines;
  bool onlyShowBlendShapesWhenTouchDown = false;
  platform::Ref<platform::SceneObject> targetPositionTemplate;
  platform::vec3 targetLocalPosition{0.0f};
  float originalLocalDistanceFromTarget = 0.0f;
  bool ignoreProgress = false;
  float progressLeniency = 0.1f;
  float progressLeniencyDistance = 0.0f;
  float boundsMultiplier = 1.5f;
  platform::Ref<ProgressProvider> progressProvider;
  bool snapToSolutionOnAutocomplete = true;
  platform::Ease progressEase = platform::Ease::Linear;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<BlendShapeGuidePoint>& b);

  float getGuidePointSpriteScaleForProgress(float progress) override;
  float getProgress() override;
  bool autocomplete(float duration) override;
  void handleTouchToggled(platform::vec3 worldPosition, bool touchDown) override;
  void cancelTouch() override;
  platform::vec3 snapToBounds(platform::vec3 p) override;

  void recalculateBounds();
  // Measures the goal again from the lines' current targets and positions (after restoring
  // saved weights).
  void computeTargetLocalPosition();
  // The sum of the progress lines' current positions, in this point's space.
  platform::vec3 currentLocalPosition() const;
  // Where the control point must go for every counted line to sit on its target, in world space.
  platform::vec3 solutionWorldPosition() const;

 protected:
  void start() override;

 private:
  void collectLines();
  platform::vec3 sumTargets(const std::vector<platform::Ref<BlendShapeGuideLine>>& lines) const;
  void refreshBlendShapeScale();
  platform::Sequence doComputeTarget();
  platform::Sequence doFindProvider();
  platform::Sequence doSnapToSolution(float duration);
};

}  // namespace game
