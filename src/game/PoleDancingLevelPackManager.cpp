/*
 * Holds only the component's registration line; the class is defined inline in its header.
 */
#include "game/PoleDancingLevelPackManager.h"

MARIONETTE_REGISTER_COMPONENT(game::PoleDancingLevelPackManager)
