#include "game/GameSounds.h"

#include "platform/core/Engine.h"

namespace game {

void GameSounds::play(platform::Engine& engine, const std::string& soundName, float delay) {
  if (delay > 0.0f) {
    engine.logger().log("Sound: " + soundName + " after " + std::to_string(delay) + " s");
  } else {
    engine.logger().log("Sound: " + soundName);
  }
}

void GameSounds::vibrate(platform::Engine& engine, const std::string& feedback) {
  engine.logger().log("Haptic: " + feedback);
}

}  // namespace game
