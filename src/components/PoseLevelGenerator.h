#pragma once
// Authoring aid for posing levels: freezes a character's animator on a named pose so a goal can
// be read off it. Its generation step has no work yet beyond waiting a frame in play.

#include <string>
#include <vector>

#include "game/Generator.h"
#include "guides/ik/IKGuidePoint.h"
#include "platform/ik/FullBodyBipedSolver.h"

namespace platform {
class Animator;
}

namespace game {

class PoseLevelGenerator : public Generator {
  MARIONETTE_COMPONENT(PoseLevelGenerator, Generator)
 public:
  std::vector<platform::Ref<IKGuidePoint>> templateGuidePoints;
  float originalPoseNormalizedTime = 0.0f;
  std::string originalPose;
  std::string targetPose;
  std::vector<platform::IKEffectorType> types;
  platform::vec3 originalPositionOffset{0.0f};
  bool fadeOutIKOnCompletion = true;
  bool fadeOrientation = false;

  void generate() override;
  void clearGenerated() override {}
  // Plays `poseName` on layer 0 at `normalizedTime` of its length and freezes it there.
  void setAnimatorPose(platform::Animator& animator, const std::string& poseName,
                       float normalizedTime);

  void visitFields(platform::FieldVisitor& v) override {
    Generator::visitFields(v);
    v("templateGuidePoints", templateGuidePoints);
    v("originalPoseNormalizedTime", originalPoseNormalizedTime);
    v("originalPose", originalPose);
    v("targetPose", targetPose);
    v("types", types);
    v("originalPositionOffset", originalPositionOffset);
    v("fadeOutIKOnCompletion", fadeOutIKOnCompletion);
    v("fadeOrientation", fadeOrientation);
  }
};

}  // namespace game
