#include "game/LoveStoryLevelPackManager.h"

namespace game {

LoveStoryLevelPackManager* LoveStoryLevelPackManager::Instance = nullptr;

}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::LoveStoryLevelPackManager)
