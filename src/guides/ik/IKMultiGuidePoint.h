#pragma once

#include <memory>
#include <vector>

#include "guides/GuidePoint.h"
#include "platform/core/Sequence.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/tween/Ease.h"
#include "progress/ik/OrientationProgress.h"

namespace game {

// One control point that moves several effectors of a solver together, each keeping its offset
// from the centre of their bones (both hands on one object, hips and shoulders together).
class IKMultiGuidePoint : public GuidePoint {
  MARIONETTE_COMPONENT(IKMultiGuidePoint, GuidePoint)
 public:
  platform::Ref<platform::FullBodyBipedIK> ik;
  std::vector<platform::IKEffectorType> effectorTypes;
  std::vector<platform::vec3> offsets;
  float positionWeight = 1.0f;
  float rotationWeight = 0.0f;
  bool setRotationWeight = true;
  float maxEffectorToBoneDistance = 1.0f;
  bool snapToXAxis = false;
  bool snapToZAxis = false;
  bool ignoreAxisX = false;
  bool ignoreAxisY = false;
  platform::vec3 originalPosition{0.0f};
  float boundaryRadius = 0.0f;
  bool snapEffectorOrientationToAnimation = true;
  platform::Ease progressEase = platform::Ease::Linear;
  // One inner list per (effector kind, provider) pair, each with at most one record.
  std::vector<std::vector<std::shared_ptr<OrientationProgress>>> orientationProgresses;

  void visitFields(platform::FieldVisitor& v) override;

  // The solver's effectors for `effectorTypes`, in order.
  std::vector<platform::IKEffector*> effectors() const;

  float getGuidePointSpriteScaleForProgress(float progress) override;
  float getProgress() override;
  bool autocomplete(float duration) override;
  platform::vec3 snapToBounds(platform::vec3 p) override;
  void handleTouchMoved(platform::vec3 worldPosition, platform::vec3 touchDelta) override;

  void syncControlPointWithEffector();

 protected:
  void start() override;
  void fixedUpdate() override;
  void update() override;

 private:
  platform::Sequence doSettle();
  platform::Sequence doLookUpGoals();
  platform::Sequence doLeashCheck(size_t index, platform::vec3 offset);
  void syncEffectors();
};

}  // namespace game
