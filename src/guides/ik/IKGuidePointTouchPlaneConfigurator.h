#pragma once

#include "game/Generator.h"
#include "progress/ik/IKBoneOrientationCache.h"

namespace game {

// Authoring action: turns each IK guide point below it so that its touch plane runs from the
// limb's pose in `sourcePose` toward its pose in `targetPose`.
class IKGuidePointTouchPlaneConfigurator : public Generator {
  MARIONETTE_COMPONENT(IKGuidePointTouchPlaneConfigurator, Generator)
 public:
  IKGuidePointTouchPlaneConfigurator() { clearOnGenerate = true; }

  platform::Ref<IKBoneOrientationCache> sourcePose;
  platform::Ref<IKBoneOrientationCache> targetPose;
  // Fixed: turns the look direction into the plane's normal.
  const platform::vec3 angleOffset{0.0f, -90.0f, 0.0f};

  void visitFields(platform::FieldVisitor& v) override;
  void generate() override;
  void clearGenerated() override {}
};

}  // namespace game
