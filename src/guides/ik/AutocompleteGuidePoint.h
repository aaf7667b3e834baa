#pragma once

#include "guides/GuidePoint.h"
#include "platform/core/Sequence.h"

namespace game {

// Solves a guide point by itself shortly after being enabled, for scripted story moments.
class AutocompleteGuidePoint : public platform::Component {
  MARIONETTE_COMPONENT(AutocompleteGuidePoint, platform::Component)
 public:
  platform::Ref<GuidePoint> guidePoint;
  float duration = 1.0f;
  bool afterShortDelay = true;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;

 private:
  platform::Sequence doAutocomplete();
};

}  // namespace game
