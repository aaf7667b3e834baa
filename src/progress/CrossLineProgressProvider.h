#pragma once
// Push an object across a line (a plane across one world axis). The value is the distance left
// to the line over the start distance, and 0 once the object is beyond it. Each read reports the
// previous evaluation and asks for a new one at the end of the frame, when the pose is final.

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "progress/ProgressProvider.h"

namespace platform {
class Transform;
}

namespace game {

class CrossLineProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(CrossLineProgressProvider, ProgressProvider)
 public:
  enum class Axis { X, Y, Z };

  platform::Ref<platform::Transform> targetPoint;
  bool mustBeGreaterThan = false;
  platform::Ref<platform::Transform> movedObject;
  Axis axis = Axis::X;
  float threshold = 0.0f;
  float originalDistanceBetweenMovedObjectAndTargetAxisPoint = 0.0f;
  float lastProgress = 1.0f;
  bool initialized = false;

  void visitFields(platform::FieldVisitor& v) override;

  float getProgress() override;
  void recalculateThreshold();
  float getCurrentValue() const;
  bool isCrossedLine(float movedObjectValue, float linedValue) const;

 protected:
  void start() override;

 private:
  platform::Sequence doInitialize();
  platform::Sequence doEvaluate();
  void evaluate();
  // Reads within one frame share one pending evaluation.
  platform::SequenceHandle pendingEvaluation_;
};

}  // namespace game

MARIONETTE_ENUM(game::CrossLineProgressProvider::Axis, "X", "Y", "Z");
