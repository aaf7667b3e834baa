#pragma once
// Paint a surface: the goal is a number of painted texels, as a change counter sees them.

#include "platform/core/Ref.h"
#include "progress/ProgressProvider.h"

namespace platform {
class PaintChangeCounter;
}

namespace game {

class PaintChannelProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(PaintChannelProgressProvider, ProgressProvider)
 public:
  platform::Ref<platform::PaintChangeCounter> counter;
  int targetCount = 0;
  // The painted fraction, 0..1 (not the value returned).
  float lastProgress = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;
  // 1 - painted fraction. 1 without a counter; a target of 0 or less is reached at once.
  float getProgress() override;
};

}  // namespace game
