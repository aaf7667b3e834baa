#include "game/RewardManager.h"

namespace game {}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::RewardManager)
