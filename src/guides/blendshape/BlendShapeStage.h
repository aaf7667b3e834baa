#pragma once
// What a blend-shape guide point needs from the stage and the progress provider it works under.
// Both are built on top of this module (the story stages, the blend-shape progress), so they
// implement these interfaces and the guide point finds them through them.

namespace game {

class ProgressProvider;

// A blend-shape posing stage.
class BlendShapeStage {
 public:
  virtual ~BlendShapeStage() = default;
  // The provider that decides when the stage is reached; null without one.
  virtual ProgressProvider* stageProgressProvider() const = 0;
};

// A provider that measures blend-shape guide points or lines, so the guide points may show
// green-circle hints for it.
class BlendShapeStageProgress {
 public:
  virtual ~BlendShapeStageProgress() = default;
  // True when the provider counts movement rather than distance to the goal: the guide point
  // then reports the provider's progress as its own.
  virtual bool measuresMovement() const = 0;
};

}  // namespace game
