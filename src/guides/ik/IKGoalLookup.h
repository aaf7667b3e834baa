#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace game {

class GuideCutScene;
class IKProgressProvider;
class ProgressProvider;

// Where IK guide points find the goals they hint toward: the progress provider of the first
// active IK stage of their level, and the IK providers at or below it.
class IKGoalLookup {
 public:
  // An IK stage: an IKCutScene or a type derived from it (they implement IKStage).
  static bool isIKCutScene(const GuideCutScene& cutScene);
  // The progress provider of the first active IK stage below the enclosing level (5 levels), or
  // nullptr when there is no level, no such stage or the stage has no provider.
  static ProgressProvider* findStageProvider(const platform::Transform& from);
  // Every active IKProgressProvider on the provider's object or below it (5 levels).
  static std::vector<IKProgressProvider*> collectIKProviders(const ProgressProvider& provider);
  // The provider measures accumulated movement rather than a pose.
  static bool isAccumulatedMovementProvider(const ProgressProvider& provider);
};

}  // namespace game
