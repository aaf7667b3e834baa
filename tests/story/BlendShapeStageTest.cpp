/*
 * Plays a story whose first stage is solved by moving a control point until a blend shape reaches
 * its goal weight, and checks how that stage ends. build() wires face, guide point, line and goal
 * under an inactive level and then activates it; the tests move the control point and step the
 * engine at 60 frames a second. Without a continue button the stage hands over by itself, and with
 * one it holds until the point is completed.
 */
#include <gtest/gtest.h>

#include "guides/blendshape/BlendShapeGuideLine.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"
#include "progress/blendshape/BlendShapeProgress.h"
#include "story/BlendShapeLevel.h"
#include "story/stages/BlendShapeCutScene.h"
#include "story/stages/ShowContinueButtonWithDelay.h"

using namespace platform;
using namespace game;

namespace {

// A story of one blend-shape stage whose goal is a full smile on a one-vertex face, then a plain
// stage.
class BlendShapeStageTest : public ::testing::Test {
 protected:
  static constexpr float FRAME = 1.0f / 60.0f;
  void build(bool continueButton) {
    levelObject = engine.createObject("Level");
    levelObject->setActive(false);
    levelObject->addComponent<BlendShapeLevel>();
    auto asset = std::make_shared<MeshAsset>();
    asset->mesh.positions = {vec3(0.0f)};
    asset->mesh.normals = {vec3(0.0f, 0.0f, -1.0f)};
    asset->mesh.blendShapes.push_back(BlendShape{"smile", {0}, {{0, 1, 0}}, {}});
    face = engine.createObject("Face", levelObject)->addComponent<SkinnedMeshRenderer>();
    face->setSharedMesh(asset);
    // The weight set before activation is the goal: after the start the face is back at 0, and
    // solving it brings 100 again.
    face->setBlendShapeWeight(0, 100.0f);
    SceneObject* s1 = engine.createObject("Stage 1", levelObject);
    stage = s1->addComponent<BlendShapeCutScene>();
    SceneObject* g = engine.createObject("Mouth", s1);
    point = g->addComponent<BlendShapeGuidePoint>();
    point->controlPoint.reset(&engine.createObject("Control", g)->transform());
    auto* line = engine.createObject("Line", g)->addComponent<BlendShapeGuideLine>();
    line->skinnedMeshRenderer.reset(face);
    line->positionBlendShapeName = "smile";
    auto* provider = engine.createObject("Goal", s1)->addComponent<BlendShapeProgressProvider>();
    provider->delayBeforeFinish = 0.0f;
    stage->progressProvider.reset(provider);
    if (continueButton)
      engine.createObject("Button", s1)->addComponent<ShowContinueButtonWithDelay>();
    stage->advanceListeners.addListener([this] { ++advances; });
    SceneObject* s2 = engine.createObject("Stage 2", levelObject);
    // Stage 2 starts switched off, so finding it active later shows that stage 1 handed over.
    s2->setActive(false);
    stage->next.reset(s2->addComponent<CutScene>());
    levelObject->setActive(true);
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) engine.step(FRAME);
  }
  Engine engine{EngineConfig{.consoleLog = false}};
  // Built from engine, so it must be declared after it.
  TweenManager tweens{engine};
  SceneObject* levelObject = nullptr;
  SkinnedMeshRenderer* face = nullptr;
  BlendShapeCutScene* stage = nullptr;
  BlendShapeGuidePoint* point = nullptr;
  int advances = 0;
};

TEST_F(BlendShapeStageTest, ReachingTheGoalHidesThePointsThenHandsOver) {
  build(false);
  step(10);
  EXPECT_EQ(face->getBlendShapeWeight(0), 0.0f);  // neutral at the start
  point->controlPoint->setPosition(vec3(0.5f, 0.0f, 0.0f));
  step(30);  // a monitor period and the confirmation
  EXPECT_EQ(advances, 1);
  EXPECT_FALSE(point->sceneObject().activeSelf());
  EXPECT_NEAR(face->getBlendShapeWeight(0), 100.0f, 1e-3f);  // the solved face stays
  EXPECT_TRUE(stage->sceneObject().activeSelf());  // the short pause before the next stage
  step(40);
  EXPECT_FALSE(stage->sceneObject().activeSelf());
  EXPECT_TRUE(stage->next->sceneObject().activeSelf());
  // The stage is already over, so another request must not notify the listeners again.
  stage->advanceCutScene();
  EXPECT_EQ(advances, 1);
}

TEST_F(BlendShapeStageTest, WithAContinueButtonTheStageWaitsForEveryPointToComplete) {
  build(true);
  step(10);
  point->controlPoint->setPosition(vec3(0.5f, 0.0f, 0.0f));
  // Two seconds, four times what the stage without a button needed, so the missing advance is not
  // just a late one.
  step(120);
  EXPECT_TRUE(stage->levelCompletionTriggered);
  EXPECT_EQ(advances, 0);
  EXPECT_TRUE(point->sceneObject().activeSelf());
  // Completing the point over 0.25 s takes 15 frames, well inside the 40 that follow.
  point->autocomplete(0.25f);
  step(40);
  EXPECT_EQ(advances, 1);
  step(40);
  EXPECT_TRUE(stage->next->sceneObject().activeSelf());
}

}  // namespace
