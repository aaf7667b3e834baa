#include <gtest/gtest.h>

#include "IKPosingFixture.h"
#include "game/AnalyticsHelper.h"
#include "game/GameManager.h"
#include "guides/ik/AutocompleteGuidePoint.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "story/stages/AdvanceIKCutSceneContinueButtonBehavior.h"

namespace iktest {
namespace {

// The bundled mannequin in a posing stage whose goal is the top of its own "wave" clip.
class MannequinPosingTest : public IKPosingFixture {
 protected:
  static constexpr float WAVE_TOP = 1.0f;  // seconds into the clip: the hand at its highest

  void SetUp() override {
    storyLevel = true;
    IKPosingFixture::SetUp();
    useMannequin();
    provider = addClipStage("wave", WAVE_TOP, {IKEffectorType::RightHand});
    stage = provider->transform().parent()->sceneObject().getComponent<IKCutScene>();
    SceneObject* after = engine.createObject("Next Stage", levelObject);
    after->setActive(false);
    nextStage = after->addComponent<GuideCutScene>();
    stage->next.reset(nextStage);
    hand = addGuidePoint(IKEffectorType::RightHand);
    step(6);
    ASSERT_TRUE(hand->initialized);
    ASSERT_EQ(hand->orientationProgresses.size(), 1u);
  }
  vec3 control() const { return hand->controlPoint->position(); }
  vec3 handBone() { return mannequinBone(IKEffectorType::RightHand).position(); }

  IKProgressProvider* provider = nullptr;
  IKCutScene* stage = nullptr;
  GuideCutScene* nextStage = nullptr;
  IKGuidePoint* hand = nullptr;
};

// A puppet that breathes with its idle clip keeps the pose it was solved into once the last stage
// switches its solver off: the clip must not take it back to standing.
TEST_F(MannequinPosingTest, CompletedPoseHoldsAgainstTheIdleClip) {
  platform::AnimationSystem animation(engine);
  auto controller =
      assets->loadAsset<platform::AnimatorControllerAsset>("animators/mannequin.json");
  ASSERT_TRUE(controller);
  character->addComponent<platform::Animator>()->setController(controller);
  step(3);
  const vec3 goal = hand->getTargetPosition();
  ASSERT_TRUE(hand->autocomplete(0.5f));
  stepSeconds(0.55f + GuideCutScene::MONITOR_PERIOD + provider->delayBeforeFinish + 0.1f);
  step();
  ASSERT_FALSE(ik->enabled());
  const vec3 held = handBone();
  EXPECT_LT(glm::distance(held, goal), 0.1f);
  stepSeconds(1.0f);
  EXPECT_LT(glm::distance(handBone(), held), 1e-4f);
}

// Either way of reaching the wave, by the player's finger or by autocompletion, must bring the
// stage under its threshold; after the provider's delay the stage snaps the pose, switches the
// solver and guide points off and hands over to the next stage.
TEST_F(MannequinPosingTest, ReachingTheWaveGoalAdvancesTheStage) {
  for (const bool byFinger : {true, false}) {
    SCOPED_TRACE(byFinger ? "dragged" : "autocompleted");
    if (!byFinger) {
      TearDown();
      engine.destroyImmediately(levelObject);
      SetUp();
    }
    const vec3 goal = hand->getTargetPosition();
    const vec3 elbow0 = ik->references.rightForearm->position();
    EXPECT_GT(glm::distance(handBone(), goal), 0.5f);
    EXPECT_GT(provider->getProgress(), 0.95f);
    if (byFinger) {
      // Through the touch plane, as a finger on the screen arrives: down, then one move a frame.
      const vec3 from = control();
      plane->lastTouchPosition = from;
      plane->toggleListeners().announce(from, true);
      ASSERT_TRUE(hand->isTouchDown);
      for (int i = 1; i <= 40; ++i) {
        plane->forceMove(from + (goal - from) * (static_cast<float>(i) / 40.0f));
        step();
      }
    } else {
      ASSERT_TRUE(hand->autocomplete(0.5f));
      stepSeconds(0.55f);
    }
    EXPECT_LT(provider->getProgress(), stage->progressToFinish);
    EXPECT_LT(hand->getProgress(), stage->progressToFinish);
    EXPECT_LT(glm::distance(handBone(), goal), 0.1f);
    // The arm bent to get there, not just the hand.
    EXPECT_GT(glm::distance(ik->references.rightForearm->position(), elbow0), 0.1f);
    EXPECT_TRUE(stage->sceneObject().activeSelf());
    // Monitor period, the provider's confirmation delay and the end of frame.
    stepSeconds(GuideCutScene::MONITOR_PERIOD + provider->delayBeforeFinish + 0.1f);
    EXPECT_TRUE(stage->advanced);
    // The finishing snap, for the dragged point; the autocompleted one has nothing left to snap.
    if (byFinger) stepSeconds(IKCutScene::AUTOSOLVE_DURATION);
    step();
    EXPECT_FALSE(stage->sceneObject().activeSelf());
    EXPECT_TRUE(nextStage->sceneObject().activeSelf());
    EXPECT_FALSE(ik->enabled());
    EXPECT_FALSE(hand->sceneObject().activeSelf());
    EXPECT_LT(glm::distance(handBone(), goal), 0.1f);
  }
}

// Released beside the goal, the marker glides onto the mannequin's hand and the hand stays.
TEST_F(MannequinPosingTest, ReleaseKeepsTheWaveWhileTheMarkerGlidesBack) {
  const vec3 goal = hand->getTargetPosition();
  const vec3 from = control();
  plane->lastTouchPosition = from;
  plane->toggleListeners().announce(from, true);
  for (int i = 1; i <= 30; ++i) {
    plane->forceMove(from +
                     (goal + vec3(0.0f, 0.3f, 0.0f) - from) * (static_cast<float>(i) / 30.0f));
    step();
  }
  const vec3 held = handBone();
  plane->toggleListeners().announce(plane->lastTouchPosition, false);
  EXPECT_TRUE(hand->movingToBone);
  stepSeconds(0.6f);
  EXPECT_FALSE(hand->movingToBone);
  EXPECT_LT(glm::distance(control(), handBone()), 1e-3f);
  // Dragged past its reach the arm was pulled straight; pinned where it ended, it settles back
  // to its usual limit, a few millimetres.
  EXPECT_LT(glm::distance(handBone(), held), 6e-3f);
  // Idle afterwards: the marker keeps riding on the bone.
  step(5);
  EXPECT_LT(glm::distance(control(), handBone()), 1e-3f);
}

}  // namespace
}  // namespace iktest

