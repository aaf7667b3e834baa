/*
 * Moves a story level from one stage to the next. Awake finds the level above, and enabling the
 * stage reports it there as the current one. Advancing switches this object off, then the next one
 * on, which reports itself in turn.
 */
#include "story/CutScene.h"

#include "game/TransformUtils.h"
#include "platform/core/Engine.h"
#include "story/BlendShapeLevel.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(CutScene)

void CutScene::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("level", level);
  v("next", next);
}

void CutScene::registerOperations(OperationBuilder<CutScene>& b) {
  b.add("advanceCutScene", &CutScene::advanceCutScene);
  b.add("advanceCutSceneByProgressProvider", &CutScene::advanceCutSceneByProgressProvider);
  b.add("advanceCutSceneByContinueButton", &CutScene::advanceCutSceneByContinueButton);
}

void CutScene::awake() {
  level.reset(TransformUtils::findParent<BlendShapeLevel>(&transform(), true));
}

void CutScene::onEnable() {
  if (BlendShapeLevel* l = level.get()) l->handleCutSceneEnabled(this);
}

void CutScene::advanceCutScene() {
  SceneObject& own = sceneObject();
  // A stage that is already inactive does nothing, so a second trigger cannot switch `next` on
  // again after that stage has itself ended.
  if (!own.activeSelf()) return;
  own.setActive(false);
  if (BlendShapeLevel* l = level.get()) l->handleCutSceneDisabled(this);
  // The chain in every level ends with a stage that never advances; a stage without a next one
  // simply ends.
  if (CutScene* n = next.get()) n->sceneObject().setActive(true);
}

void CutScene::advanceCutSceneByProgressProvider() { advanceCutScene(); }

void CutScene::advanceCutSceneByContinueButton() { advanceCutScene(); }

}  // namespace game
