#include "game/UIComplete.h"

MARIONETTE_REGISTER_COMPONENT(game::UIComplete)
