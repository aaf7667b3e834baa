#include "game/PoleDancingLevelPackManager.h"

namespace game {

PoleDancingLevelPackManager* PoleDancingLevelPackManager::Instance = nullptr;

}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::PoleDancingLevelPackManager)
