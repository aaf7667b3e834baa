/*
 * Registers both component types of the header, the reward and its scene's marker.
 */
#include "game/RewardDefinition.h"

MARIONETTE_REGISTER_COMPONENT(game::RewardDefinition)
MARIONETTE_REGISTER_COMPONENT(game::RewardScene)
