#include "game/LovePosesLevelPackManager.h"

namespace game {}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::LovePosesLevelPackManager)
