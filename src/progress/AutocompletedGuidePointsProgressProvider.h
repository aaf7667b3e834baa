#pragma once
// Reaches its goal when every listed guide point has been autocompleted.

#include <vector>

#include "platform/core/Ref.h"
#include "progress/CompositeProgressProvider.h"

namespace game {

class GuidePoint;

class AutocompletedGuidePointsProgressProvider : public CompositeProgressProvider {
  MARIONETTE_COMPONENT(AutocompletedGuidePointsProgressProvider, CompositeProgressProvider)
 public:
  std::vector<platform::Ref<GuidePoint>> guidePoints;

  void visitFields(platform::FieldVisitor& v) override;
  // 1 for an empty list (there is nothing to autocomplete, so nothing was reached).
  float getProgress() override;
};

}  // namespace game
