/*
 * Searches the object tree from a guide point up to its level, down to an IK stage, and from that
 * stage's provider down to the IK providers. Kinds are told apart by dynamic_cast, so derived
 * types count too. Nothing is cached, so a caller sees the tree as it is at that moment.
 */
#include "guides/ik/IKGoalLookup.h"

#include "game/Level.h"
#include "game/TransformUtils.h"
#include "guides/ik/IKStage.h"
#include "progress/AccumulatedMovementProgressProvider.h"
#include "progress/ik/IKProgressProvider.h"
#include "story/GuideCutScene.h"

namespace game {

using namespace platform;

bool IKGoalLookup::isIKCutScene(const GuideCutScene& cutScene) {
  return dynamic_cast<const IKStage*>(&cutScene) != nullptr;
}

ProgressProvider* IKGoalLookup::findStageProvider(const Transform& from) {
  Level* level = TransformUtils::findLevelParent(&from);
  if (!level) return nullptr;
  std::vector<GuideCutScene*> stages;
  TransformUtils::findAll<GuideCutScene>(&level->transform(), stages, 5, false);
  for (GuideCutScene* stage : stages) {
    if (!isIKCutScene(*stage)) continue;
    // The first IK stage settles the search even when its provider is null; later stages are not
    // tried.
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
  return dynamic_cast<const AccumulatedMovementProgressProvider*>(&provider) != nullptr;
}

}  // namespace game
