#include "GuideStageFixture.h"

namespace guidescenario {
namespace {

class GuideStageScenarioTest : public GuideStageFixture {};

TEST_F(GuideStageScenarioTest, DragThroughTheInputPathMovesTheControlPoint) {
  buildLevel();
  step(4);
  PositionGuidePoint& g = *guides[0];
  ASSERT_TRUE(g.initialized);
  const vec3 start = g.controlPoint->position();
  dragTo(start, start + vec3(1.0f, 0.5f, 0.0f), 10);
  EXPECT_TRUE(g.isTouchDown);
  EXPECT_NEAR(glm::distance(g.controlPoint->position(), start + vec3(1.0f, 0.5f, 0.0f)), 0.0f,
              5e-3f);
  backend->release(pixel(start + vec3(1.0f, 0.5f, 0.0f)));
  step();
  EXPECT_FALSE(g.isTouchDown);
  // A finger that starts beside the control point keeps its offset.
  const vec3 at = g.controlPoint->position();
  dragTo(at + vec3(0.5f, 0.0f, 0.0f), at + vec3(0.5f, -0.3f, 0.0f), 3);
  EXPECT_NEAR(glm::distance(g.controlPoint->position(), at + vec3(0.0f, -0.3f, 0.0f)), 0.0f, 5e-3f);
}

// Goal reached and held under the finger: the next monitor pass sees it, then the provider's
// delay of one second passes before the stage advances.
TEST_F(GuideStageScenarioTest, HeldGoalAdvancesAfterTheConfirmationDelay) {
  buildLevel();
  step(4);
  const vec3 start = guides[0]->controlPoint->position();
  dragTo(start, guides[0]->goalPosition, 30);
  ASSERT_LT(provider->getProgress(), 0.2f);
  // The value fell below the threshold somewhere during the drag; measure from the end of it.
  const float reachedAt = now();
  const int frames = framesUntilAdvanced(200);
  ASSERT_GT(frames, 0);
  const float elapsed = now() - reachedAt;
  EXPECT_GE(elapsed, 1.0f - 0.25f);  // the drag's last quarter may already have been seen
  EXPECT_LE(elapsed, 1.25f + 3 * FRAME);
  EXPECT_TRUE(stage->levelCompletionTriggered);
  EXPECT_TRUE(next->sceneObject().activeSelf());
  EXPECT_EQ(level->currentCutScene.get(), next);
}

TEST_F(GuideStageScenarioTest, LiftingTheFingerAtTheGoalAdvancesWithinTwoFrames) {
  buildLevel();
  step(4);
  const vec3 start = guides[0]->controlPoint->position();
  dragTo(start, guides[0]->goalPosition, 5);
  backend->release(pixel(guides[0]->goalPosition));
  EXPECT_LE(framesUntilAdvanced(2), 2);
  EXPECT_FALSE(stage->sceneObject().activeSelf());
}

TEST_F(GuideStageScenarioTest, GoalLeftBeforeTheCheckDoesNotAdvance) {
  buildLevel();
  step(4);
  const vec3 start = guides[0]->controlPoint->position();
  const vec3 goal = guides[0]->goalPosition;
  dragTo(start, goal, 5);
  // Leave again well before the delay is over; the finger stays down.
  step(20);
  for (int i = 1; i <= 5; ++i) {
    backend->move(pixel(glm::mix(goal, start, static_cast<float>(i) / 5.0f)));
    step();
  }
  ASSERT_GT(provider->getProgress(), 0.5f);
  EXPECT_EQ(framesUntilAdvanced(180), -1);
  EXPECT_FALSE(stage->levelCompletionTriggered);
  // Back at the goal the next pass starts another advance.
  for (int i = 1; i <= 5; ++i) {
    backend->move(pixel(glm::mix(start, goal, static_cast<float>(i) / 5.0f)));
    step();
  }
  EXPECT_GT(framesUntilAdvanced(90), 0);
}

// A second finger moves the single pointer without a new touch down, so the plane does not
// re-seed: its first world delta is measured from the first finger's position and clamped to
// one unit.
TEST_F(GuideStageScenarioTest, SecondFingerJumpIsClampedToOneUnit) {
  buildLevel();
  inputManager->supportMultiTouch = true;
  step(4);
  PositionGuidePoint& g = *guides[0];
  const vec3 start = g.controlPoint->position();
  backend->press(pixel(start), 0);
  step();
  backend->press(pixel(start + vec3(2.0f, 0.0f, 0.0f)), 1);
  step();
  EXPECT_EQ(g.controlPoint->position(), start);
  backend->move(pixel(start + vec3(2.0f, 0.4f, 0.0f)), 1);
  step();
  const vec3 moved = g.controlPoint->position() - start;
  EXPECT_NEAR(glm::length(moved), 1.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(glm::normalize(moved), glm::normalize(vec3(2.0f, 0.4f, 0.0f))), 1.0f, 1e-4f);
}

TEST_F(GuideStageScenarioTest, OverlappingTouchKeepsOnlyTheNearestGuidePoint) {
  buildLevel(2);
  step(4);
  ASSERT_EQ(level->guidePoints.size(), 2u);
  // Press nearer the second control point.
  const vec3 near = guides[1]->controlPoint->position() + vec3(0.1f, 0.0f, 0.0f);
  backend->press(pixel(near));
  engine.step(0.001f);  // no physics step yet: both hold the touch
  EXPECT_TRUE(guides[0]->isTouchDown);
  EXPECT_TRUE(guides[1]->isTouchDown);
  step(2);
  EXPECT_FALSE(guides[0]->isTouchDown);
  EXPECT_TRUE(guides[1]->isTouchDown);
}

// Frame by frame: the guide point settles at the end of the third frame after creation (its
// first frame, two more frames, the end of that frame); the stage's first check is a quarter
// second after its first frame, at the end of that frame.
TEST_F(GuideStageScenarioTest, WaitCountsHoldFrameByFrame) {
  buildLevel();
  PositionGuidePoint& g = *guides[0];
  step();  // frame 1: first-frame steps
  EXPECT_FALSE(g.initialized);
  step();  // frame 2
  EXPECT_FALSE(g.initialized);
  step();  // frame 3: resumes, then waits for this frame's end
  EXPECT_TRUE(g.initialized);

  // The monitor: put the goal in place before the first check, so the first pass starts the
  // advance; its delay of one second follows.
  provider->delayBeforeFinish = 0.0f;
  g.controlPoint->setPosition(g.goalPosition);
  int frames = 0;
  while (stage->sceneObject().activeSelf() && frames < 60) {
    step();
    ++frames;
  }
  // First frame at frame 1; 0.25 s is 15 frames; the advance waits one more frame (a zero delay
  // still yields) and then the end of that frame.
  EXPECT_GE(frames + 3, 15);
  EXPECT_LE(frames + 3, 18);
}

TEST_F(GuideStageScenarioTest, StageWithAdvanceByProgressOffStaysPut) {
  buildLevel();
  stage->allowAdvanceByProgressProvider = false;
  step(4);
  guides[0]->controlPoint->setPosition(guides[0]->goalPosition);
  EXPECT_EQ(framesUntilAdvanced(120), -1);
  EXPECT_FALSE(stage->levelCompletionTriggered);
}

TEST_F(GuideStageScenarioTest, DestroyedCameraTargetIsDroppedWhileTheLevelPlays) {
  buildLevel();
  auto* framing = camera->sceneObject().addComponent<CameraMultiTarget>();
  framing->_targets.emplace_back(&guides[0]->controlPoint->sceneObject());
  SceneObject* extra = engine.createObject("Prop");
  framing->_targets.emplace_back(extra);
  step(4);
  engine.destroy(extra);
  step(4);
  EXPECT_TRUE(framing->_targets.empty());
  bool reported = false;
  for (const auto& e : engine.logger().history()) {
    reported |= e.type == platform::LogType::Error &&
                e.message.rfind("Error updating CameraMultiTarget ", 0) == 0;
  }
  EXPECT_TRUE(reported);
  // The level's guide still works.
  const vec3 start = guides[0]->controlPoint->position();
  dragTo(start, start + vec3(0.5f, 0.0f, 0.0f), 5);
  EXPECT_NEAR(guides[0]->controlPoint->position().x, start.x + 0.5f, 5e-3f);
}

}  // namespace
}  // namespace guidescenario
