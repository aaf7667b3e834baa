/*
 * Runs the end of a blend-shape stage. Reaching the goal either goes to the base class or, with a
 * continue button on the stage, starts two coroutines: one polls the guide points, the other
 * offers the button after a pause. The polling ends in advanceCutScene(), where the `advanced`
 * flag keeps the listeners and the hand-over from running twice.
 */
#include "story/stages/BlendShapeCutScene.h"

#include "game/TransformUtils.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "story/BlendShapeLevel.h"
#include "story/stages/ShowContinueButtonWithDelay.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(BlendShapeCutScene)

void BlendShapeCutScene::visitFields(FieldVisitor& v) {
  GuideCutScene::visitFields(v);
  v("disableGuidePointsOnCompletion", disableGuidePointsOnCompletion);
  v("advanced", advanced);
  v("advanceListeners", advanceListeners);
  v("showContinueButtonWhenProgressAchieved", showContinueButtonWhenProgressAchieved);
  v("delayBeforeAdvance", delayBeforeAdvance);
}

void BlendShapeCutScene::advanceCutSceneByProgressProvider() {
  auto* button =
      TransformUtils::find<ShowContinueButtonWithDelay>(&transform(), BUTTON_SEARCH_DEPTH, false);
  // With no button to offer, or on an inactive object, the base handling takes over.
  if (!showContinueButtonWhenProgressAchieved || !button || !sceneObject().activeInHierarchy()) {
    GuideCutScene::advanceCutSceneByProgressProvider();
    return;
  }
  startSequence(doWaitForFullCompletion());
  startSequence(doOfferContinueButton());
}

Sequence BlendShapeCutScene::doWaitForFullCompletion() {
  std::vector<Ref<BlendShapeGuidePoint>> points;
  if (level) {
    std::vector<BlendShapeGuidePoint*> found;
    TransformUtils::findAll<BlendShapeGuidePoint>(&level->transform(), found, SEARCH_DEPTH, false);
    for (auto* p : found) points.emplace_back(p);
  }
  while (true) {
    co_await seconds(COMPLETION_CHECK_PERIOD);
    bool all = true;
    // A point that no longer exists counts as complete. An empty list does too, so the stage then
    // advances at the first check, after 0.5 seconds.
    for (auto& p : points) all = all && (!p || p->autocompleted);
    if (all) {
      advanceCutScene();
      co_return;
    }
  }
}

Sequence BlendShapeCutScene::doOfferContinueButton() {
  co_await seconds(OFFER_BUTTON_DELAY);
  // Searched for again, because the button found before the two-second wait may be gone.
  if (auto* b = TransformUtils::find<ShowContinueButtonWithDelay>(&transform(), BUTTON_SEARCH_DEPTH,
                                                                  false)) {
    b->showButton(ContinueButtonType::Continue);
  }
}

void BlendShapeCutScene::advanceCutScene() {
  if (advanced) return;
  // Set before the listeners run, so a listener that asks for another advance is turned away
  // above.
  advanced = true;
  if (sceneObject().activeInHierarchy()) {
    startSequence(doAdvance());
  } else {
    // An inactive stage skips the delay and leaves the guide points as they are.
    advanceListeners.invoke();
    CutScene::advanceCutScene();
  }
}

Sequence BlendShapeCutScene::doAdvance() {
  advanceListeners.invoke();
  if (disableGuidePointsOnCompletion && level) {
    std::vector<BlendShapeGuidePoint*> points;
    TransformUtils::findAll<BlendShapeGuidePoint>(&level->transform(), points, SEARCH_DEPTH, false);
    for (auto* p : points) p->sceneObject().setActive(false);
  }
  co_await seconds(delayBeforeAdvance);
  CutScene::advanceCutScene();
}

}  // namespace game
