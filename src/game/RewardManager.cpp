#include "game/RewardManager.h"

namespace game {

RewardManager* RewardManager::Instance = nullptr;

}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::RewardManager)
