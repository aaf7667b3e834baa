/*
 * Registers the audio component, whose methods are defined in its header.
 */
#include "game/AudioManager.h"

namespace game {

}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::AudioManager)
