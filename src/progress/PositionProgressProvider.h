#pragma once
// Measures how far an object still is from a target position, relative to where it started
// (measured on creation).

#include "platform/core/Ref.h"
#include "progress/ProgressProvider.h"

namespace platform {
class Transform;
}

namespace game {

class PositionProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(PositionProgressProvider, ProgressProvider)
 public:
  platform::Ref<platform::Transform> movedObject;
  platform::vec3 targetPosition{0.0f};
  float startDistance = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;
  // Distance now over the start distance, unclamped; 1 without a moved object.
  float getProgress() override;
  // Takes the current distance as the start one.
  void measureStart();

 protected:
  void start() override;
};

}  // namespace game
