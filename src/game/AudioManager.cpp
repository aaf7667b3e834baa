#include "game/AudioManager.h"

namespace game {

AudioManager* AudioManager::Instance = nullptr;

}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::AudioManager)
