#pragma once
// A VIP reward entry (stand-in type until the meta-game issue adds its fields).

#include "game/LevelDefinition.h"

namespace game {

class RewardDefinition : public LevelDefinition {
  MARIONETTE_COMPONENT(RewardDefinition, LevelDefinition)
};

}  // namespace game
