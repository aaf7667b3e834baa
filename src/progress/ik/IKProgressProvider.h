#pragma once

#include <memory>
#include <vector>

#include "platform/core/Sequence.h"
#include "platform/ik/IKTypes.h"
#include "progress/ProgressProvider.h"
#include "progress/ik/IKBoneOrientationCache.h"
#include "progress/ik/OrientationProgress.h"

namespace game {

class ProgressCondition;

// How far a character's pose still is from a saved goal pose: the mean, over the measured
// effectors, of each bone's remaining distance to its saved position as a share of the distance
// it had when the stage began.
class IKProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(IKProgressProvider, ProgressProvider)
 public:
  // Found on the first frame: the first cache on this object or below it.
  platform::Ref<IKBoneOrientationCache> orientationCache;
  std::vector<platform::IKEffectorType> types;
  // One record per measured effector; empty until the initialisation has run.
  std::vector<std::shared_ptr<OrientationProgress>> orientationProgreses;
  platform::Ref<ProgressCondition> condition;
  float lastProgress = 0.0f;
  // Goals ride along with the character's body bone, so moving or turning the whole character
  // leaves the progress unchanged.
  bool measureOrientationRelativeToBody = false;
  platform::Ref<platform::Transform> bodyBoneTransform;
  platform::Ref<IKBoneOrientation> cachedBodyOrientation;
  bool autoAssignToParentCompositeProvider = false;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<IKProgressProvider>& b);

  float getProgress() override;
  // First record whose orientation is of that kind, or null.
  std::shared_ptr<OrientationProgress> findOrientationProgress(platform::IKEffectorType type) const;
  void autocomplete(float duration);

 protected:
  void awake() override;
  void start() override;

 private:
  platform::Sequence doInitialize();
  void initialize();
};

}  // namespace game
