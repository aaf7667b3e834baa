#pragma once
// The last stage of every story level: marks the level finished, celebrates, and then tells the
// game manager, which shows the completion screen.

#include "story/stages/LevelCompletionCelebration.h"

namespace game {

class LevelCompletionCutScene : public CutScene {
  MARIONETTE_COMPONENT(LevelCompletionCutScene, CutScene)
 public:
  float delayBeforeShowingConfetti = 0.0f;
  float delayBeforeCompletion = 1.5f;
  bool playRandomHappyVoice = false;
  LevelCompletionCelebration::CelebrationType celebrationType =
      LevelCompletionCelebration::CelebrationType::Normal;

  void showConfetti();

  void visitFields(platform::FieldVisitor& v) override {
    CutScene::visitFields(v);
    v("delayBeforeShowingConfetti", delayBeforeShowingConfetti);
    v("delayBeforeCompletion", delayBeforeCompletion);
    v("playRandomHappyVoice", playRandomHappyVoice);
    v("celebrationType", celebrationType);
  }
  static void registerOperations(platform::OperationBuilder<LevelCompletionCutScene>& b) {
    b.add("showConfetti", &LevelCompletionCutScene::showConfetti);
  }

 protected:
  void start() override;

 private:
  platform::Sequence doCompletion();
  platform::Sequence doHappyVoice();
};

}  // namespace game
