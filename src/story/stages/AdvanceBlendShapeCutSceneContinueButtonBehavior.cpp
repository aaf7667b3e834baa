/*
 * Answers a press on the continue button of a blend-shape stage. The base class handles the button
 * itself, then a coroutine completes the blend-shape guide points of the enclosing level, waits
 * half a second and moves the level's current stage on.
 */
#include "story/stages/AdvanceBlendShapeCutSceneContinueButtonBehavior.h"

#include "game/TransformUtils.h"
#include "guides/GuidePoint.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "story/BlendShapeLevel.h"
#include "story/CutScene.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AdvanceBlendShapeCutSceneContinueButtonBehavior)

void AdvanceBlendShapeCutSceneContinueButtonBehavior::handleButtonClicked(
    platform::Button* button) {
  ContinueButtonBehavior::handleButtonClicked(button);
  // The base call has just deactivated the button's object; if this component sits under it, no
  // sequence is started.
  if (sceneObject().activeInHierarchy()) startSequence(doAutocompleteAndAdvance());
}

platform::Sequence AdvanceBlendShapeCutSceneContinueButtonBehavior::doAutocompleteAndAdvance() {
  auto* level = dynamic_cast<BlendShapeLevel*>(TransformUtils::findLevelParent(&transform()));
  if (autocomplete) {
    if (level) {
      std::vector<GuidePoint*> points;
      TransformUtils::findAll<GuidePoint>(&level->transform(), points, 10, false);
      for (GuidePoint* p : points) {
        if (!dynamic_cast<BlendShapeGuidePoint*>(p)) continue;
        hideAllGuidePointSprites();
        p->autocomplete(0.25f);
      }
    }
    // The level may go away during the wait, so the raw pointer is read again from a Ref
    // afterwards.
    platform::Ref<BlendShapeLevel> keep(level);
    co_await platform::seconds(0.5f);
    level = keep.get();
  }
  if (level && level->currentCutScene) level->currentCutScene->advanceCutSceneByContinueButton();
}

}  // namespace game
