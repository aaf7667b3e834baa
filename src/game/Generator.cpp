/*
 * Registers the generator component, whose two actions do nothing until a subclass overrides them.
 */
#include "game/Generator.h"

MARIONETTE_REGISTER_COMPONENT(game::Generator)
