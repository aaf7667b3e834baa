#pragma once

#include <vector>

#include "guides/ik/IKGuidePoint.h"

namespace game {

// Resets the listed IK guide points each time it is enabled.
class ResetIKGuidePoints : public platform::Component {
  MARIONETTE_COMPONENT(ResetIKGuidePoints, platform::Component)
 public:
  std::vector<platform::Ref<IKGuidePoint>> guidePoints;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

}  // namespace game
