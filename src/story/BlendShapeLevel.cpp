/*
 * Keeps a story level's guide points, current stage and finish state, and passes stage changes on
 * to the gameplay screen. Creation finds the input manager and the guide points and holds the
 * characters' solvers at zero weight for two frames. A stage that is enabled reports here, which
 * refreshes the screen's markers and the point list. A press that touches several guide points is
 * narrowed down to one of them after the next physics step.
 */
#include "story/BlendShapeLevel.h"

#include "camera/CameraMultiTarget.h"
#include "game/GameSounds.h"
#include "game/TransformUtils.h"
#include "guides/GuidePoint.h"
#include "input/CreationSearch.h"
#include "input/InputManager.h"
#include "platform/core/Engine.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/render/Camera.h"
#include "story/BlendShapeHud.h"
#include "story/CutScene.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(BlendShapeLevel)

void BlendShapeLevel::visitFields(FieldVisitor& v) {
  Level::visitFields(v);
  v("guidePoints", guidePoints);
  v("title", title);
  v("cancelOverlappingGuide", cancelOverlappingGuide);
  v("currentCutScene", currentCutScene);
  v("transitioningToFinish", transitioningToFinish);
  v("inputManager", inputManager);
}

void BlendShapeLevel::registerOperations(OperationBuilder<BlendShapeLevel>& b) {
  b.add("setTransitioningToFinish", &BlendShapeLevel::setTransitioningToFinish);
  b.add("setCancelOverlappingTouches", &BlendShapeLevel::setCancelOverlappingTouches);
  b.add("updateGuidePoints", &BlendShapeLevel::updateGuidePoints);
}

void BlendShapeLevel::collectGuidePoints(int depth) {
  std::vector<GuidePoint*> found;
  CreationSearch::findAll<GuidePoint>(sceneObject(), found, depth);
  // Replaces the list instead of adding to it, so repeated searches leave no duplicates.
  guidePoints.assign(found.begin(), found.end());
}

void BlendShapeLevel::awake() {
  Level::awake();
  inputManager.reset(InputManager::findForLevel(*this));
  if (InputManager* im = inputManager.get()) {
    im->addTouchToggleListener(this, &BlendShapeLevel::handleTouchDown);
  }
  collectGuidePoints(10);
  // The characters' solvers stay out of play for the level's first two frames.
  std::vector<FullBodyBipedIK*> solvers;
  CreationSearch::findAll<FullBodyBipedIK>(sceneObject(), solvers, 8);
  for (FullBodyBipedIK* ik : solvers) {
    // The weight has to be read before it is zeroed below; read afterwards it would be 0, and the
    // restoring sequence would leave the solver without effect.
    const float weight = ik->solver.IKPositionWeight;
    startSequence(doRestoreIKWeight(Ref<Component>(ik), weight));
    ik->solver.IKPositionWeight = 0.0f;
  }
}

Sequence BlendShapeLevel::doRestoreIKWeight(Ref<Component> ik, float weight) {
  co_await nextFrame();
  co_await nextFrame();
  // Looked up again after the wait, so a reference that no longer yields a solver is skipped.
  if (auto* solver = dynamic_cast<FullBodyBipedIK*>(ik.get()))
    solver->solver.IKPositionWeight = weight;
}

void BlendShapeLevel::start() {
  Level::start();
  // A second search, made only when creation found none, picks up points added before the first
  // frame.
  if (guidePoints.empty()) collectGuidePoints(10);
  GameSounds::resetPlacementSoundCounter(engine());
}

void BlendShapeLevel::onDisable() {
  Level::onDisable();
  Camera* main = Camera::main(engine());
  if (!main) return;
  if (auto* cmt = TransformUtils::find<CameraMultiTarget>(&main->transform(), 1, false)) {
    cmt->ClearTargets();
  }
}

void BlendShapeLevel::handleCutSceneEnabled(CutScene* cutScene) {
  currentCutScene.reset(cutScene);
  updateGuidePoints();
}

void BlendShapeLevel::handleCutSceneDisabled(CutScene*) {}

void BlendShapeLevel::updateGuidePoints() {
  if (BlendShapeHud* hud = TransformUtils::findInScene<BlendShapeHud>(engine(), 2, false)) {
    hud->updateGuidePoints(this);
  }
  collectGuidePoints(15);
}

void BlendShapeLevel::hideContinueControls() {
  if (BlendShapeHud* hud = TransformUtils::findInScene<BlendShapeHud>(engine(), 3, false)) {
    hud->hideContinueButton();
  }
}

void BlendShapeLevel::handleFinished() {
  Level::handleFinished();
  hideContinueControls();
}

void BlendShapeLevel::setTransitioningToFinish(bool b) {
  transitioningToFinish = b;
  // Once b is true, isFinished() answers true although `finished` may still be unset, so the
  // button is hidden here without waiting for handleFinished().
  if (b && !finished) hideContinueControls();
}

void BlendShapeLevel::handleTouchDown(bool touchDown) {
  if (touchDown && cancelOverlappingGuide) startSequence(doCancelOverlappingTouches());
}

// Finds the nearest touched point in one pass: a nearer one cancels the best so far, any other is
// cancelled itself. With distances 5, 3 and 4 in list order, the 3 cancels the 5, then the 4 is
// cancelled and the 3 keeps the touch. On a tie the earlier point stays.
Sequence BlendShapeLevel::doCancelOverlappingTouches() {
  co_await nextPhysicsStep();
  GuidePoint* best = nullptr;
  float bestDistance = 0.0f;
  // The loop walks a copy, so its iterators stay valid even if cancelling a touch leads to the
  // list being collected anew.
  const auto points = guidePoints;
  for (const Ref<GuidePoint>& ref : points) {
    GuidePoint* g = ref.get();
    if (!g || !g->isTouchDown) continue;
    if (!best) {
      best = g;
      bestDistance = g->getTouchDistanceToControlPoint();
      continue;
    }
    const float d = g->getTouchDistanceToControlPoint();
    if (d < bestDistance) {
      best->cancelTouch();
      best = g;
      bestDistance = d;
    } else {
      g->cancelTouch();
    }
  }
}

}  // namespace game
