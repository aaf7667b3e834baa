/*
 * Watches a progress provider and ends the stage once its value falls below progressToFinish.
 * Start hands the provider to the progress manager, listens for touches and begins a periodic
 * check. That check and a lifted finger both lead to checkLevelCompletion, which starts a sequence
 * that tests the value again before advancing. Several such sequences may wait at once;
 * levelCompletionTriggered lets one of them through.
 */
#include "story/GuideCutScene.h"

#include "game/TransformUtils.h"
#include "guides/GuidePoint.h"
#include "input/InputManager.h"
#include "platform/core/Engine.h"
#include "progress/ConditionProgressProvider.h"
#include "progress/ProgressManager.h"
#include "progress/ProgressProvider.h"
#include "story/BlendShapeLevel.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(GuideCutScene)

void GuideCutScene::visitFields(FieldVisitor& v) {
  CutScene::visitFields(v);
  v("levelCompletionTriggered", levelCompletionTriggered);
  v("progressProvider", progressProvider);
  v("progressToFinish", progressToFinish);
  v("guidePointsToActivate", guidePointsToActivate);
  v("avoidDelayIfTouchUpAndProgressAchieved", avoidDelayIfTouchUpAndProgressAchieved);
  v("allowAdvanceByProgressProvider", allowAdvanceByProgressProvider);
  v("additionalCompletionCondition", additionalCompletionCondition);
}

void GuideCutScene::registerOperations(OperationBuilder<GuideCutScene>& b) {
  b.add("setAllowAdvanceByProgressProvider", &GuideCutScene::setAllowAdvanceByProgressProvider);
  b.add("checkLevelCompletion", &GuideCutScene::checkLevelCompletion);
}

bool GuideCutScene::canComplete() {
  ConditionProgressProvider* c = additionalCompletionCondition.get();
  // With no extra condition set, the stage counts as ready to complete.
  return !c || c->evaluateProgressCondition();
}

void GuideCutScene::awake() {
  CutScene::awake();
  for (const Ref<GuidePoint>& g : guidePointsToActivate) {
    if (GuidePoint* p = g.get()) p->sceneObject().setActive(true);
  }
}

void GuideCutScene::start() {
  if (ProgressManager* pm = TransformUtils::findInScene<ProgressManager>(engine(), 3, false)) {
    pm->setProgressProvider(progressProvider.get());
  }
  if (BlendShapeLevel* l = level.get()) {
    if (InputManager* im = l->inputManager.get()) {
      im->addTouchToggleListener(this, &GuideCutScene::handleTouchToggled);
      registeredInput_.reset(im);
    }
  }
  startSequence(doMonitor());
}

void GuideCutScene::onDisable() {
  // Uses the remembered manager, so the listener comes off the object it was added to even if the
  // level's inputManager has changed since.
  if (InputManager* im = registeredInput_.get()) {
    im->removeTouchToggleListener(this, &GuideCutScene::handleTouchToggled);
    registeredInput_.reset();
  }
  if (ProgressManager* pm = TransformUtils::findInScene<ProgressManager>(engine(), 3, false)) {
    pm->setProgressProvider(nullptr);
  }
}

Sequence GuideCutScene::doMonitor() {
  for (;;) {
    co_await seconds(MONITOR_PERIOD);
    co_await endOfFrame();
    checkLevelCompletion(true);
  }
}

void GuideCutScene::checkLevelCompletion(bool delayBeforeFinish) {
  if (levelCompletionTriggered) return;
  ProgressProvider* p = progressProvider.get();
  if (!p) return;
  // Lower progress is nearer the goal and the comparison is strict: with the default of 0.2, a
  // value of 0.19 passes and 0.2 does not.
  if (p->getProgress() < progressToFinish && canComplete()) {
    startSequence(doAdvanceCutSceneWithSuccess(delayBeforeFinish));
  }
}

Sequence GuideCutScene::doAdvanceCutSceneWithSuccess(bool delayBeforeFinish) {
  if (ProgressProvider* p = progressProvider.get(); p && delayBeforeFinish) {
    co_await seconds(p->delayBeforeFinish);
  }
  co_await endOfFrame();
  // During the wait another sequence may have advanced the stage, or the player may have left the
  // pose. Without the second look at the value, a goal reached for a moment would still end the
  // stage. While advancing is disallowed the flag stays unset, so a later check can still succeed.
  if (levelCompletionTriggered) co_return;
  ProgressProvider* p = progressProvider.get();
  if (p && p->getProgress() < progressToFinish && allowAdvanceByProgressProvider) {
    levelCompletionTriggered = true;
    advanceCutSceneByProgressProvider();
  }
}

void GuideCutScene::handleTouchToggled(bool touchDown) {
  if (!touchDown && avoidDelayIfTouchUpAndProgressAchieved) startSequence(doCheckAfterTouchUp());
}

Sequence GuideCutScene::doCheckAfterTouchUp() {
  co_await endOfFrame();
  checkLevelCompletion(false);
}

}  // namespace game
