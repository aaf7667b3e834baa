#include "game/RewardDefinition.h"

MARIONETTE_REGISTER_COMPONENT(game::RewardDefinition)
