#pragma once
// Keep an object moving: every read adds the distance it moved since the previous one, and the
// goal is a total distance travelled, whichever way.

#include "platform/core/Ref.h"
#include "progress/ProgressProvider.h"

namespace platform {
class Transform;
}

namespace game {

class AccumulatedMovementProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(AccumulatedMovementProgressProvider, ProgressProvider)
 public:
  platform::Ref<platform::Transform> movedTransform;
  float requiredDistance = 0.0f;
  float accumulatedDistance = 0.0f;
  platform::vec3 lastPosition{0.0f};

  void visitFields(platform::FieldVisitor& v) override;

  // 1 - accumulated / required, unclamped; 1 when nothing is required.
  float getProgress() override;

 protected:
  void start() override;

 private:
  bool hasLastPosition_ = false;
};

}  // namespace game
