/*
 * Runs the base handling of a press, then waits one frame in a coroutine and advances the current
 * stage of the enclosing blend-shape level.
 */
#include "story/stages/AdvanceCutSceneContinueButtonBehavior.h"

#include "game/TransformUtils.h"
#include "story/BlendShapeLevel.h"
#include "story/CutScene.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AdvanceCutSceneContinueButtonBehavior)

void AdvanceCutSceneContinueButtonBehavior::handleButtonClicked(platform::Button* button) {
  ContinueButtonBehavior::handleButtonClicked(button);
  if (sceneObject().activeInHierarchy()) startSequence(doAdvance());
}

platform::Sequence AdvanceCutSceneContinueButtonBehavior::doAdvance() {
  co_await platform::nextFrame();
  // Looked up after the wait, so the stage that is current by then is the one advanced.
  auto* level = dynamic_cast<BlendShapeLevel*>(TransformUtils::findLevelParent(&transform()));
  if (level && level->currentCutScene) level->currentCutScene->advanceCutSceneByContinueButton();
}

}  // namespace game
