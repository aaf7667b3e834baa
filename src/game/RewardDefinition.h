#pragma once
// A VIP reward entry (a stand-in type: only the fields the game flow reads so far).

#include "game/LevelDefinition.h"

namespace game {

class RewardDefinition : public LevelDefinition {
  MARIONETTE_COMPONENT(RewardDefinition, LevelDefinition)
};

}  // namespace game
