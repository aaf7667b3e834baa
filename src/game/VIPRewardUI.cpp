#include "game/VIPRewardUI.h"

MARIONETTE_REGISTER_COMPONENT(game::VIPRewardUI)
