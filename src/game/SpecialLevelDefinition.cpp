/*
 * Only registers the component; its fields live in the header.
 */
#include "game/SpecialLevelDefinition.h"

MARIONETTE_REGISTER_COMPONENT(game::SpecialLevelDefinition)
