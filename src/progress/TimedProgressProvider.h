#pragma once
// Counts down a duration from its first frame; falls below 0 once the duration has passed.

#include "progress/ProgressProvider.h"

namespace game {

class TimedProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(TimedProgressProvider, ProgressProvider)
 public:
  float requiredDuration = 1.0f;
  float startTimestamp = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;
  // A non-positive duration counts as already elapsed (0) instead of dividing by zero.
  float getProgress() override;

 protected:
  void start() override;
};

}  // namespace game
