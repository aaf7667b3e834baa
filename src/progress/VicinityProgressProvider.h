#pragma once
// Bring an object near a target: the remaining distance over the distance it started from.
// The start distance settles a few frames after the first one, once the rig has taken its pose.

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "progress/ProgressProvider.h"

namespace platform {
class Transform;
}

namespace game {

class VicinityProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(VicinityProgressProvider, ProgressProvider)
 public:
  float originalDistanceFromTarget = 0.0f;
  platform::Ref<platform::Transform> target;
  platform::Ref<platform::Transform> movedObject;
  bool ignoreXAxisDistance = false;
  bool ignoreYAxisDistance = false;
  bool ignoreZAxisDistance = false;
  float lastProgress = 1.0f;
  platform::vec3 lastMovedObjectPosition{0.0f};
  float leniencyDistance = 0.0f;
  float maxOriginalDistanceFromTarget = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

  // 1 until the first measurement; then the distance over the start distance, clamped to 0..1.
  // A start distance of 0 or less (the object began at the goal, or the leniency swallows the
  // whole way) counts as the goal reached.
  float getProgress() override;
  // The point the moved object must reach: the target with every ignored axis taken from the
  // moved object itself.
  platform::vec3 getTargetPosition() const;
  // Distance left out of the ignored axes, minus the leniency; remembers the moved object's
  // position. 0 when either transform is missing.
  float getDistanceFromTarget();
  bool hasMeasuredStart() const { return measuredStart_; }

 protected:
  void start() override;

 private:
  platform::Sequence doSettleStartDistance();
  bool measuredStart_ = false;
};

}  // namespace game
