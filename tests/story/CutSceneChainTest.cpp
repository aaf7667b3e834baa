/*
 * Runs a two-stage level in which a stage advances when its progress value falls below 0.2, and
 * checks the timing and the conditions of that step. The goal is a value the tests set by hand; a
 * monitor looks at it about every 0.25 s, and a passing check starts a 0.5 s delay before the next
 * stage takes over. framesUntilAdvanced() steps the engine and reports when the first stage goes
 * inactive, so time adds up over repeated calls in one test.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "progress/ConditionProgressProvider.h"
#include "progress/CustomValueProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/GuideCutScene.h"

using namespace platform;
using namespace game;

namespace {

// A condition the test switches by hand, which counts how often it is asked.
class SwitchCondition : public ConditionProgressProvider {
  MARIONETTE_COMPONENT(SwitchCondition, ConditionProgressProvider)
 public:
  bool value = false;
  int asked = 0;
  bool evaluateProgressCondition() override {
    ++asked;
    return value;
  }
};

class CutSceneChainTest : public ::testing::Test {
 protected:
  static constexpr float FRAME = 1.0f / 60.0f;
  void build() {
    levelObject = engine.createObject("Level");
    levelObject->setActive(false);
    level = levelObject->addComponent<BlendShapeLevel>();
    SceneObject* s1 = engine.createObject("Stage 1", levelObject);
    stage = s1->addComponent<GuideCutScene>();
    value = engine.createObject("Goal", s1)->addComponent<CustomValueProgressProvider>();
    // Lower is closer to done here, so 1 keeps the stage from advancing until a test lowers it.
    value->progress = 1.0f;
    value->delayBeforeFinish = 0.5f;
    stage->progressProvider.reset(value);
    SceneObject* s2 = engine.createObject("Stage 2", levelObject);
    s2->setActive(false);
    second = s2->addComponent<CutScene>();
    stage->next.reset(second);
    levelObject->setActive(true);
  }
  // Returns the 1-based frame on which the first stage went inactive, or -1 if it was still active
  // after limit frames.
  int framesUntilAdvanced(int limit) {
    for (int i = 1; i <= limit; ++i) {
      engine.step(FRAME);
      if (!stage->sceneObject().activeSelf()) return i;
    }
    return -1;
  }
  Engine engine{EngineConfig{.consoleLog = false}};
  SceneObject* levelObject = nullptr;
  BlendShapeLevel* level = nullptr;
  GuideCutScene* stage = nullptr;
  CustomValueProgressProvider* value = nullptr;
  CutScene* second = nullptr;
};

TEST_F(CutSceneChainTest, EnabledStageBecomesCurrentAndAdvancesOnce) {
  build();
  EXPECT_EQ(stage->level.get(), level);
  EXPECT_EQ(level->currentCutScene.get(), stage);
  stage->advanceCutScene();
  stage->advanceCutScene();  // the same frame: only once
  EXPECT_FALSE(stage->sceneObject().activeSelf());
  EXPECT_TRUE(second->sceneObject().activeSelf());
  EXPECT_EQ(level->currentCutScene.get(), second);
  // The last stage has no next one: asking it to advance just ends it.
  second->advanceCutScene();
  EXPECT_FALSE(second->sceneObject().activeSelf());
}

TEST_F(CutSceneChainTest, ThresholdIsStrict) {
  build();
  value->progress = 0.2f;
  // Exactly 0.2 must not pass: 150 frames are 2.5 s, time for several checks plus the delay.
  EXPECT_EQ(framesUntilAdvanced(150), -1);
  value->progress = 0.1999f;
  EXPECT_GT(framesUntilAdvanced(90), 0);
}

TEST_F(CutSceneChainTest, ValueRisingDuringTheDelayCancelsThatAdvance) {
  build();
  value->progress = 0.1f;
  // First check at 0.25 s, then 0.5 s of delay: raise it in between.
  for (int i = 0; i < 30; ++i) engine.step(FRAME);
  // At 0.5 s the delay begun at 0.25 s still has about 0.25 s to run, and the raised value must
  // stop the advance at its end.
  value->progress = 0.5f;
  EXPECT_EQ(framesUntilAdvanced(60), -1);
  EXPECT_FALSE(stage->levelCompletionTriggered);
}

TEST_F(CutSceneChainTest, AdditionalConditionGatesTheStartOnly) {
  build();
  auto* condition = engine.createObject("Condition")->addComponent<SwitchCondition>();
  stage->additionalCompletionCondition.reset(condition);
  value->progress = 0.0f;
  EXPECT_EQ(framesUntilAdvanced(60), -1);
  condition->value = true;
  // The next check starts the advance; the condition is not asked again during the delay.
  for (int i = 0; i < 16; ++i) engine.step(FRAME);
  // 16 frames are 0.267 s, just over one monitor period, so the delay is now running.
  const int askedAtStart = condition->asked;
  condition->value = false;
  const int frames = framesUntilAdvanced(40);
  EXPECT_GT(frames, 0);
  // Only the monitor's later passes asked (they find the stage already pending or gone).
  EXPECT_LE(condition->asked - askedAtStart, 2);
}

TEST_F(CutSceneChainTest, CanCompleteWithoutConditionIsTrue) {
  build();
  EXPECT_TRUE(stage->canComplete());
}

TEST_F(CutSceneChainTest, SolversHaveNoWeightUntilTwoFramesHavePassed) {
  levelObject = engine.createObject("Level");
  levelObject->setActive(false);
  level = levelObject->addComponent<BlendShapeLevel>();
  auto* ik = engine.createObject("Character", levelObject)->addComponent<FullBodyBipedIK>();
  // Set before activation, so that the level finds 0.7 to bring back after it has zeroed the
  // weight.
  ik->solver.IKPositionWeight = 0.7f;
  levelObject->setActive(true);
  EXPECT_EQ(ik->solver.IKPositionWeight, 0.0f);
  // Two one-frame waits: the creation frame and the next one solve with weight 0.
  engine.step(FRAME);
  EXPECT_EQ(ik->solver.IKPositionWeight, 0.0f);
  engine.step(FRAME);
  EXPECT_FLOAT_EQ(ik->solver.IKPositionWeight, 0.7f);
}

}  // namespace

MARIONETTE_REGISTER_COMPONENT(SwitchCondition)
