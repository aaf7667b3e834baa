// The completion stage: finish, celebrate at once, tell the game manager 1.5 s later.

#include "ScreenFixture.h"
#include "game/UIComplete.h"
#include "story/BlendShapeLevel.h"
#include "story/stages/FinishLevel.h"
#include "story/stages/LevelCompletionCutScene.h"

namespace uitest {

// Holds one level with a completion stage under it and one celebration with an effect for each
// type. A test picks the two delays through build and then counts frames, 60 to the second.
class CompletionStage : public ScreenFixture {
 protected:
  game::BlendShapeLevel* level = nullptr;
  game::LevelCompletionCutScene* stage = nullptr;
  game::LevelCompletionCelebration* celebration = nullptr;

  void build(float confettiDelay, float completionDelay, bool voice) {
    gm->gameCompleteUiTemplate = screenPrototype<game::UIComplete>("UIComplete");
    prototypes.push_back(engine.createDetached("Confetti"));
    platform::SceneObject* confetti = prototypes.back().get();
    prototypes.push_back(engine.createDetached("Hearts"));
    platform::SceneObject* hearts = prototypes.back().get();
    platform::SceneObject* c = engine.createObject("Celebration");
    celebration = c->addComponent<game::LevelCompletionCelebration>();
    celebration->normalEffectTemplate = confetti;
    celebration->loveEffectTemplate = hearts;

    platform::SceneObject* l = engine.createObject("Level");
    // The level stays inactive until the stage has its delays and voice setting, so nothing that
    // runs on activation can see the default values.
    l->setActive(false);
    level = l->addComponent<game::BlendShapeLevel>();
    platform::SceneObject* s = engine.createObject("Completion", l);
    stage = s->addComponent<game::LevelCompletionCutScene>();
    stage->delayBeforeShowingConfetti = confettiDelay;
    stage->delayBeforeCompletion = completionDelay;
    stage->playRandomHappyVoice = voice;
    l->setActive(true);
    gm->level = level;
  }
  // The cast tells the completion screen from another screen the game manager may hold; no screen
  // at all counts as not told.
  bool told() const { return gm->ui && dynamic_cast<game::UIComplete*>(gm->ui.get()); }
};

TEST_F(CompletionStage, CelebratesOnItsFirstFrameAndTellsTheGameManagerLater) {
  build(0.0f, 1.5f, true);
  frames(1);
  EXPECT_TRUE(level->isFinished());
  // A zero confetti delay is still a wait: the celebration starts on the next frame.
  frames(1);
  EXPECT_TRUE(engine.logger().contains("Sound: LevelComplete"));
  ASSERT_EQ(celebration->sceneObject().childCount(), 1u);
  EXPECT_EQ(celebration->sceneObject().child(0)->name(), "Confetti(Clone)");
  frames(28);  // 0.5 s: the happy voice comes before the game manager hears
  EXPECT_FALSE(engine.logger().contains("Sound: HappyVoice"));
  frames(2);
  EXPECT_TRUE(engine.logger().contains("Sound: HappyVoice"));
  EXPECT_FALSE(told());
  // 92 frames have now run, about 1.53 s, which is just past the 1.5 s completion delay.
  frames(60);
  EXPECT_TRUE(told());
}

TEST_F(CompletionStage, WithBothDelaysZeroTheGameManagerHearsTwoFramesLater) {
  build(0.0f, 0.0f, false);
  // Setting the type after build is early enough, because the celebration starts on a later frame
  // and not on activation.
  stage->celebrationType = game::LevelCompletionCelebration::CelebrationType::Love;
  // Frame one finishes the level and frame two celebrates, so the earliest frame for telling the
  // game manager is the third.
  frames(2);
  EXPECT_FALSE(told());
  EXPECT_EQ(celebration->sceneObject().child(0)->name(), "Hearts(Clone)");
  frames(1);
  EXPECT_TRUE(told());
}

TEST_F(CompletionStage, FinishLevelOnAnAlreadyFinishedLevelChangesNothing) {
  // Ten seconds of delay keep the stage from telling the game manager while the second finish is
  // tried.
  build(0.0f, 10.0f, false);
  frames(1);
  ASSERT_TRUE(level->finished);
  platform::SceneObject* f = engine.createObject("Fail", &level->sceneObject());
  // Inactive until finishWithSuccess is false, so that the step begins as a failure.
  f->setActive(false);
  f->addComponent<game::FinishLevel>()->finishWithSuccess = false;
  f->setActive(true);
  frames(1);
  // A failure would have put up the failure screen (none here: an error) and counted a fail.
  EXPECT_EQ(gm->numberOfLevelFailsInARow, 0);
}

}  // namespace uitest
