/*
 * Registers this pack manager's component type; its methods are defined inline.
 */
#include "game/LovePosesLevelPackManager.h"

MARIONETTE_REGISTER_COMPONENT(game::LovePosesLevelPackManager)
