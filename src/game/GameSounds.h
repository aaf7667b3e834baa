#pragma once
// Sound and vibration calls of the screens and stages in their minimal form until the audio and
// haptics pieces land: each call is written to the log ("Sound: <name>"), so tests and players
// of headless runs can see that it happened and when.

#include <string>

namespace platform {
class Engine;
}

namespace game {

class GameSounds {
 public:
  static constexpr const char* LEVEL_COMPLETE = "LevelComplete";
  static constexpr const char* HAPPY_VOICE = "HappyVoice";

  static void play(platform::Engine& engine, const std::string& soundName, float delay = 0.0f);
  static void vibrate(platform::Engine& engine, const std::string& feedback);
};

}  // namespace game
