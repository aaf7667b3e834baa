#include "game/LoveStoryLevelPackManager.h"

namespace game {}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::LoveStoryLevelPackManager)
