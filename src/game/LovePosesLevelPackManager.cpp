#include "game/LovePosesLevelPackManager.h"

namespace game {

LovePosesLevelPackManager* LovePosesLevelPackManager::Instance = nullptr;

}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::LovePosesLevelPackManager)
