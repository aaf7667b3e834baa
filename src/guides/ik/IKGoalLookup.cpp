#include "guides/ik/IKGoalLookup.h"

#include "game/Level.h"
#include "game/TransformUtils.h"
#include "platform/core/TypeRegistry.h"
#include "progress/ik/IKProgressProvider.h"
#include "story/GuideCutScene.h"

namespace game {

using namespace platform;

namespace {
constexpr const char* IK_CUT_SCENE_TYPE = "IKCutScene";
constexpr const char* ACCUMULATED_MOVEMENT_TYPE = "AccumulatedMovementProgressProvider";
}  // namespace

// By name: the stage types live in a library above this one.
bool IKGoalLookup::isIKCutScene(const GuideCutScene& cutScene) {
  return TypeRegistry::global().isSubtype(cutScene.typeName(), IK_CUT_SCENE_TYPE);
}

ProgressProvider* IKGoalLookup::findStageProvider(const Transform& from) {
  Level* level = TransformUtils::findLevelParent(&from);
  if (!level) return nullptr;
  std::vector<GuideCutScene*> stages;
  TransformUtils::findAll<GuideCutScene>(&level->transform(), stages, 5, false);
  for (GuideCutScene* stage : stages) {
    if (!isIKCutScene(*stage)) continue;
    return stage->progressProvider.get();
  }
  return nullptr;
}

std::vector<IKProgressProvider*> IKGoalLookup::collectIKProviders(
    const ProgressProvider& provider) {
  std::vector<IKProgressProvider*> out;
  TransformUtils::findAll<IKProgressProvider>(&provider.transform(), out, 5, false);
  return out;
}

bool IKGoalLookup::isAccumulatedMovementProvider(const ProgressProvider& provider) {
  return TypeRegistry::global().isSubtype(provider.typeName(), ACCUMULATED_MOVEMENT_TYPE);
}

}  // namespace game
