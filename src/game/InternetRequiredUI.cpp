#include "game/InternetRequiredUI.h"

MARIONETTE_REGISTER_COMPONENT(game::InternetRequiredUI)
