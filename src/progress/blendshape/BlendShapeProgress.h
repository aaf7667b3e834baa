#pragma once
// Goals and events of blend-shape stages, read from the guide points' progress and the guide
// lines' progress and ratio.

#include <vector>

#include "guides/blendshape/BlendShapeStage.h"
#include "platform/core/Ref.h"
#include "progress/ProgressProvider.h"
#include "progress/ProgressTriggers.h"

namespace game {

class BlendShapeGuidePoint;
class BlendShapeGuideLine;

// The mean remaining fraction of the level's blend-shape guide points.
class BlendShapeProgressProvider : public ProgressProvider, public BlendShapeStageProgress {
  MARIONETTE_COMPONENT(BlendShapeProgressProvider, ProgressProvider)
 public:
  static constexpr int SEARCH_DEPTH = 15;
  std::vector<platform::Ref<BlendShapeGuidePoint>> points;
  float lastProgress = 1.0f;

  void visitFields(platform::FieldVisitor& v) override;
  // 1 (not finished) without points.
  float getProgress() override;
  bool measuresMovement() const override { return false; }

 protected:
  void awake() override;
};

// Rewards moving rather than precision: counts every change of the lines' summed progress, in
// either direction. Every call is a measurement and advances the snapshot, so the total does not
// depend on how many consumers ask.
class BlendShapeAccumulatedMovementProgressProvider : public ProgressProvider,
                                                      public BlendShapeStageProgress {
  MARIONETTE_COMPONENT(BlendShapeAccumulatedMovementProgressProvider, ProgressProvider)
 public:
  static constexpr int SEARCH_DEPTH = 10;
  std::vector<platform::Ref<BlendShapeGuideLine>> lines;
  float accumualtedTotalProgress = 0.0f;
  float lastTotalProgressSnapshot = 0.0f;
  float initialAccumulatedProgress = 0.0f;
  float targetAccumulateProgress = 1.0f;

  void visitFields(platform::FieldVisitor& v) override;
  // Falls below 0 once the movement exceeds the target; 1 for a target of 0.
  float getProgress() override;
  bool measuresMovement() const override { return true; }

 protected:
  void start() override;

 private:
  float sum() const;
  bool zeroTargetLogged_ = false;
};

// In range while one guide line's ratio lies within progress +- variance.
class BlendShapeProgressTrigger : public ProgressTrigger {
  MARIONETTE_COMPONENT(BlendShapeProgressTrigger, ProgressTrigger)
 public:
  float progress = 0.0f;
  float variance = 0.0f;
  platform::Ref<BlendShapeGuideLine> blendShapeGuide;
  float lastFrameGuideProgress = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
};

}  // namespace game
