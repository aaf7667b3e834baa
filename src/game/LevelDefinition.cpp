#include "game/LevelDefinition.h"

MARIONETTE_REGISTER_COMPONENT(game::LevelDefinition)
