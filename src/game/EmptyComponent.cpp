/*
 * Registers a component that adds no data or behaviour.
 */
#include "game/EmptyComponent.h"

MARIONETTE_REGISTER_COMPONENT(game::EmptyComponent)
