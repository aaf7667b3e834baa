#pragma once
// Sound and vibration calls of the screens and stages. Each call is written to the log
// ("Sound: <name>", "Haptic: <kind>") so headless runs show what happened and when, then goes to
// the engine's FeedbackService when the audio module has installed one.

#include <string>

namespace platform {
class Engine;
}

namespace game {

class GameSounds {
 public:
  static void play(platform::Engine& engine, const std::string& soundName, float delay = 0.0f);
  // "LevelComplete" + a number chosen from the level index.
  static void playLevelComplete(platform::Engine& engine);
  // A happy voice, at most one every few seconds.
  static void playHappyVoice(platform::Engine& engine);
  static void playPlacement(platform::Engine& engine);
  static void resetPlacementSoundCounter(platform::Engine& engine);

  static void vibrateGuidePointImpact(platform::Engine& engine);
  static void vibrateMediumImpact(platform::Engine& engine);
  static void vibrateSuccess(platform::Engine& engine);
};

}  // namespace game
