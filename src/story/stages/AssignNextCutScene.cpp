/*
 * Points the previous stage's `next` at another stage, `delay` seconds after being enabled, unless
 * a required feature is off.
 */
#include "story/stages/AssignNextCutScene.h"

#include "game/FeatureFlags.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AssignNextCutScene)

void AssignNextCutScene::onEnable() {
  // A missing FeatureFlags instance counts as the feature being off.
  const bool featureOn = FeatureFlags::Instance && FeatureFlags::Instance->dynamicCutSceneSkip;
  if (!requireDynamicCutSceneSkipFeature || featureOn) startSequence(doAssign());
}

platform::Sequence AssignNextCutScene::doAssign() {
  co_await platform::seconds(delay);
  if (CutScene* p = previous.get()) p->next = next;
}

}  // namespace game
