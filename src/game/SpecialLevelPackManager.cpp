#include "game/SpecialLevelPackManager.h"

MARIONETTE_REGISTER_COMPONENT(game::SpecialLevelPackManager)