namespace iktest {
namespace {

class SkipCounter : public AnalyticsHelper {
  MARIONETTE_COMPONENT(SkipCounter, AnalyticsHelper)
 public:
  int skipped = 0;
  void OnLevelSkipped(int, bool, const std::string&, int) override { ++skipped; }
};

// The stage snaps the pose in 0.5 s when the player reached it, in 1.5 s when a continue button
// advanced it; only then does the next stage start.
TEST_F(MannequinPosingTest, AutosolveTakesHalfASecondOrOneAndAHalfAfterAContinuePress) {
  for (const bool byButton : {false, true}) {
    SCOPED_TRACE(byButton ? "continue button" : "progress");
    if (byButton) {
      TearDown();
      engine.destroyImmediately(levelObject);
      SetUp();
    }
    const float duration = byButton ? 1.5f : 0.5f;
    if (byButton) {
      stage->advanceCutSceneByContinueButton();
    } else {
      stage->advanceCutScene();
    }
    ASSERT_TRUE(stage->advanced);
    stepSeconds(duration - 0.1f);
    EXPECT_TRUE(stage->sceneObject().activeSelf()) << "ended before its autosolve";
    EXPECT_TRUE(ik->enabled());
    stepSeconds(0.15f);
    EXPECT_FALSE(stage->sceneObject().activeSelf()) << "still snapping after " << duration << " s";
    EXPECT_TRUE(nextStage->sceneObject().activeSelf());
    EXPECT_LT(glm::distance(handBone(), hand->getTargetPosition()), 0.1f);
  }
}

// While advancement is disabled neither the goal nor a continue press moves the stage on; once
// it is cleared the next request does.
TEST_F(MannequinPosingTest, DisabledAdvancementIgnoresEveryRequestUntilCleared) {
  stage->setDisableAdvancement(true);
  ASSERT_TRUE(hand->autocomplete(0.2f));
  stepSeconds(0.3f + GuideCutScene::MONITOR_PERIOD + provider->delayBeforeFinish + 0.2f);
  EXPECT_LT(provider->getProgress(), stage->progressToFinish);
  stage->advanceCutSceneByContinueButton();
  stepSeconds(2.0f);
  EXPECT_FALSE(stage->advanced);
  EXPECT_TRUE(stage->sceneObject().activeSelf());
  stage->setDisableAdvancement(false);
  stage->advanceCutScene();
  EXPECT_TRUE(stage->advanced);
  stepSeconds(1.8f);
  EXPECT_FALSE(stage->sceneObject().activeSelf());
}

// A skip press reports one skipped level, hides the button and advances the stage through the
// continue path (the long autosolve).
TEST_F(MannequinPosingTest, SkipPressReportsOneSkipAndAdvancesTheStage) {
  SceneObject* g = engine.createObject("GameManager");
  g->setActive(false);
  auto* gm = g->addComponent<GameManager>();
  gm->loadLevelOnStart = false;
  gm->level.reset(level);
  auto* counter = g->addComponent<SkipCounter>();
  g->setActive(true);
  step();
  auto* behavior = engine.createObject("Skip", levelObject)
                       ->addComponent<AdvanceIKCutSceneContinueButtonBehavior>();
  auto* button = engine.createObject("SkipButton")->addComponent<Button>();
  behavior->handleButtonClicked(button, ContinueButtonType::Skip);
  EXPECT_EQ(counter->skipped, 1);
  EXPECT_FALSE(button->sceneObject().activeSelf());
  step(2);
  EXPECT_TRUE(stage->advanced);
  EXPECT_TRUE(stage->advancedByContinueButton);
  EXPECT_EQ(counter->skipped, 1);
  engine.destroyImmediately(g);
}

class MannequinIdleTest : public IKPosingFixture {};

// On the bundled mannequin in its idle pose: feet pinned where they stand leave the knees where
// they are, and a hand dragged far up leaves the feet on the floor and the hips no higher.
TEST_F(MannequinIdleTest, PinnedFeetKeepTheKneesAndHandDragsKeepTheBodyDown) {
  useMannequin();
  auto idle = findCharacterClip(*character, "idle");
  ASSERT_TRUE(idle);
  std::vector<std::pair<Transform*, quat>> rest;
  for (Transform* b : allBones(*character)) rest.emplace_back(b, b->localRotation());
  const vec3 restHips = ik->references.pelvis->localPosition();
  auto pose = [&] {
    for (auto& [b, q] : rest) b->setLocalRotation(q);
    ik->references.pelvis->setLocalPosition(restHips);
    applyClipPose(character->transform(), *idle, 0.0f);
  };
  pose();
  Transform& leftKnee = *ik->references.leftCalf;
  Transform& rightKnee = *ik->references.rightCalf;
  const vec3 knees[2] = {leftKnee.position(), rightKnee.position()};
  const vec3 feet[2] = {mannequinBone(IKEffectorType::LeftFoot).position(),
                        mannequinBone(IKEffectorType::RightFoot).position()};
  const float hips = ik->references.pelvis->position().y;
  // The idle legs stand visibly short of straight.
  const float leg = glm::distance(ik->references.leftThigh->position(), knees[0]) +
                    glm::distance(knees[0], feet[0]);
  EXPECT_LT(glm::distance(ik->references.leftThigh->position(), feet[0]), 0.998f * leg);

  for (IKEffectorType foot : {IKEffectorType::LeftFoot, IKEffectorType::RightFoot}) {
    ik->solver.getEffector(foot).pinToBone(1.0f, 0.0f);
  }
  ik->solve();
  EXPECT_LT(glm::distance(leftKnee.position(), knees[0]), 1e-4f);
  EXPECT_LT(glm::distance(rightKnee.position(), knees[1]), 1e-4f);

  for (IKEffectorType foot : {IKEffectorType::LeftFoot, IKEffectorType::RightFoot}) {
    ik->solver.getEffector(foot).positionWeight = 0.0f;
  }
  IKEffector& hand = ik->solver.getEffector(IKEffectorType::RightHand);
  hand.positionWeight = 1.0f;
  for (const vec3& reach :
       {vec3(0.2f, 1.5f, 0.0f), vec3(1.0f, 0.8f, 0.3f), vec3(-0.6f, 0.4f, 0.5f)}) {
    pose();
    hand.position = mannequinBone(IKEffectorType::RightHand).position() + reach;
    ik->solve();
    EXPECT_LT(glm::distance(mannequinBone(IKEffectorType::LeftFoot).position(), feet[0]), 5e-4f);
    EXPECT_LT(glm::distance(mannequinBone(IKEffectorType::RightFoot).position(), feet[1]), 5e-4f);
    EXPECT_LT(ik->references.pelvis->position().y, hips + 1e-3f);
  }
}

}  // namespace
}  // namespace iktest
