#pragma once
// A provider that is either at its goal (0) or not (1), decided by a condition.

#include "progress/ProgressProvider.h"

namespace game {

class ConditionProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(ConditionProgressProvider, ProgressProvider)
 public:
  float getProgress() override { return evaluateProgressCondition() ? 0.0f : 1.0f; }
  virtual bool evaluateProgressCondition() = 0;
};

}  // namespace game
