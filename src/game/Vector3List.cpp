/*
 * Registers the point list component's type with the engine.
 */
#include "game/Vector3List.h"

MARIONETTE_REGISTER_COMPONENT(game::Vector3List)
