#pragma once
// The closest child decides, minus a leniency.

#include "progress/CompositeProgressProvider.h"

namespace game {

class OrProgressProvider : public CompositeProgressProvider {
  MARIONETTE_COMPONENT(OrProgressProvider, CompositeProgressProvider)
 public:
  float leniency = 0.1f;

  void visitFields(platform::FieldVisitor& v) override;
  float getProgress() override;
};

}  // namespace game
