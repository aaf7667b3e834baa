#include "game/ChallengesLevelPackManager.h"

namespace game {}  // namespace game

MARIONETTE_REGISTER_COMPONENT(game::ChallengesLevelPackManager)
