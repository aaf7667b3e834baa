/*
 * Runs the base handling of a press, then advances the enclosing level's current stage from a
 * coroutine one frame later.
 */
#include "story/stages/AdvanceIKCutSceneContinueButtonBehavior.h"

#include "game/TransformUtils.h"
#include "story/BlendShapeLevel.h"
#include "story/CutScene.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AdvanceIKCutSceneContinueButtonBehavior)

void AdvanceIKCutSceneContinueButtonBehavior::handleButtonClicked(platform::Button* button) {
  ContinueButtonBehavior::handleButtonClicked(button);
  // An object that the base call left inactive starts no sequence, and the stage stays where it
  // is.
  if (sceneObject().activeInHierarchy()) startSequence(doAdvance());
}

platform::Sequence AdvanceIKCutSceneContinueButtonBehavior::doAdvance() {
  co_await platform::nextFrame();
  // Outside a level there is no stage to advance.
  Level* parent = TransformUtils::findLevelParent(&transform());
  if (!parent) co_return;
  // A level of another type gives null here, and the press goes no further.
  auto* level = dynamic_cast<BlendShapeLevel*>(parent);
  if (level && level->currentCutScene) level->currentCutScene->advanceCutSceneByContinueButton();
}

}  // namespace game
