/*
 * Passes sound and haptic requests on to the feedback service found through the given engine,
 * keeping no state here. The service is looked up anew on each call, so no pointer to it outlives
 * a call. Where a log line is written, it comes before the lookup, so it records a request and
 * does not prove that anything was played.
 */
#include "game/GameSounds.h"

#include "game/FeedbackService.h"
#include "platform/core/Engine.h"

namespace game {

namespace {

// A positive delay is spelled out: "Pop" with 0.5 gives "Sound: Pop after 0.500000 s". Zero or a
// negative delay logs the name alone, though play still hands the value on unchanged.
void logSound(platform::Engine& engine, const std::string& what, float delay = 0.0f) {
  if (delay > 0.0f) {
    engine.logger().log("Sound: " + what + " after " + std::to_string(delay) + " s");
  } else {
    engine.logger().log("Sound: " + what);
  }
}

}  // namespace

void GameSounds::play(platform::Engine& engine, const std::string& soundName, float delay) {
  logSound(engine, soundName, delay);
  if (auto* f = FeedbackService::of(engine)) f->playSound(soundName, delay);
}

void GameSounds::playLevelComplete(platform::Engine& engine) {
  logSound(engine, "LevelComplete");
  if (auto* f = FeedbackService::of(engine)) f->playLevelComplete();
}

void GameSounds::playHappyVoice(platform::Engine& engine) {
  logSound(engine, "HappyVoice");
  if (auto* f = FeedbackService::of(engine)) f->playHappyVoice();
}

void GameSounds::playPlacement(platform::Engine& engine) {
  if (auto* f = FeedbackService::of(engine)) f->playPlacement();
}

void GameSounds::resetPlacementSoundCounter(platform::Engine& engine) {
  if (auto* f = FeedbackService::of(engine)) f->resetPlacementSoundCounter();
}

void GameSounds::vibrateGuidePointImpact(platform::Engine& engine) {
  engine.logger().log("Haptic: GuidePointImpact");
  if (auto* f = FeedbackService::of(engine)) f->vibrateGuidePointImpact();
}

void GameSounds::vibrateMediumImpact(platform::Engine& engine) {
  engine.logger().log("Haptic: MediumImpact");
  if (auto* f = FeedbackService::of(engine)) f->vibrateMediumImpact();
}

void GameSounds::vibrateSuccess(platform::Engine& engine) {
  engine.logger().log("Haptic: Success");
  if (auto* f = FeedbackService::of(engine)) f->vibrateSuccess();
}

}  // namespace game
