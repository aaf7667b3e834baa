/*
 * Ends an IK stage in a fixed order: listeners, autosolve, solvers and puppets off, guide points
 * off, then the base hand-over. advanceCutScene() turns repeats away and starts the coroutine. The
 * continue-button entry records how the advance was asked for, and doCompletion() reads that to
 * choose the autosolve duration.
 */
#include "story/stages/IKCutScene.h"

#include "game/TransformUtils.h"
#include "guides/ik/IKGuidePoint.h"
#include "guides/ik/IKMultiGuidePoint.h"
#include "platform/anim/Animator.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ragdoll/Puppet.h"
#include "story/BlendShapeLevel.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::IKCutScene)

void IKCutScene::visitFields(platform::FieldVisitor& v) {
  GuideCutScene::visitFields(v);
  v("disableIKOnCompletion", disableIKOnCompletion);
  v("disableGuidePointsOnCompletion", disableGuidePointsOnCompletion);
  v("autosolveOnCompletion", autosolveOnCompletion);
  v("advanced", advanced);
  v("advancedByContinueButton", advancedByContinueButton);
  v("advanceListeners", advanceListeners);
  v("disableAdvancement", disableAdvancement);
}

void IKCutScene::registerOperations(platform::OperationBuilder<IKCutScene>& b) {
  b.add("setDisableAdvancement", &IKCutScene::setDisableAdvancement);
}

void IKCutScene::advanceCutScene() {
  // A request made while advancement is disabled is dropped, not queued. `advanced` stays false,
  // so a later request can still succeed.
  if (advanced || disableAdvancement) return;
  advanced = true;
  advanceListeners.invoke();
  if (sceneObject().activeInHierarchy()) {
    startSequence(doCompletion());
  } else {
    // An inactive stage hands over directly, with no autosolve and nothing switched off.
    CutScene::advanceCutScene();
  }
}

void IKCutScene::advanceCutSceneByContinueButton() {
  // Set before the base call, since that can lead to doCompletion(), which reads it.
  advancedByContinueButton = true;
  GuideCutScene::advanceCutSceneByContinueButton();
}

platform::Sequence IKCutScene::doCompletion() {
  platform::Transform* root = level ? &level->transform() : nullptr;
  if (autosolveOnCompletion && root) {
    // 1.5 seconds after a continue press, 0.5 otherwise.
    const float duration =
        advancedByContinueButton ? CONTINUE_AUTOSOLVE_DURATION : AUTOSOLVE_DURATION;
    bool anyStarted = false;
    std::vector<IKGuidePoint*> points;
    TransformUtils::findAll<IKGuidePoint>(root, points, SEARCH_DEPTH, false);
    // The call stands left of the || so that it runs for each point. The other way round, the
    // first point to start would keep the rest from being asked.
    for (IKGuidePoint* p : points) anyStarted = p->autocomplete(duration) || anyStarted;
    std::vector<IKMultiGuidePoint*> multi;
    TransformUtils::findAll<IKMultiGuidePoint>(root, multi, SEARCH_DEPTH, false);
    for (IKMultiGuidePoint* p : multi) anyStarted = p->autocomplete(duration) || anyStarted;
    // If no point started, the stage goes on without waiting.
    if (anyStarted) co_await platform::seconds(duration);
    // The level may have gone during the wait; a null root then skips both blocks below.
    root = level ? &level->transform() : nullptr;
  }
  if (disableIKOnCompletion && root) {
    std::vector<platform::FullBodyBipedIK*> solvers;
    TransformUtils::findAll<platform::FullBodyBipedIK>(root, solvers, SEARCH_DEPTH, false);
    for (auto* s : solvers) {
      s->setEnabled(false);
      // The puppet holds the pose it was brought into: its clip would otherwise take it back.
      if (auto* animator = s->sceneObject().getComponent<platform::Animator>()) {
        animator->setEnabled(false);
      }
    }
    std::vector<platform::Puppet*> puppets;
    TransformUtils::findAll<platform::Puppet>(root, puppets, SEARCH_DEPTH, false);
    for (auto* p : puppets) p->setEnabled(false);
  }
  if (disableGuidePointsOnCompletion && root) {
    std::vector<IKGuidePoint*> points;
    TransformUtils::findAll<IKGuidePoint>(root, points, SEARCH_DEPTH, false);
    for (IKGuidePoint* p : points) p->sceneObject().setActive(false);
    std::vector<IKMultiGuidePoint*> multi;
    TransformUtils::findAll<IKMultiGuidePoint>(root, multi, SEARCH_DEPTH, false);
    for (IKMultiGuidePoint* p : multi) p->sceneObject().setActive(false);
  }
  CutScene::advanceCutScene();
}

}  // namespace game
