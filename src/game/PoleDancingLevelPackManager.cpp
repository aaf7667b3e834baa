#include "game/PoleDancingLevelPackManager.h"

namespace game {}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::PoleDancingLevelPackManager)
