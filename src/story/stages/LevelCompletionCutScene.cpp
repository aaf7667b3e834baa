/*
 * Plays the end of a won level as one timed sequence: success is reported to the level first, then
 * after a pause come the sound, effects and vibration, and after a second pause the game manager
 * is told.
 */
#include "story/stages/LevelCompletionCutScene.h"

#include "game/GameManager.h"
#include "game/GameSounds.h"
#include "game/TransformUtils.h"
#include "story/BlendShapeLevel.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::LevelCompletionCutScene)

void LevelCompletionCutScene::start() { startSequence(doCompletion()); }

platform::Sequence LevelCompletionCutScene::doCompletion() {
  if (BlendShapeLevel* l = level.get()) l->finishLevelWithSuccess();
  co_await platform::seconds(delayBeforeShowingConfetti);
  GameSounds::playLevelComplete(engine());
  showConfetti();
  GameSounds::vibrateSuccess(engine());
  // A sequence of its own, so its half second does not lengthen the wait below.
  if (playRandomHappyVoice) startSequence(doHappyVoice());
  co_await platform::seconds(delayBeforeCompletion);
  if (GameManager::Instance) GameManager::Instance->handleLevelComplete();
}

platform::Sequence LevelCompletionCutScene::doHappyVoice() {
  co_await platform::seconds(0.5f);
  GameSounds::playHappyVoice(engine());
}

void LevelCompletionCutScene::showConfetti() {
  std::vector<LevelCompletionCelebration*> celebrations;
  TransformUtils::findAllInScene<LevelCompletionCelebration>(engine(), celebrations, 3);
  // A place without a template for this type spawns nothing.
  for (LevelCompletionCelebration* c : celebrations) c->celebrate(celebrationType);
}

}  // namespace game
