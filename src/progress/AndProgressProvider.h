#pragma once
// The mean of its children: every goal counts equally.

#include "progress/CompositeProgressProvider.h"

namespace game {

class AndProgressProvider : public CompositeProgressProvider {
  MARIONETTE_COMPONENT(AndProgressProvider, CompositeProgressProvider)
 public:
  float lastProgress = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;
  // 1 with no children (lastProgress is then left alone).
  float getProgress() override;
};

}  // namespace game
