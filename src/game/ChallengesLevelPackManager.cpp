#include "game/ChallengesLevelPackManager.h"

namespace game {

ChallengesLevelPackManager* ChallengesLevelPackManager::Instance = nullptr;

}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::ChallengesLevelPackManager)
